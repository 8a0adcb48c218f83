"""The training, comparison and check scripts doing the real work, with a tiny model in a
temporary hub cache and espeak-ng recordings, read the way the pipeline reads them."""

import http.server
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time
import unittest
from unittest import mock

from speech_support import ScriptTestCase
from script_harness import PYTHON, SCRIPTS, clean_environment
from speech import fixtures, hub, recognition, safetensors_file, wer

REPO = "halvora-test/whisper-tiny-random"
SENTENCES = ["Guten Morgen, Jürgen.", "Das Wetter ist heute schön.", "Die Straße hat 12 Häuser."]
TEST_WORD = "Wetter"
# A 4 s window (200 encoder positions) keeps every run quick.
WINDOW = {"max_source_positions": 200}
THREADS = {"OMP_NUM_THREADS": "1"}

PROGRESS = re.compile(r"^PROGRESS (\d+)/(\d+)$")
EVAL_WER = re.compile(r"'eval_wer': ([0-9.]+)")
TESTWORDS_WER = re.compile(r"'testwords_wer': ([0-9.]+)")
TESTSENTENCES_WER = re.compile(r"'testsentences_wer': ([0-9.]+)")


def read_training(lines):
    """What the pipeline takes from a training's lines, by its rules."""
    seen = {"progress": [], "epochs": [], "eval": [], "words": None, "sentences": None, "hard": None,
            "early": False}
    for line in lines:
        if line.startswith("HARDWORDS_JSON "):
            payload = json.loads(line[len("HARDWORDS_JSON "):])
            words = payload["words"]
            if all(isinstance(w.get("word"), str) and type(w.get("seen")) is int and type(w.get("missed")) is int
                   and isinstance(w.get("heard"), list) and all(isinstance(h, str) for h in w["heard"])
                   for w in words):
                seen["hard"] = words
            continue
        if line.startswith("EPOCH "):
            pieces = [p for p in line[len("EPOCH "):].split("/") if p]
            if len(pieces) == 2 and all(re.fullmatch(r"[+-]?\d+", p) for p in pieces):
                seen["epochs"].append((int(pieces[0]), int(pieces[1])))
            continue
        if line.startswith("Training frueh beendet"):
            seen["early"] = True
        match = PROGRESS.match(line)
        if match and int(match.group(2)) > 0:
            seen["progress"].append((int(match.group(1)), int(match.group(2))))
        for key, pattern in (("eval", EVAL_WER), ("words", TESTWORDS_WER), ("sentences", TESTSENTENCES_WER)):
            match = pattern.search(line)
            if match:
                value = float(match.group(1))
                if key == "eval":
                    seen["eval"].append(value)
                else:
                    seen[key] = value
    return seen


def entry(path, text, category):
    return {"audio_filepath": path, "text": text, "category": category, "id": os.path.basename(path)}


class RealScripts(ScriptTestCase):
    """One hub cache with the tiny model and one set of recordings for the whole class."""
    stand_in = False

    @classmethod
    def setUpClass(cls):
        cls.shared = tempfile.mkdtemp(prefix="halvora-speech-scripts-")
        hub_cache = os.path.join(cls.shared, "huggingface", "hub")
        cls.snapshot = fixtures.make_tiny_model(hub_cache, SENTENCES, repo_id=REPO, **WINDOW)
        cls.entries = []
        for n, text in enumerate(SENTENCES):
            for speed in (150, 175):
                path = fixtures.speak(text, os.path.join(cls.shared, "s%d-%d.wav" % (n, speed)), speed=speed)
                cls.entries.append(entry(path, text, "trainingSentence"))
            # Measured on the training sentences themselves: a few steps can't generalise.
            cls.entries.append(dict(cls.entries[-1], category="testSet", id="t%d" % n))
        path = fixtures.speak(TEST_WORD, os.path.join(cls.shared, "word.wav"), speed=160)
        cls.entries.append(entry(path, TEST_WORD, "testSet"))
        cls.manifest = os.path.join(cls.shared, "manifest.jsonl")
        with open(cls.manifest, "w", encoding="utf-8") as f:
            f.writelines(json.dumps(e, ensure_ascii=False) + "\n" for e in cls.entries)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.shared, ignore_errors=True)

    def setUp(self):
        super().setUp()
        shutil.copytree(os.path.join(self.shared, "huggingface"), self.path("huggingface"), symlinks=True)

    def train_arguments(self, output, *extra):
        return ["--manifest", self.manifest, "--output", output, "--base-model", REPO,
                "--batch-size", "3", "--learning-rate", "3e-3"] + list(extra)

    def train(self, output, *extra, env=None):
        return self.run_script("train_whisper", self.train_arguments(output, *extra), env=dict(THREADS, **(env or {})))


