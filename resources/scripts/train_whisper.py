#!/usr/bin/env python3
"""Fine-tunes a Whisper base model on a recording manifest.

    train_whisper.py --manifest <manifest.jsonl> --output <model folder>
                     --base-model <hub id> [--batch-size n] [--grad-accum n]
                     [--checkpointing] [--epochs n] [--lora] [--learning-rate x]

Prints "PROGRESS d/t", "EPOCH n/m", Python-dict lines with 'eval_wer' and the test error
rates (percent), "HARDWORDS_JSON {...}" and, when it stops early, a line beginning
"Training frueh beendet". Leaves model.safetensors, config.json and tokenizer.json in
the model folder. The real training lives in speech_runs; the simulation here runs only
with the stand-in torch, its error rates a deterministic function of the manifest: words
recorded more often are recognised better.
"""

import argparse
import hashlib
import json
import math
import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import phone_documents as phone  # noqa: E402
import script_support as s  # noqa: E402
import stand_in  # noqa: E402
from speech import files  # noqa: E402
from speech.words import spellings, words  # noqa: E402

COPIED_FILES = ("tokenizer.json", "tokenizer_config.json", "vocab.json", "merges.txt",
                "preprocessor_config.json", "generation_config.json")
KEEP_CHECKPOINTS = 2
PATIENCE = 2


def epoch_factor(epoch):
    return 1.0 + 1.5 * 0.45 ** epoch


def hard_words(entries, profile, spelling, limit=25):
    stats = {}
    for entry in entries:
        for word, heard in profile.recognise(phone.entry_key(entry), entry["text"]):
            spelling.setdefault(word, word)
            seen, missed, heard_list = stats.get(word, (0, 0, []))
            if heard is not None:
                missed += 1
                if heard not in heard_list and len(heard_list) < 3:
                    heard_list.append(heard)
            stats[word] = (seen + 1, missed, heard_list)

    def as_written(word, text):
        return text[:1].upper() + text[1:] if spelling[word][:1].isupper() else text

    rows = [{"word": spelling[w], "seen": seen, "missed": missed, "heard": [as_written(w, h) for h in heard]}
            for w, (seen, missed, heard) in stats.items() if missed > 0]
    rows.sort(key=lambda r: (-r["missed"], -r["missed"] / r["seen"], r["word"]))
    return rows[:limit]


def test_rates(test_entries, profile):
    single = [e for e in test_entries if len(words(e["text"])) == 1]
    several = [e for e in test_entries if len(words(e["text"])) > 1]
    rates = {}
    for key, group in (("testwords_wer", single), ("testsentences_wer", several)):
        rate = stand_in.error_rate([profile.recognise(phone.entry_key(e), e["text"]) for e in group])
        if rate is not None:
            rates[key] = round(rate, 2)
    return rates


def write_checkpoint(output, step, epoch, wer):
    folder = os.path.join(output, "checkpoint-%d" % step)
    os.makedirs(folder, exist_ok=True)
    files.atomic_write_json(os.path.join(folder, "trainer_state.json"),
                        {"global_step": step, "epoch": float(epoch), "eval_wer": wer}, durable=False)
    checkpoints = sorted((n for n in os.listdir(output) if n.startswith("checkpoint-")),
                         key=lambda n: int(n.split("-", 1)[1]) if n.split("-", 1)[1].isdigit() else 0)
    for old in checkpoints[:-KEEP_CHECKPOINTS]:
        shutil.rmtree(os.path.join(output, old), ignore_errors=True)


def save_model(output, snapshot, base_model, profile, args, manifest_digest):
    os.makedirs(output, exist_ok=True)
    with open(os.path.join(snapshot, "config.json"), encoding="utf-8") as f:
        config = json.load(f)
    config["_name_or_path"] = base_model
    config["use_cache"] = True
    files.atomic_write_json(os.path.join(output, "config.json"), config)
    for name in COPIED_FILES:
        source = os.path.join(snapshot, name)
        if os.path.isfile(source):
            with open(source, "rb") as f:
                files.atomic_write_bytes(os.path.join(output, name), f.read())
    # The weights go last: their presence marks a finished model.
    weights = stand_in.safetensors_bytes(
        {"format": "pt", "base_model": base_model, "lora": str(bool(args.lora)).lower(),
         "halvora_profile": profile.to_json()},
        seed=manifest_digest + base_model, tensor_count=8)
    files.atomic_write_bytes(os.path.join(output, "model.safetensors"), weights)


