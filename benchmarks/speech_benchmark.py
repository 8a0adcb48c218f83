#!/usr/bin/python3
"""Speed and memory of our speech package on this machine (random weights, no data needed).

    /usr/bin/python3 benchmarks/speech_benchmark.py [--threads n] [--steps n] [--only name]

Each measurement runs in a child process of its own, so its peak memory is its own.
Reports training steps per second of the tiny test model, and seconds per recording of a
base-size model (d_model 512, 6+6 layers, the full vocabulary) for training and for
transcription of a 30 s window.

Every case runs twice, one right after the other: with the waiting settings the app gives
its training, comparison and check children (idle OpenMP and OpenBLAS workers sleep), and
without them (they spin or yield); the last column is the second's time over the first's.
"""

import argparse
import json
import os
import resource
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "resources", "scripts"))

BASE = {"d_model": 512, "encoder_layers": 6, "decoder_layers": 6, "encoder_attention_heads": 8,
        "decoder_attention_heads": 8, "encoder_ffn_dim": 2048, "decoder_ffn_dim": 2048}
# Whisper's own vocabulary size; the transcript length is that of a short sentence.
BASE_VOCABULARY = 51865
# As the app sets them for its children (StageCommands::numericWorkEnvironment).
WAITING = {"OMP_WAIT_POLICY": "PASSIVE", "OPENBLAS_THREAD_TIMEOUT": "4"}
TEXT_TOKENS = 16
CASES = {
    "tiny-train-4s": dict(sizes={}, positions=200, batch=3, mode="train"),
    "tiny-train-30s": dict(sizes={}, positions=1500, batch=3, mode="train"),
    "base-train": dict(sizes=BASE, positions=1500, batch=4, mode="train", vocabulary=BASE_VOCABULARY),
    "base-train-checkpointing": dict(sizes=BASE, positions=1500, batch=4, mode="train",
                                     vocabulary=BASE_VOCABULARY, checkpointing=True),
    "base-transcribe": dict(sizes=BASE, positions=1500, batch=1, mode="transcribe", vocabulary=BASE_VOCABULARY),
}


class Vocabulary:
    """Just enough of a tokenizer for the config: ids only."""

    def __init__(self, size):
        self.vocab_size = size
        self.end_of_text = size - 10

    def token_id(self, text):
        return self.vocab_size - 9


def measure(name, threads, steps):
    import torch
    from speech import fixtures, model as whisper, training

    case = CASES[name]
    training.configure_torch(threads)
    config = fixtures.model_config(Vocabulary(case.get("vocabulary", 300)), max_source_positions=case["positions"],
                                   **case["sizes"])
    model = fixtures.random_model(config)
    generator = torch.Generator().manual_seed(1)
    features = torch.randn(case["batch"], 80, 2 * case["positions"], generator=generator)
    prompt = [config["vocab_size"] - 9, config["vocab_size"] - 8, config["vocab_size"] - 7, config["vocab_size"] - 6]
    tokens = torch.randint(0, config["vocab_size"] - 10, (case["batch"], len(prompt) + TEXT_TOKENS), generator=generator)
    if case["mode"] == "train":
        model.set_gradient_checkpointing(case.get("checkpointing", False))
        model.train()
        optimiser = torch.optim.AdamW([p for p in model.parameters() if p.requires_grad], lr=1e-4)

        def step():
            optimiser.zero_grad()
            training.loss(model, features, tokens, tokens).backward()
            optimiser.step()
    else:
        model.eval()

        def step():
            whisper.greedy_decode(model, features, prompt, config["eos_token_id"], max_tokens=TEXT_TOKENS,
                                  suppress=[config["eos_token_id"]])
    step()
    started = time.perf_counter()
    for _ in range(steps):
        step()
    seconds = (time.perf_counter() - started) / steps
    return {"case": name, "threads": torch.get_num_threads(), "batch": case["batch"],
            "seconds_per_step": seconds, "seconds_per_recording": seconds / case["batch"],
            "peak_mb": resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024.0}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--threads", type=int, default=os.cpu_count())
    parser.add_argument("--steps", type=int, default=3)
    parser.add_argument("--only", choices=sorted(CASES))
    parser.add_argument("--child", help=argparse.SUPPRESS)
    args = parser.parse_args()
    if args.child:
        print(json.dumps(measure(args.child, args.threads, args.steps)))
        return 0
    print("load average before: %.1f %.1f %.1f" % os.getloadavg())
    spinning = {name: value for name, value in os.environ.items() if name not in WAITING}
    for name in [args.only] if args.only else CASES:
        results = {}
        for label, environment in (("waiting", dict(spinning, **WAITING)), ("spinning", spinning)):
            done = subprocess.run([sys.executable, os.path.abspath(__file__), "--child", name,
                                   "--threads", str(args.threads), "--steps", str(args.steps)],
                                  stdout=subprocess.PIPE, text=True, check=True, env=environment)
            r = results[label] = json.loads(done.stdout.strip().splitlines()[-1])
            print("%-26s %-8s %d threads, batch %d: %7.2f steps/s, %6.2f s per recording, peak %6.0f MB"
                  % (r["case"], label, r["threads"], r["batch"], 1 / r["seconds_per_step"],
                     r["seconds_per_recording"], r["peak_mb"]), flush=True)
        print("%-26s spinning/waiting: %.2f  (load %.1f)" % (
            name, results["spinning"]["seconds_per_step"] / results["waiting"]["seconds_per_step"],
            os.getloadavg()[0]), flush=True)
    print("load average after: %.1f %.1f %.1f" % os.getloadavg())
    return 0


if __name__ == "__main__":
    sys.exit(main())