class TrainWhisperForReal(RealScripts):
    def test_training_learns_prints_the_protocol_and_leaves_a_model_that_transcribes(self):
        output = self.path("model")
        lines = self.assert_ok(self.train(output, "--epochs", "40"))
        seen = read_training(lines)
        # 6 training recordings in batches of 3: two steps an epoch.
        self.assertEqual(seen["epochs"][0], (1, 40))
        self.assertTrue(seen["progress"], lines)
        self.assertEqual({total for _, total in seen["progress"]}, {80})
        self.assertEqual(seen["progress"][-1], (80, 80))
        done = [d for d, _ in seen["progress"]]
        self.assertEqual(done, sorted(done))
        self.assertEqual(len(seen["eval"]), len(seen["epochs"]))
        self.assertTrue(all(0.0 <= value <= 100.0 for value in seen["eval"]))
        self.assertLess(min(seen["eval"]), seen["eval"][0] - 30.0, seen["eval"])
        self.assertIsNotNone(seen["words"])
        self.assertIsNotNone(seen["sentences"])
        self.assertLess(seen["sentences"], 50.0)
        self.assertIsNotNone(seen["hard"], lines)
        for word in seen["hard"]:
            self.assertTrue(0 < word["missed"] <= word["seen"], word)
            self.assertNotIn(word["word"], word["heard"])

        for name in ("model.safetensors", "config.json", "tokenizer.json"):
            self.assertTrue(os.path.isfile(os.path.join(output, name)), name)
        self.assertTrue(any(name.startswith("checkpoint-") for name in os.listdir(output)))
        self.assertFalse([n for n in os.listdir(output) if n.startswith(".tmp-")])

        tests = [e for e in self.entries if e["category"] == "testSet" and e["text"] in SENTENCES]
        heard = recognition.Recognizer.from_folder(output).transcribe(
            [e["audio_filepath"] for e in tests], [e["text"] for e in tests])
        trained = wer.word_error_rate(zip([e["text"] for e in tests], heard))
        self.assertLess(100 * trained, 50.0, heard)
        self.assertAlmostEqual(100 * trained, seen["sentences"], places=1)

        compared = self.assert_ok(self.run_script("compare_models", [
            "--manifest", self.manifest, "--new", output, "--old", self.snapshot,
            "--new-name", "Ilse-V2", "--old-name", "Basis"], env=THREADS))
        (record,) = [json.loads(line[len("COMPARE_JSON "):]) for line in compared if line.startswith("COMPARE_JSON ")]
        self.assertEqual((record["old_name"], record["new_name"], record["count"]), ("Basis", "Ilse-V2", 4))
        self.assertLess(record["new"]["all"], record["old"]["all"])
        self.assertEqual([item["text"] for item in record["items"]], SENTENCES + [TEST_WORD])
        for item in record["items"]:
            self.assertEqual(set(item), {"text", "old", "new", "new_correct", "old_correct"})
            self.assertEqual(item["new_correct"], wer.errors(item["text"], item["new"])[0] == 0)

        checked = self.assert_ok(self.run_script("check_recordings", [
            "--manifest", self.manifest, "--model", self.snapshot, "--limit", "2"], env=THREADS))
        (retry,) = [json.loads(line[len("RETRY_JSON "):]) for line in checked if line.startswith("RETRY_JSON ")]
        # The untrained model hears none of the sentences.
        self.assertEqual(len(retry["texts"]), 2)
        self.assertTrue(set(retry["texts"]) <= set(SENTENCES))

    def test_training_without_progress_ends_early(self):
        lines = self.assert_ok(self.train(self.path("model"), "--epochs", "6", "--learning-rate", "1e-9",
                                          "--batch-size", "6"))
        seen = read_training(lines)
        self.assertTrue(seen["early"])
        self.assertEqual(seen["epochs"][-1], (3, 6))
        self.assertEqual(seen["progress"][-1], (6, 6))
        # A batch of 6 goes through the model in two passes, to bound the memory.
        self.assertIn("Batch 6 wird in Durchgängen zu 4 Aufnahmen gerechnet (Arbeitsspeicher).", lines)

    def test_terminate_mid_epoch_ends_at_once_with_its_helpers_and_without_a_model(self):
        output = self.path("model")
        # As the app starts it: the leader of a process group of its own.
        process = subprocess.Popen([PYTHON, os.path.join(SCRIPTS, "train_whisper.py")]
                                   + self.train_arguments(output, "--epochs", "50", "--batch-size", "1"),
                                   env=clean_environment(self.root, THREADS, stand_in=False),
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, process_group=0)
        helper = None
        try:
            for raw in process.stdout:
                if raw.startswith(b"PROGRESS "):
                    break
            # Stands for a helper the training started, such as a download.
            helper = subprocess.Popen(["sleep", "60"], process_group=process.pid)
            started = time.monotonic()
            process.send_signal(signal.SIGTERM)
            code = process.wait(timeout=10)
            self.assertLess(time.monotonic() - started, 2.0)
            self.assertEqual(code, 128 + signal.SIGTERM)
            self.assertEqual(helper.wait(timeout=5), -signal.SIGTERM)
            rest = process.stdout.read().decode("utf-8", "replace")
            self.assertNotIn("Traceback", rest)
            self.assertFalse(os.path.exists(os.path.join(output, "model.safetensors")))
        finally:
            # The group id stays taken while one of the two lives.
            if process.poll() is None or (helper and helper.poll() is None):
                os.killpg(process.pid, signal.SIGKILL)
            for child in (process, helper):
                if child:
                    child.wait()
            process.stdout.close()

    def test_a_missing_base_model_offline_gives_the_diagnosable_error(self):
        closed = socket.socket()
        closed.bind(("127.0.0.1", 0))
        port = closed.getsockname()[1]
        closed.close()
        cases = [({"HF_HUB_OFFLINE": "1"}, "localentrynotfounderror"),
                 ({"HF_ENDPOINT": "http://127.0.0.1:%d" % port}, "connectionerror")]
        shutil.rmtree(self.path("huggingface"))
        for env, phrase in cases:
            with self.subTest(phrase=phrase):
                code, lines = self.train(self.path("model"), env=env)
                self.assertNotEqual(code, 0)
                self.assertTrue(any(phrase in line.lower() for line in lines), lines)
                self.assertTrue(any("hugging face" in line.lower() for line in lines), lines)
                self.assertFalse(os.path.exists(self.path("model", "model.safetensors")))


