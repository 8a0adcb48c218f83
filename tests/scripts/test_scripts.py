"""The shipped scripts against the pipeline's contract: command lines, files, lines."""

import json
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import time
import unittest
import wave
from unittest import mock

from script_harness import (GENERATE_MODEL, PACKAGES, PREFETCH, PYTHON, SCRIPTS, ScriptTestCase,
                            clean_environment)
import phone_fixtures as fx

sys.path.insert(0, SCRIPTS)
from speech import hub  # noqa: E402

PROGRESS = re.compile(r"^PROGRESS (\d+)/(\d+)$")
EVAL_WER = re.compile(r"'eval_wer': ([0-9.]+)")
TESTWORDS_WER = re.compile(r"'testwords_wer': ([0-9.]+)")
TESTSENTENCES_WER = re.compile(r"'testsentences_wer': ([0-9.]+)")
SIZE_ARGUMENTS = {
    "base": ["--base-model", "openai/whisper-base"],
    "small": ["--base-model", "openai/whisper-small", "--batch-size", "1", "--grad-accum", "8",
              "--checkpointing", "--epochs", "8"],
    "turbo": ["--base-model", "openai/whisper-large-v3-turbo", "--lora", "--batch-size", "1",
              "--grad-accum", "8", "--epochs", "3"],
}
BUNDLES = ["AudioEncoder.mlmodelc", "TextDecoder.mlmodelc", "MelSpectrogram.mlmodelc"]
OFFLINE_VALUES = [("1", True), ("ON", True), ("yes", True), ("True", True), ("", False), ("0", False),
                  ("off", False), ("no", False), ("FALSE", False), ("false", False), ("2", False)]


def read_manifest(path):
    with open(path, "rb") as f:
        raw = f.read()
    return raw, [json.loads(line) for line in raw.decode("utf-8").split("\n") if line]


def payload(lines, prefix):
    found = [line for line in lines if line.startswith(prefix)]
    return [json.loads(line[len(prefix):]) for line in found]


class PipelineScripts(ScriptTestCase):
    """Helpers that build the work folders the pipeline would build."""

    def export(self, name="Talvo-Ilse-AB12.mireldb", **kw):
        return fx.write_document(self.path(name), fx.package(**kw))

    def work_folder(self, name, repeats=2, **kw):
        work = self.path("work", name)
        export = self.export("%s.mireldb" % name, prefix=name, repeats=repeats, **kw)
        self.assert_ok(self.run_script("convert_mireldb", [export, os.path.join(work, "converted")]))
        return work

    def train(self, work, size="base", extra=(), env=None):
        return self.run_script("train_whisper", [
            "--manifest", os.path.join(work, "converted", "manifest.jsonl"),
            "--output", os.path.join(work, "model")] + SIZE_ARGUMENTS[size] + list(extra), env=env)

    def trained(self, name, repeats=2, **kw):
        work = self.work_folder(name, repeats, **kw)
        self.assert_ok(self.train(work))
        return work


class CommandLineTable(PipelineScripts):
    def test_every_command_line_of_a_run_gives_its_lines_and_files(self):
        old = self.trained("Ilse-V1", repeats=1)
        work = self.work_folder("Ilse-V2", repeats=3)
        manifest = os.path.join(work, "converted", "manifest.jsonl")
        model = os.path.join(work, "model")
        cases = [
            ("train_whisper", ["--manifest", manifest, "--output", model] + SIZE_ARGUMENTS["base"], None,
             ["PROGRESS ", "EPOCH ", "HARDWORDS_JSON "], ["model/model.safetensors", "model/tokenizer.json",
                                                           "model/config.json"]),
            ("compare_models", ["--manifest", manifest, "--new", model, "--old", os.path.join(old, "model"),
                                "--new-name", "Ilse-V2", "--old-name", "Ilse-V1"], None, ["COMPARE_JSON "], []),
            ("convert_quantized", ["6", "--model-version", "model", "--output-dir", "coreml"], work,
             ["Fertig: "], ["coreml/model/AudioEncoder.mlmodelc"]),
            ("check_recordings", ["--manifest", manifest, "--model", model, "--limit", "15"], None,
             ["RETRY_JSON "], []),
        ]
        for script, args, cwd, prefixes, files in cases:
            with self.subTest(script=script):
                lines = self.assert_ok(self.run_script(script, args, cwd=cwd))
                for prefix in prefixes:
                    self.assertTrue(self.lines_with(lines, prefix), "%s printed no %r" % (script, prefix))
                for relative in files:
                    self.assertTrue(os.path.exists(os.path.join(work, relative)), relative)

    def test_scripts_exit_non_zero_on_a_wrong_command_line(self):
        for script in ("convert_mireldb", "library_import", "train_whisper", "compare_models",
                       "convert_quantized", "check_recordings"):
            with self.subTest(script=script):
                code, _ = self.run_script(script, ["--no-such-option"])
                self.assertNotEqual(code, 0)


