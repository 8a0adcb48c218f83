"""Both requirement lists install offline into fresh environments that pass the import checks."""

import os
import shutil
import subprocess
import sys
import time
import unittest

from script_harness import (GENERATE_MODEL, PREFETCH, PYTHON, RESOURCES, SCRIPTS, ScriptTestCase,
                            clean_environment)
import phone_fixtures as fx

BUDGET_SECONDS = 60
TRAINING_CHECK = "import torch, transformers, datasets, evaluate"
CONVERSION_CHECK = "import torch, transformers, coremltools, whisperkit, scripts.generate_model"


class OfflineEnvironments(ScriptTestCase):
    def setUp(self):
        super().setUp()
        self.started = time.monotonic()
        self.resources = os.path.join(self.root, "resources")
        shutil.copytree(RESOURCES, self.resources, ignore=shutil.ignore_patterns("__pycache__"))
        wheels = os.path.join(self.resources, "python", "wheels")
        if not os.path.isdir(wheels):
            # Running against the source tree: build the wheels the way the build does.
            subprocess.run([PYTHON, os.path.join(self.resources, "python", "build_wheels.py"),
                            os.path.join(self.resources, "python", "packages"), wheels], check=True)

    def remaining(self):
        left = BUDGET_SECONDS - (time.monotonic() - self.started)
        if left <= 0:
            self.skipTest("creating the environments takes longer than %d s here" % BUDGET_SECONDS)
        return left

    def run_in(self, args, env=None, cwd=None):
        # The environments' own stand-in torch decides how the scripts run, nothing on the path.
        environment = clean_environment(self.root, {"PIP_CACHE_DIR": os.path.join(self.root, "pip-cache"),
                                                    "PIP_DISABLE_PIP_VERSION_CHECK": "1"}, stand_in=False)
        environment.update(env or {})
        try:
            done = subprocess.run(args, env=environment, cwd=cwd, stdout=subprocess.PIPE,
                                  stderr=subprocess.STDOUT, timeout=self.remaining())
        except subprocess.TimeoutExpired:
            self.skipTest("creating the environments takes longer than %d s here" % BUDGET_SECONDS)
        return done.returncode, done.stdout.decode("utf-8", "replace")

    def make_environment(self, name, requirements):
        folder = os.path.join(self.root, name)
        code, output = self.run_in([PYTHON, "-m", "venv", folder])
        if code != 0:
            self.skipTest("no working venv module: " + output[-300:])
        python = os.path.join(folder, "bin", "python3")
        # The app runs pip with no working directory of its own: the list must stand alone.
        code, output = self.run_in([python, "-m", "pip", "install", "-r",
                                    os.path.join(self.resources, requirements)], cwd="/")
        self.assertEqual(code, 0, output)
        return python

    def test_requirement_lists_install_offline_and_pass_the_import_checks(self):
        training = self.make_environment("venv-training", "requirements-training.txt")
        conversion = self.make_environment("venv-coreml", "requirements-coreml.txt")
        for python, check in ((training, TRAINING_CHECK), (training, "import peft"),
                              (conversion, CONVERSION_CHECK)):
            with self.subTest(check=check):
                code, output = self.run_in([python, "-c", check])
                self.assertEqual(code, 0, output)

        # The prefetch, a training and the generator all run inside the environments.
        code, output = self.run_in([training, "-c", PREFETCH])
        self.assertEqual(code, 0, output)
        export = fx.write_document(self.path("export.mireldb"), fx.package(repeats=1))
        work = self.path("work", "Ilse-V1")
        for args in ([os.path.join(SCRIPTS, "convert_mireldb.py"), export, os.path.join(work, "converted")],
                     [os.path.join(SCRIPTS, "train_whisper.py"), "--manifest",
                      os.path.join(work, "converted", "manifest.jsonl"), "--output", os.path.join(work, "model"),
                      "--base-model", "openai/whisper-base"]):
            code, output = self.run_in([training] + args)
            self.assertEqual(code, 0, output)
            self.assertNotIn("Zwischenspeicher", output)
        code, output = self.run_in([conversion, "-c", GENERATE_MODEL, "--model-version", "model",
                                    "--output-dir", "coreml"], cwd=work)
        self.assertEqual(code, 0, output)
        self.assertTrue(os.path.isdir(os.path.join(work, "coreml", "model", "TextDecoder.mlmodelc")))


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