def main(argv):
    s.setup_process()
    s.test_fault("train_whisper")
    parser = argparse.ArgumentParser(prog="train_whisper.py")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("--base-model", required=True)
    parser.add_argument("--batch-size", type=int, default=16)
    parser.add_argument("--grad-accum", type=int, default=1)
    parser.add_argument("--epochs", type=int, default=6)
    parser.add_argument("--checkpointing", action="store_true")
    parser.add_argument("--lora", action="store_true")
    parser.add_argument("--learning-rate", type=float, default=None)
    args = parser.parse_args(argv)
    if args.batch_size < 1 or args.grad_accum < 1 or args.epochs < 1:
        return s.fail("Batch-Größe, Akkumulation und Epochen müssen mindestens 1 sein.", 2)
    if args.learning_rate is not None and not 0 < args.learning_rate < 1:
        return s.fail("Die Lernrate muss zwischen 0 und 1 liegen.", 2)
    manifest = os.path.abspath(args.manifest)
    output = os.path.abspath(args.output)
    if not s.uses_stand_in():
        return s.real_work().train(args, manifest, output)

    try:
        with open(manifest, "rb") as f:
            manifest_digest = hashlib.sha256(f.read()).hexdigest()
        entries = phone.read_manifest(manifest)
    except OSError as e:
        return s.fail("Manifest nicht lesbar: %s (%s)" % (manifest, e.strerror or e))
    test = [e for e in entries if phone.is_test(e)]
    train = [e for e in entries if not phone.is_test(e)
             and isinstance(e.get("audio_filepath"), str) and os.path.isfile(e["audio_filepath"])]
    missing_audio = sum(1 for e in entries if not phone.is_test(e)) - len(train)
    if missing_audio:
        s.say("⚠️ %d Aufnahmen ohne Tondatei werden ausgelassen." % missing_audio)
    if not train:
        return s.fail("Keine Aufnahmen zum Trainieren im Manifest – bitte zuerst mit der App Sätze aufnehmen.")

    snapshot = stand_in.fetch_base_model(args.base_model)
    if snapshot is None:
        return s.fail("Basismodell %s konnte nicht geladen werden." % args.base_model)
    try:
        with open(os.path.join(snapshot, "config.json"), encoding="utf-8") as f:
            d_model = int(json.load(f).get("d_model", 512))
    except (OSError, ValueError) as e:
        return s.fail("Basismodell %s ist beschädigt: %s" % (args.base_model, e))
    s.say("Basismodell: %s (d_model %d)" % (args.base_model, d_model))

    minutes = sum(float(e.get("duration") or 0) for e in train) / 60.0
    s.say("Aufnahmen: %d zum Training, %d in der Prüfliste (%.1f Min. Sprache)" % (len(train), len(test), minutes))
    s.say("Aufnahmen vorbereiten: 100%%|██████████| %d/%d" % (len(entries), len(entries)))
    s.say("Einstellungen: %d Epochen, Batch %d, Akkumulation %d, Checkpointing %s, LoRA %s"
          % (args.epochs, args.batch_size, args.grad_accum,
             "an" if args.checkpointing else "aus", "an" if args.lora else "aus"))
    if args.lora:
        s.say("LoRA: r=32, alpha=64, Schichten q_proj und v_proj")

    size_factor = stand_in.SIZE_FACTORS.get(d_model, 1.0) * (1.05 if args.lora else 1.0)
    profile = stand_in.Profile.from_training(train, size_factor)
    held_out = [e for e in train if stand_in.unit("eval", phone.entry_key(e)) < 0.15]
    evaluation = held_out if len(held_out) >= 5 else train

    per_epoch = max(1, math.ceil(len(train) / (args.batch_size * args.grad_accum)))
    total = per_epoch * args.epochs
    stride = max(1, total // 100)
    delay = stand_in.step_delay()
    started = time.monotonic()
    best, stale, done_epochs, step = None, 0, 0, 0
    for epoch in range(1, args.epochs + 1):
        s.say("EPOCH %d/%d" % (epoch, args.epochs))
        for _ in range(per_epoch):
            step += 1
            if step % stride == 0 or step == epoch * per_epoch:
                s.say("PROGRESS %d/%d" % (step, total))
                if delay:
                    time.sleep(delay)
        factor = epoch_factor(epoch)
        wer = round(stand_in.error_rate([profile.recognise(phone.entry_key(e), e["text"], factor)
                                  for e in evaluation]) or 0.0, 2)
        s.say(s.dict_line({"loss": round(0.15 + wer / 50.0 + 0.3 / epoch, 4),
                         "learning_rate": 1e-05 * (1 - epoch / (args.epochs + 1)), "epoch": float(epoch)}))
        s.say(s.dict_line({"eval_loss": round(0.1 + wer / 40.0, 4), "eval_wer": wer,
                         "eval_runtime": round(0.5 + len(evaluation) / 40.0, 2), "epoch": float(epoch)}))
        write_checkpoint(output, step, epoch, wer)
        done_epochs = epoch
        if best is None or wer < best - 0.1:
            best, stale = wer, 0
        else:
            stale += 1
        if stale >= PATIENCE and epoch >= 3 and epoch < args.epochs:
            s.say("Training frueh beendet: seit %d Epochen keine Verbesserung (Epoche %d von %d)."
                  % (PATIENCE, epoch, args.epochs))
            break
    if step < total:
        s.say("PROGRESS %d/%d" % (total, total))

    profile.epoch_factor = epoch_factor(done_epochs)
    save_model(output, snapshot, args.base_model, profile, args, manifest_digest)
    runtime = time.monotonic() - started
    s.say(s.dict_line({"train_runtime": round(runtime, 2),
                     "train_samples_per_second": round(len(train) * done_epochs / max(runtime, 0.01), 2),
                     "train_loss": round(0.2 + (best or 0) / 45.0, 4), "epoch": float(done_epochs)}))

    rates = test_rates(test, profile)
    if rates:
        s.say(s.dict_line(rates))
    else:
        s.say("Keine Prüfliste im Manifest – die Prüfwerte entfallen.")
    hard = hard_words(test if test else evaluation, profile, spellings(e["text"] for e in entries))
    s.say("HARDWORDS_JSON " + s.json_line({"words": hard}))
    s.say("Modell gespeichert: %s" % output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
