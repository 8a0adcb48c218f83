"""What a real training run needs around the pipeline: a tiny model in the data folder's hub
cache with espeak-ng recordings for it, and the error rate of a model on recordings.

    real_training.py prepare <hub cache> <repository id> <recordings folder>
        prints the recordings as JSON: [{"text", "category", "path"}, …]
    real_training.py wer <model folder> <recordings JSON file>
        prints the word error rate in percent on the recordings of the test list

Run with the app's scripts folder on PYTHONPATH."""

import json
import os
import sys

from speech import fixtures, recognition, wer

SENTENCES = ["Guten Morgen, Jürgen.", "Das Wetter ist heute schön.", "Die Straße hat 12 Häuser."]
# A 4 s window (200 encoder positions) keeps the run quick.
WINDOW = {"max_source_positions": 200}


def prepare(hub_cache, repo_id, folder):
    fixtures.make_tiny_model(hub_cache, SENTENCES, repo_id=repo_id, **WINDOW)
    recordings = []
    for n, text in enumerate(SENTENCES):
        for speed in (150, 175):
            path = fixtures.speak(text, os.path.join(folder, "s%d-%d.wav" % (n, speed)), speed=speed)
            recordings.append({"text": text, "category": "trainingSentence", "path": path})
        # Measured on what was trained: a few steps of a tiny model can't generalise.
        recordings.append(dict(recordings[-1], category="testSet"))
    return recordings


def error_rate(model, recordings):
    tests = [r for r in recordings if r["category"] == "testSet"]
    heard = recognition.Recognizer.from_folder(model).transcribe(
        [r["path"] for r in tests], [r["text"] for r in tests])
    return 100 * wer.word_error_rate(zip([r["text"] for r in tests], heard))


def main(argv):
    if len(argv) == 4 and argv[0] == "prepare":
        os.makedirs(argv[3], exist_ok=True)
        print(json.dumps(prepare(argv[1], argv[2], argv[3]), ensure_ascii=False))
        return 0
    if len(argv) == 3 and argv[0] == "wer":
        with open(argv[2], encoding="utf-8") as f:
            print("%.3f" % error_rate(argv[1], json.load(f)))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