class SnapshotServer(http.server.ThreadingHTTPServer):
    """Serves one snapshot folder the way the hub does; cut_after makes the first request
    for a file break off after that many bytes."""

    def __init__(self, snapshot, revision):
        super().__init__(("127.0.0.1", 0), SnapshotHandler)
        self.snapshot, self.revision = snapshot, revision
        self.cut_after = {}
        self.requests = []


class SnapshotHandler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        server = self.server
        server.requests.append((self.path, self.headers.get("Range")))
        if self.path == "/api/models/%s/revision/main?blobs=true" % REPO:
            siblings = []
            for name in sorted(os.listdir(server.snapshot)):
                blob = os.path.basename(os.path.realpath(os.path.join(server.snapshot, name)))
                size = os.path.getsize(os.path.join(server.snapshot, name))
                sibling = {"rfilename": name, "blobId": blob, "size": size}
                if name.endswith(".safetensors"):
                    sibling["lfs"] = {"sha256": blob, "size": size, "pointerSize": 134}
                siblings.append(sibling)
            siblings.append({"rfilename": "pytorch_model.bin", "blobId": "0" * 40, "size": 10})
            return self.reply(200, json.dumps({"sha": server.revision, "siblings": siblings}).encode())
        prefix = "/%s/resolve/%s/" % (REPO, server.revision)
        name = self.path[len(prefix):] if self.path.startswith(prefix) else ""
        if not name or not os.path.isfile(os.path.join(server.snapshot, name)):
            return self.reply(404, b"not found")
        with open(os.path.join(server.snapshot, name), "rb") as f:
            data = f.read()
        start = int(re.fullmatch(r"bytes=(\d+)-", self.headers.get("Range") or "bytes=0-").group(1))
        cut = server.cut_after.pop(name, None)
        self.send_response(206 if start else 200)
        if start:
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        self.send_header("Content-Length", str(len(data) - start))
        self.end_headers()
        self.wfile.write(data[start:start + cut] if cut is not None else data[start:])
        if cut is not None:
            self.close_connection = True

    def reply(self, code, body):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class HubDownloads(RealScripts):
    def setUp(self):
        super().setUp()
        with open(os.path.join(self.path("huggingface", "hub", "models--" + REPO.replace("/", "--")),
                               "refs", "main")) as f:
            revision = f.read()
        self.server = SnapshotServer(self.snapshot, revision)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.cache = self.path("fresh", "hub")
        environment = {"HF_HUB_CACHE": self.cache, "HF_ENDPOINT": "http://127.0.0.1:%d" % self.server.server_port}
        patcher = mock.patch.dict(os.environ, environment)
        patcher.start()
        self.addCleanup(patcher.stop)
        self.weights_size = os.path.getsize(os.path.join(self.snapshot, "model.safetensors"))

    def assert_same_snapshot(self, folder):
        for name in os.listdir(self.snapshot):
            with open(os.path.join(self.snapshot, name), "rb") as a, open(os.path.join(folder, name), "rb") as b:
                self.assertEqual(a.read(), b.read(), name)
            self.assertTrue(os.path.islink(os.path.join(folder, name)))
        self.assertFalse(os.path.exists(os.path.join(folder, "pytorch_model.bin")))
        self.assertEqual(hub.cached_snapshot(REPO), folder)

    def test_a_broken_off_download_resumes_where_it_stopped(self):
        half = self.weights_size // 2
        self.server.cut_after["model.safetensors"] = half
        folder = hub.base_model(REPO, log=lambda line: None)
        self.assert_same_snapshot(folder)
        ranges = [r for path, r in self.server.requests if path.endswith("/model.safetensors")]
        self.assertEqual(ranges, [None, "bytes=%d-" % half])

    def test_what_an_earlier_run_left_is_continued(self):
        blob = os.path.basename(os.path.realpath(os.path.join(self.snapshot, "model.safetensors")))
        repo = os.path.join(self.cache, "models--" + REPO.replace("/", "--"))
        os.makedirs(os.path.join(repo, "blobs"))
        with open(os.path.join(self.snapshot, "model.safetensors"), "rb") as f:
            head = f.read(1000)
        with open(os.path.join(repo, "blobs", blob + ".incomplete"), "wb") as f:
            f.write(head)
        self.assert_same_snapshot(hub.base_model(REPO, log=lambda line: None))
        ranges = [r for path, r in self.server.requests if path.endswith("/model.safetensors")]
        self.assertEqual(ranges, ["bytes=1000-"])

    def test_a_corrupted_download_never_becomes_a_blob(self):
        blob = os.path.basename(os.path.realpath(os.path.join(self.snapshot, "model.safetensors")))
        repo = os.path.join(self.cache, "models--" + REPO.replace("/", "--"))
        os.makedirs(os.path.join(repo, "blobs"))
        # A left-over piece whose bytes differ from the file's: the checksum catches it.
        with open(os.path.join(repo, "blobs", blob + ".incomplete"), "wb") as f:
            f.write(b"\0" * 1000)
        with self.assertRaises(hub.HubError):
            hub.base_model(REPO, log=lambda line: None)
        self.assertEqual(os.listdir(os.path.join(repo, "blobs")).count(blob), 0)
        self.assertIsNone(hub.cached_snapshot(REPO))
        # The next attempt starts afresh.
        self.assert_same_snapshot(hub.base_model(REPO, log=lambda line: None))

    def test_a_cached_stand_in_snapshot_is_replaced_by_the_real_model(self):
        # What the offline stand-in hub client leaves when the app fetches a base model ahead.
        stand_in = fixtures.write_snapshot(self.cache, REPO, {
            "config.json": b"{}", "tokenizer.json": b"{}",
            "model.safetensors": safetensors_file.dumps({}, {"stand-in": "base weights", "repo": REPO})})
        self.assertIsNone(hub.cached_snapshot(REPO))
        folder = hub.base_model(REPO, log=lambda line: None)
        self.assertNotEqual(folder, stand_in)
        self.assert_same_snapshot(folder)

    def test_only_https_or_this_machine_is_asked(self):
        for address in ("http://example.org", "ftp://127.0.0.1", "file:///etc"):
            with self.subTest(address=address), mock.patch.dict(os.environ, {"HF_ENDPOINT": address}):
                with self.assertRaises(hub.HubError):
                    hub.base_model(REPO, log=lambda line: None)
        for name in ("../etc", "a/b/c", "/abs", "a/..", "a"):
            with self.subTest(name=name), self.assertRaises(hub.RepositoryNotFoundError):
                hub.base_model(name, log=lambda line: None)
        self.assertEqual(self.server.requests, [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv)