class ConvertMireldb(PipelineScripts):
    def test_export_becomes_manifest_and_canonical_wav_files(self):
        export = self.export(repeats=1)
        target = self.path("work", "Ilse-V1", "converted")
        lines = self.assert_ok(self.run_script("convert_mireldb", [export, target]))
        raw, entries = read_manifest(os.path.join(target, "manifest.jsonl"))
        self.assertTrue(raw.endswith(b"\n"))
        self.assertEqual(len(entries), len(fx.SENTENCES) + len(fx.WORDS) + len(fx.TESTS))
        self.assertIn("testSet", {e["category"] for e in entries})
        for entry in entries:
            path = entry["audio_filepath"]
            self.assertTrue(os.path.isabs(path) and path.startswith(target), path)
            with open(path, "rb") as f:
                data = f.read()
            self.assertEqual(data[:4] + data[8:16], b"RIFFWAVEfmt ")
            self.assertEqual(struct.unpack("<HHIIHH", data[20:36]), (1, 1, 16000, 32000, 2, 16))
            self.assertEqual(data[36:40], b"data")
            self.assertEqual(struct.unpack("<I", data[40:44])[0], len(data) - 44)
            # 0.6 s of audio, whether it came as 16 kHz WAV or as 48 kHz stereo PCM
            self.assertAlmostEqual((len(data) - 44) / 32000, 0.6, delta=0.01)
        self.assertTrue(any("Aufnahmen aufbereitet" in line for line in lines))

    def test_other_wav_layouts_become_the_training_format(self):
        extra = [fx.sample("u8", "Acht Bit", "trainingWord", fx.wav_audio(rate=22050, channels=2, width=1)),
                 fx.sample("mono48", "Hohe Rate", "trainingWord", fx.wav_audio(rate=48000))]
        export = self.export(repeats=0, tests=False, extra=extra)
        target = self.path("converted")
        self.assert_ok(self.run_script("convert_mireldb", [export, target]))
        _, entries = read_manifest(os.path.join(target, "manifest.jsonl"))
        self.assertEqual([e["id"] for e in entries], ["u8", "mono48"])
        for entry in entries:
            with wave.open(entry["audio_filepath"]) as w:
                self.assertEqual((w.getnchannels(), w.getsampwidth(), w.getframerate()), (1, 2, 16000))
                self.assertAlmostEqual(w.getnframes() / 16000, 0.6, delta=0.01)
            self.assertAlmostEqual(entry["duration"], 0.6, delta=0.01)

    def test_deleted_and_unusable_samples_are_left_out(self):
        bad = [fx.sample("bad-audio", "Kaputter Ton", "trainingWord", {"encoding": "wav", "data": "AAAA"}),
               fx.sample("m4a", "Anderes Format", "trainingWord", {"encoding": "m4a", "data": "AAAA"}),
               {"id": "no-text", "category": "trainingWord", "audio": fx.wav_audio()},
               "not an object"]
        export = self.export(repeats=1, tests=False, deleted=["p-w0-0"], extra=bad)
        target = self.path("converted")
        lines = self.assert_ok(self.run_script("convert_mireldb", [export, target]))
        _, entries = read_manifest(os.path.join(target, "manifest.jsonl"))
        ids = {e["id"] for e in entries}
        self.assertNotIn("p-w0-0", ids)
        self.assertFalse(ids & {"bad-audio", "m4a", "no-text"})
        self.assertEqual(len(self.lines_with(lines, "⚠️ ")), 3)

    def test_broken_export_fails_and_empty_export_gives_empty_manifest(self):
        broken = self.path("broken.mireldb")
        with open(broken, "w") as f:
            f.write('{"samples": [')
        code, lines = self.run_script("convert_mireldb", [broken, self.path("a")])
        self.assertNotEqual(code, 0)
        self.assertTrue(any("nicht verwendbar" in line for line in lines))
        self.assertFalse(os.path.exists(self.path("a", "manifest.jsonl")))

        empty = fx.write_document(self.path("empty.mireldb"), {"samples": []})
        self.assert_ok(self.run_script("convert_mireldb", [empty, self.path("b")]))
        with open(self.path("b", "manifest.jsonl"), "rb") as f:
            self.assertEqual(f.read(), b"")

    def test_a_pipe_in_place_of_the_export_fails_at_once(self):
        pipe = self.path("Talvo-Ilse-AB12.mireldb")
        os.mkfifo(pipe)
        code, lines = self.run_script("convert_mireldb", [pipe, self.path("a")], timeout=20)
        self.assertNotEqual(code, 0)
        self.assertTrue(any("nicht verwendbar: nicht lesbar (keine gewöhnliche Datei)" in line for line in lines),
                        lines)

    def test_phone_ids_never_escape_the_audio_folder(self):
        evil = [fx.sample("../../../evil", "Böser Name", "trainingWord"),
                fx.sample("a/b", "Schräger Name", "trainingWord")]
        export = self.export(repeats=1, tests=False, extra=evil)
        target = self.path("converted")
        self.assert_ok(self.run_script("convert_mireldb", [export, target]))
        _, entries = read_manifest(os.path.join(target, "manifest.jsonl"))
        for entry in entries:
            self.assertEqual(os.path.dirname(entry["audio_filepath"]), os.path.join(target, "audio"))
        self.assertFalse(os.path.exists(self.path("evil.wav")))


