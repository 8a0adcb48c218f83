"""Runs the shipped scripts through the real interpreter in temporary folders."""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_RESOURCES = os.path.normpath(os.path.join(HERE, "..", "..", "resources"))
RESOURCES = os.environ.get("HALVORA_RESOURCES") or SOURCE_RESOURCES
SCRIPTS = os.path.join(RESOURCES, "scripts")
PACKAGES = os.path.join(RESOURCES, "python", "packages")
PYTHON = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else sys.executable

sys.path.insert(0, HERE)
import phone_fixtures  # noqa: E402,F401

GENERATE_MODEL = ("import sys; sys.argv[0] = 'whisperkit-generate-model'; "
                  "from scripts.generate_model import cli; sys.exit(cli())")
PREFETCH = ("from huggingface_hub import snapshot_download; snapshot_download('openai/whisper-base', "
            "allow_patterns=['*.json', '*.txt', 'model.safetensors'])")


def clean_environment(home, extra=None, stand_in=True):
    """The environment of a script run. With stand_in the interpreter finds the app's
    stand-in torch first, so the scripts simulate their work as in the app's offline
    environments; without it they train for real."""
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("HF_", "HALVORA_STANDIN", "PIP_", "PYTHON"))}
    env.update({"HF_HOME": os.path.join(home, "huggingface"), "HALVORA_STANDIN_DELAY": "0",
                "PYTHONDONTWRITEBYTECODE": "1", "HOME": home})
    if stand_in:
        env["PYTHONPATH"] = os.path.join(PACKAGES, "torch")
    env.update(extra or {})
    return env


class ScriptTestCase(unittest.TestCase):
    """A temporary folder per test, and helpers that run one script to its end."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="halvora-scripts-")
        self.addCleanup(shutil.rmtree, self.root, True)

    def path(self, *parts):
        return os.path.join(self.root, *parts)

    # Script runs simulate their work unless a test class trains for real.
    stand_in = True

    def run_python(self, args, env=None, cwd=None, timeout=120):
        done = subprocess.run([PYTHON] + list(args), cwd=cwd, env=clean_environment(self.root, env, self.stand_in),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
        text = done.stdout.decode("utf-8")
        # The app cuts the output at line feeds and carriage returns and trims each piece.
        lines = [piece.strip() for piece in re.split(r"[\r\n]", text) if piece.strip()]
        return done.returncode, lines

    def run_script(self, name, args, **kw):
        return self.run_python([os.path.join(SCRIPTS, name + ".py")] + list(args), **kw)

    def assert_ok(self, result):
        code, lines = result
        self.assertEqual(code, 0, "\n".join(lines))
        return lines

    def lines_with(self, lines, prefix):
        return [line for line in lines if line.startswith(prefix)]