class LibraryImport(PipelineScripts):
    def import_packages(self, *packages, manifest="manifest-AB12.jsonl"):
        args = ["--library", self.path("library", "AB12"), "--manifest", self.path("converted", manifest)]
        for package in packages:
            args += ["--package", package]
        return self.run_script("library_import", args)

    def record(self):
        with open(self.path("library", "AB12", "library.json"), encoding="utf-8") as f:
            return json.load(f)

    def test_packages_fill_the_library_record_and_the_manifest(self):
        first = fx.write_document(self.path("Talvo-Ilse-AB12-ModellTraining-20240501-183000.mireldb"),
                                  fx.package(prefix="a", complete=True))
        second = fx.write_document(self.path("Talvo-Ilse-AB12-ModellTraining-20240503-090000.mireldb"),
                                   fx.package(prefix="b", tests=False))
        self.assert_ok(self.import_packages(first, second))
        record = self.record()
        imported = record["imported"]
        self.assertEqual(imported[os.path.basename(first)]["size"], os.path.getsize(first))
        self.assertIs(imported[os.path.basename(first)]["full"], True)
        self.assertIs(imported[os.path.basename(second)]["full"], False)
        self.assertEqual(len(record["samples"]), 2 * (len(fx.SENTENCES) + len(fx.WORDS)) + len(fx.TESTS))

        raw, entries = read_manifest(self.path("converted", "manifest-AB12.jsonl"))
        self.assertTrue(raw.endswith(b"\n"))
        self.assertEqual(len(entries), len(record["samples"]))
        for entry in entries:
            self.assertTrue(entry["audio_filepath"].startswith(self.path("library", "AB12", "audio")))
            self.assertTrue(os.path.isfile(entry["audio_filepath"]))

    def test_a_second_import_skips_known_packages_and_applies_deletions(self):
        first = fx.write_document(self.path("p1.mireldb"), fx.package(prefix="a", tests=False))
        self.assert_ok(self.import_packages(first))
        _, before = read_manifest(self.path("converted", "manifest-AB12.jsonl"))
        gone = next(e for e in before if e["id"] == "a-s0-0")

        later = fx.write_document(self.path("p2.mireldb"), {"samples": [], "deletedIDs": {"a-s0-0": True}})
        lines = self.assert_ok(self.import_packages(first, later))
        self.assertTrue(any("schon eingelesen" in line for line in lines))
        _, after = read_manifest(self.path("converted", "manifest-AB12.jsonl"))
        self.assertEqual(len(after), len(before) - 1)
        self.assertNotIn("a-s0-0", {e["id"] for e in after})
        self.assertFalse(os.path.exists(gone["audio_filepath"]))

    def test_broken_package_is_skipped_but_never_recorded_as_imported(self):
        good = fx.write_document(self.path("good.mireldb"), fx.package(tests=False))
        broken = self.path("broken.mireldb")
        with open(broken, "wb") as f:
            f.write(b"\x00\x01 not json")
        code, lines = self.import_packages(good, broken)
        self.assertEqual(code, 0, lines)
        self.assertTrue(any(line.startswith("⚠️ Paket broken.mireldb") for line in lines))
        self.assertEqual(set(self.record()["imported"]), {"good.mireldb"})

    def test_only_broken_packages_fail_the_import(self):
        broken = self.path("broken.mireldb")
        with open(broken, "w") as f:
            f.write("[1, 2, 3]")
        code, _ = self.import_packages(broken, manifest="manifest-unbekannt.jsonl")
        self.assertNotEqual(code, 0)
        self.assertFalse(os.path.exists(self.path("converted", "manifest-unbekannt.jsonl")))

    def test_unreadable_record_is_moved_aside_not_overwritten(self):
        os.makedirs(self.path("library", "AB12"))
        with open(self.path("library", "AB12", "library.json"), "w") as f:
            f.write("{ kaputt")
        package = fx.write_document(self.path("p.mireldb"), fx.package(tests=False))
        self.assert_ok(self.import_packages(package))
        aside = [n for n in os.listdir(self.path("library", "AB12")) if n.startswith("library.json.unlesbar-")]
        self.assertEqual(len(aside), 1)
        with open(self.path("library", "AB12", aside[0])) as f:
            self.assertEqual(f.read(), "{ kaputt")
        self.assertIn("p.mireldb", self.record()["imported"])


    def test_pipes_in_place_of_a_package_or_the_record_are_passed_at_once(self):
        os.makedirs(self.path("library", "AB12"))
        os.mkfifo(self.path("library", "AB12", "library.json"))
        pipe = self.path("pipe.mireldb")
        os.mkfifo(pipe)
        good = fx.write_document(self.path("good.mireldb"), fx.package(tests=False))
        code, lines = self.run_python([os.path.join(SCRIPTS, "library_import.py"), "--library",
                                       self.path("library", "AB12"), "--manifest",
                                       self.path("converted", "manifest-AB12.jsonl"), "--package", pipe,
                                       "--package", good], timeout=20)
        self.assertEqual(code, 0, lines)
        self.assertTrue(any(line.startswith("⚠️ Paket pipe.mireldb") for line in lines), lines)
        self.assertEqual(set(self.record()["imported"]), {"good.mireldb"})
        aside = [n for n in os.listdir(self.path("library", "AB12")) if n.startswith("library.json.unlesbar-")]
        self.assertEqual(len(aside), 1)

class TrainWhisper(PipelineScripts):
    def test_training_prints_the_protocol_and_writes_the_model_folder(self):
        work = self.work_folder("Ilse-V1")
        lines = self.assert_ok(self.train(work))
        progress = [PROGRESS.match(line) for line in self.lines_with(lines, "PROGRESS")]
        self.assertTrue(progress and all(progress))
        done = [int(m.group(1)) for m in progress]
        total = {int(m.group(2)) for m in progress}
        self.assertEqual(len(total), 1)
        self.assertEqual(done, sorted(done))
        self.assertEqual(done[-1], total.pop())
        self.assertEqual(self.lines_with(lines, "EPOCH ")[0], "EPOCH 1/6")
        self.assertTrue(any(EVAL_WER.search(line) for line in lines))
        self.assertTrue(any(TESTWORDS_WER.search(line) for line in lines))
        self.assertTrue(any(TESTSENTENCES_WER.search(line) for line in lines))
        for line in lines:
            for pattern in (EVAL_WER, TESTWORDS_WER, TESTSENTENCES_WER):
                for value in pattern.findall(line):
                    self.assertTrue(0.0 <= float(value) <= 100.0, line)
        (hard,) = payload(lines, "HARDWORDS_JSON ")
        self.assertTrue(hard["words"])
        for word in hard["words"]:
            self.assertEqual(set(word), {"word", "seen", "missed", "heard"})
            self.assertTrue(0 < word["missed"] <= word["seen"])
            self.assertTrue(all(isinstance(h, str) and h != word["word"] for h in word["heard"]))
        model = os.path.join(work, "model")
        for name in ("model.safetensors", "tokenizer.json", "config.json"):
            self.assertTrue(os.path.isfile(os.path.join(model, name)), name)
        self.assertTrue(any(n.startswith("checkpoint-") for n in os.listdir(model)))

    def test_model_size_follows_the_base_model(self):
        work = self.work_folder("Ilse-V1", repeats=1)
        for size, d_model in (("base", 512), ("small", 768), ("turbo", 1280)):
            with self.subTest(size=size):
                lines = self.assert_ok(self.train(work, size))
                with open(os.path.join(work, "model", "config.json")) as f:
                    self.assertEqual(json.load(f)["d_model"], d_model)
                epochs = {"base": 6, "small": 8, "turbo": 3}[size]
                self.assertIn("EPOCH 1/%d" % epochs, lines)

    def test_figures_are_deterministic_and_improve_with_more_recordings(self):
        def figures(lines):
            found = {}
            for line in lines:
                for key, pattern in (("eval", EVAL_WER), ("words", TESTWORDS_WER),
                                     ("sentences", TESTSENTENCES_WER)):
                    match = pattern.search(line)
                    if match:
                        found[key] = float(match.group(1))
            return found

        few = self.work_folder("Few-V1", repeats=1)
        many = self.work_folder("Many-V1", repeats=10)
        first = self.assert_ok(self.train(few))
        again = self.assert_ok(self.train(few))
        def stable(lines):
            return [line for line in lines if "train_runtime" not in line and "Zwischenspeicher" not in line]
        self.assertEqual(stable(first), stable(again))
        more = figures(self.assert_ok(self.train(many)))
        less = figures(first)
        self.assertLess(more["eval"], less["eval"])
        self.assertLess(more["words"] + more["sentences"], less["words"] + less["sentences"])

    def test_a_long_training_ends_early_by_its_own_rule(self):
        work = self.work_folder("Ilse-V1", repeats=3)
        lines = self.assert_ok(self.train(work, extra=["--epochs", "20"]))
        self.assertTrue(self.lines_with(lines, "Training frueh beendet"))
        self.assertNotIn("EPOCH 20/20", lines)
        total = PROGRESS.match(self.lines_with(lines, "PROGRESS")[-1])
        self.assertEqual(total.group(1), total.group(2))

    def test_empty_or_missing_manifest_fails_without_a_model(self):
        os.makedirs(self.path("work", "converted"))
        open(self.path("work", "converted", "manifest.jsonl"), "w").close()
        code, lines = self.train(self.path("work"))
        self.assertNotEqual(code, 0)
        self.assertTrue(any("Keine Aufnahmen" in line for line in lines))
        self.assertFalse(os.path.exists(self.path("work", "model", "model.safetensors")))
        code, _ = self.train(self.path("nowhere"))
        self.assertNotEqual(code, 0)

    def test_missing_base_model_is_fetched_into_the_hub_layout(self):
        work = self.work_folder("Ilse-V1", repeats=1)
        lines = self.assert_ok(self.train(work))
        self.assertTrue(any("Zwischenspeicher" in line for line in lines))
        repo = self.path("huggingface", "hub", "models--openai--whisper-base")
        with open(os.path.join(repo, "refs", "main")) as f:
            revision = f.read()
        weights = os.path.join(repo, "snapshots", revision, "model.safetensors")
        self.assertTrue(os.path.islink(weights))
        self.assertTrue(os.path.realpath(weights).startswith(os.path.realpath(os.path.join(repo, "blobs"))))
        lines = self.assert_ok(self.train(work))
        self.assertFalse(any("Zwischenspeicher" in line for line in lines))

    def test_missing_base_model_offline_reports_what_the_diagnosis_looks_for(self):
        work = self.work_folder("Ilse-V1", repeats=1)
        cases = [({"HF_HUB_OFFLINE": "1"}, "localentrynotfounderror"),
                 ({"HALVORA_STANDIN_OFFLINE": "1"}, "max retries exceeded"),
                 ({"HALVORA_STANDIN_OFFLINE": "1"}, "connectionerror")]
        for env, phrase in cases:
            with self.subTest(env=env, phrase=phrase):
                code, lines = self.train(work, env=env)
                self.assertNotEqual(code, 0)
                self.assertTrue(any(phrase in line.lower() for line in lines), lines)
                self.assertTrue(any("hugging face" in line.lower() for line in lines))
                self.assertFalse(os.path.exists(os.path.join(work, "model", "model.safetensors")))

    def test_hub_offline_flag_reads_as_the_hub_client_reads_it(self):
        # Only 1, ON, YES and TRUE in any case forbid a download: for the real downloader,
        # the simulated training and the stand-in hub client alike.
        hub_client = {"PYTHONPATH": os.path.join(PACKAGES, "huggingface_hub")}
        work = self.work_folder("Ilse-V1", repeats=1)
        for value, offline in OFFLINE_VALUES:
            with self.subTest(HF_HUB_OFFLINE=value):
                with mock.patch.dict(os.environ, {"HF_HUB_OFFLINE": value}):
                    self.assertEqual(hub.offline(), offline)
                for run in (lambda env: self.train(work, env=env),
                            lambda env: self.run_python(["-c", PREFETCH], env=dict(hub_client, **env))):
                    shutil.rmtree(self.path("huggingface"), ignore_errors=True)
                    code, lines = run({"HF_HUB_OFFLINE": value})
                    self.assertEqual(code != 0, offline, lines)
                    self.assertEqual(any("localentrynotfounderror" in line.lower() for line in lines), offline, lines)

    def test_terminate_stops_the_training_promptly(self):
        work = self.work_folder("Ilse-V1", repeats=4)
        process = subprocess.Popen(
            [PYTHON, os.path.join(SCRIPTS, "train_whisper.py"), "--manifest",
             os.path.join(work, "converted", "manifest.jsonl"), "--output", os.path.join(work, "model"),
             "--base-model", "openai/whisper-base"],
            env=clean_environment(self.root, {"HALVORA_STANDIN_DELAY": "0.5"}),
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            for raw in process.stdout:
                if raw.startswith(b"PROGRESS"):
                    break
            started = time.monotonic()
            process.send_signal(signal.SIGTERM)
            code = process.wait(timeout=5)
            self.assertLess(time.monotonic() - started, 2.0)
            self.assertNotEqual(code, 0)
            self.assertFalse(os.path.exists(os.path.join(work, "model", "model.safetensors")))
        finally:
            if process.poll() is None:
                process.kill()
            process.stdout.close()


class CompareModels(PipelineScripts):
    def compare(self, work, old, manifest=None):
        return self.run_script("compare_models", [
            "--manifest", manifest or os.path.join(work, "converted", "manifest.jsonl"),
            "--new", os.path.join(work, "model"), "--old", os.path.join(old, "model"),
            "--new-name", "Ilse-V2", "--old-name", "Ilse-V1"])

    def test_one_compare_line_with_the_snake_case_record(self):
        old = self.trained("Ilse-V1", repeats=1)
        new = self.trained("Ilse-V2", repeats=10)
        lines = self.assert_ok(self.compare(new, old))
        (record,) = payload(lines, "COMPARE_JSON ")
        self.assertEqual(set(record), {"old_name", "new_name", "count", "old", "new", "items"})
        self.assertEqual((record["old_name"], record["new_name"]), ("Ilse-V1", "Ilse-V2"))
        self.assertEqual(record["count"], len(fx.TESTS))
        for scores in (record["old"], record["new"]):
            self.assertEqual(set(scores), {"words", "sentences", "all"})
        self.assertLess(record["new"]["all"], record["old"]["all"])
        self.assertEqual([item["text"] for item in record["items"]], fx.TESTS)
        for item in record["items"]:
            self.assertEqual(set(item), {"text", "old", "new", "new_correct", "old_correct"})
            self.assertEqual(item["new_correct"], item["new"] == item["text"].lower())

    def test_no_test_items_gives_empty_scores(self):
        old = self.trained("Ilse-V1", repeats=1, tests=False)
        new = self.trained("Ilse-V2", repeats=2, tests=False)
        (record,) = payload(self.assert_ok(self.compare(new, old)), "COMPARE_JSON ")
        self.assertEqual(record["count"], 0)
        self.assertEqual(record["items"], [])
        self.assertEqual(record["new"], {"words": None, "sentences": None, "all": None})

    def test_unreadable_predecessor_fails_without_a_record(self):
        new = self.trained("Ilse-V2", repeats=1)
        os.makedirs(self.path("broken", "model"))
        with open(self.path("broken", "model", "model.safetensors"), "wb") as f:
            f.write(b"\xff" * 4)
        code, lines = self.compare(new, self.path("broken"))
        self.assertNotEqual(code, 0)
        self.assertEqual(payload(lines, "COMPARE_JSON "), [])


class CheckRecordings(PipelineScripts):
    def test_poor_recordings_are_listed_worst_first_up_to_the_limit(self):
        extra = [fx.sample("silent", "Ein ganz leiser Satz", "trainingSentence", fx.wav_audio(amplitude=10)),
                 fx.sample("short", "Ein viel zu kurzer Satz", "trainingSentence", fx.wav_audio(seconds=0.1)),
                 fx.sample("loud", "Ein übersteuerter Satz", "trainingSentence", fx.wav_audio(amplitude=40000)),
                 fx.sample("word", "Leise", "trainingWord", fx.wav_audio(amplitude=10))]
        work = self.trained("Ilse-V1", repeats=4, extra=extra)
        args = ["--manifest", os.path.join(work, "converted", "manifest.jsonl"),
                "--model", os.path.join(work, "model"), "--limit"]
        (retry,) = payload(self.assert_ok(self.run_script("check_recordings", args + ["15"])), "RETRY_JSON ")
        self.assertEqual(retry["texts"][:3],
                         ["Ein viel zu kurzer Satz", "Ein ganz leiser Satz", "Ein übersteuerter Satz"])
        self.assertNotIn("Leise", retry["texts"])
        self.assertEqual(len(retry["texts"]), len(set(retry["texts"])))
        (limited,) = payload(self.assert_ok(self.run_script("check_recordings", args + ["2"])), "RETRY_JSON ")
        self.assertEqual(limited["texts"], retry["texts"][:2])

    def test_missing_model_still_checks_the_sound(self):
        extra = [fx.sample("silent", "Ein ganz leiser Satz", "trainingSentence", fx.wav_audio(amplitude=10))]
        work = self.work_folder("Ilse-V1", repeats=1, extra=extra)
        lines = self.assert_ok(self.run_script("check_recordings", [
            "--manifest", os.path.join(work, "converted", "manifest.jsonl"),
            "--model", self.path("nowhere"), "--limit", "15"]))
        (retry,) = payload(lines, "RETRY_JSON ")
        self.assertEqual(retry["texts"], ["Ein ganz leiser Satz"])


class JsonPayloads(PipelineScripts):
    def test_payloads_stay_on_one_line_whatever_the_texts_hold(self):
        odd = "Zeile eins\nZeile zwei \"zitiert\"\r\u2028mit Umbruch"
        extra = [fx.sample("odd-test", odd, "testSet"),
                 fx.sample("odd", odd, "trainingSentence", fx.wav_audio(amplitude=10))]
        old = self.trained("Ilse-V1", repeats=1, extra=extra)
        new = self.trained("Ilse-V2", repeats=2, extra=extra)
        manifest = os.path.join(new, "converted", "manifest.jsonl")
        compare = self.assert_ok(self.run_script("compare_models", [
            "--manifest", manifest, "--new", os.path.join(new, "model"), "--old", os.path.join(old, "model"),
            "--new-name", "Ilse-V2", "--old-name", "Ilse-V1"]))
        check = self.assert_ok(self.run_script("check_recordings", [
            "--manifest", manifest, "--model", os.path.join(new, "model"), "--limit", "15"]))
        (record,) = payload(compare, "COMPARE_JSON ")
        self.assertIn(odd.strip(), [item["text"] for item in record["items"]])
        (retry,) = payload(check, "RETRY_JSON ")
        self.assertIn(odd.strip(), retry["texts"])


class Conversion(PipelineScripts):
    def model_in(self, work, repo="openai/whisper-base"):
        os.makedirs(os.path.join(work, "model"))
        with open(os.path.join(work, "model", "config.json"), "w") as f:
            json.dump({"d_model": {"openai/whisper-base": 512, "openai/whisper-large-v3-turbo": 1280}[repo],
                       "encoder_layers": 32, "decoder_layers": 4, "vocab_size": 51866,
                       "num_mel_bins": 128}, f)
        with open(os.path.join(work, "model", "model.safetensors"), "wb") as f:
            f.write(b"\x08" + b"\x00" * 7 + b"{}      ")

    def assert_bundles(self, folder):
        for bundle in BUNDLES:
            self.assertTrue(os.path.isdir(os.path.join(folder, bundle)), bundle)
            self.assertTrue(os.path.isfile(os.path.join(folder, bundle, "weights", "weight.bin")))

    def test_quantised_conversion_writes_model_and_sized_folder(self):
        work = self.path("work", "Ilse-V1")
        self.model_in(work, "openai/whisper-large-v3-turbo")
        self.assert_ok(self.run_script("convert_quantized", ["6", "--model-version", "model",
                                                             "--output-dir", "coreml"], cwd=work))
        sized = [n for n in os.listdir(os.path.join(work, "coreml")) if re.match(r"^model_\d+MB$", n)]
        self.assertEqual(len(sized), 1)
        self.assertTrue(500 <= int(sized[0][6:-2]) <= 700, sized)
        self.assert_bundles(os.path.join(work, "coreml", sized[0]))
        self.assert_bundles(os.path.join(work, "coreml", "model"))
        self.assertEqual([n for n in os.listdir(os.path.join(work, "coreml")) if n.startswith(".")], [])

    def test_generator_runs_from_the_exact_command_line(self):
        work = self.path("work", "Ilse-V1")
        self.model_in(work)
        env = {"PYTHONPATH": os.path.join(PACKAGES, "whisperkit")}
        self.assert_ok(self.run_python(["-c", GENERATE_MODEL, "--model-version", "model",
                                        "--output-dir", "coreml"], env=env, cwd=work))
        self.assertEqual(os.listdir(os.path.join(work, "coreml")), ["model"])
        self.assert_bundles(os.path.join(work, "coreml", "model"))

    def test_both_converters_fail_without_a_trained_model(self):
        work = self.path("work", "Ilse-V1")
        os.makedirs(os.path.join(work, "model"))
        env = {"PYTHONPATH": os.path.join(PACKAGES, "whisperkit")}
        runs = [self.run_script("convert_quantized", ["6", "--model-version", "model", "--output-dir", "coreml"],
                                cwd=work),
                self.run_python(["-c", GENERATE_MODEL, "--model-version", "model", "--output-dir", "coreml"],
                                env=env, cwd=work)]
        for code, lines in runs:
            self.assertNotEqual(code, 0, lines)
        coreml = os.path.join(work, "coreml")
        self.assertFalse(os.path.exists(coreml) and any(n.startswith("model") for n in os.listdir(coreml)))


class Wheels(ScriptTestCase):
    def build(self, folder):
        builder = os.path.join(os.path.dirname(PACKAGES), "build_wheels.py")
        self.assert_ok(self.run_python([builder, PACKAGES, folder]))
        return sorted(os.listdir(folder))

    def test_wheels_are_reproducible_and_carry_a_valid_record(self):
        import base64
        import hashlib
        import zipfile
        first, second = self.build(self.path("a")), self.build(self.path("b"))
        self.assertEqual(first, second)
        self.assertEqual(len(first), len(os.listdir(PACKAGES)))
        for name in first:
            with open(self.path("a", name), "rb") as a, open(self.path("b", name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
            with zipfile.ZipFile(self.path("a", name)) as wheel:
                record = [line.split(",") for line in
                          wheel.read(next(n for n in wheel.namelist() if n.endswith("/RECORD")))
                          .decode().splitlines()]
                for path, digest, size in record:
                    if not digest:
                        continue
                    data = wheel.read(path)
                    expected = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
                    self.assertEqual((digest, int(size)), ("sha256=" + expected, len(data)), path)


class HubStandIn(PipelineScripts):
    def test_prefetch_command_and_training_share_one_snapshot(self):
        env = {"PYTHONPATH": os.path.join(PACKAGES, "huggingface_hub")}
        self.assert_ok(self.run_python(["-c", PREFETCH], env=env))
        repo = self.path("huggingface", "hub", "models--openai--whisper-base")
        snapshots = os.listdir(os.path.join(repo, "snapshots"))
        self.assertEqual(len(snapshots), 1)
        self.assertTrue(os.path.isfile(os.path.join(repo, "snapshots", snapshots[0], "model.safetensors")))
        work = self.work_folder("Ilse-V1", repeats=1)
        lines = self.assert_ok(self.train(work))
        self.assertFalse(any("Zwischenspeicher" in line for line in lines))
        self.assertEqual(os.listdir(os.path.join(repo, "snapshots")), snapshots)

    def test_offline_hub_raises_the_named_error(self):
        env = {"PYTHONPATH": os.path.join(PACKAGES, "huggingface_hub"), "HF_HUB_OFFLINE": "1"}
        code, lines = self.run_python(["-c", PREFETCH], env=env)
        self.assertNotEqual(code, 0)
        self.assertTrue(any("LocalEntryNotFoundError" in line for line in lines))


class ProcessEnd(ScriptTestCase):
    """A script passes a stop on to the helpers it started."""

    HELPER_AND_WAIT = ("import subprocess, sys, time; sys.path.insert(0, %r); import script_support as s; "
                       "s.setup_process(); helper = subprocess.Popen(['sleep', '60']); print(helper.pid); "
                       "time.sleep(60)" % SCRIPTS)

    @staticmethod
    def ended(pid):
        try:
            with open("/proc/%d/stat" % pid) as stat:
                return stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
        except OSError:
            return True

    def test_terminating_a_script_that_leads_its_group_ends_its_helpers(self):
        # As the app starts it: the leader of a process group of its own.
        process = subprocess.Popen([PYTHON, "-c", self.HELPER_AND_WAIT], env=clean_environment(self.root),
                                   stdout=subprocess.PIPE, start_new_session=True)
        try:
            helper = int(process.stdout.readline())
            process.send_signal(signal.SIGTERM)
            self.assertNotEqual(process.wait(timeout=5), 0)
            deadline = time.monotonic() + 5
            while not self.ended(helper) and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertTrue(self.ended(helper), "the helper outlived the script")
        finally:
            if process.poll() is None:
                os.killpg(process.pid, signal.SIGKILL)
            process.stdout.close()


if __name__ == "__main__":
    unittest.main()
