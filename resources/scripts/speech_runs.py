"""The real work behind train_whisper.py, compare_models.py and check_recordings.py, with
PyTorch and our speech package. The scripts parse their command lines and call in here
when the interpreter's torch is a real one; the lines printed are the same as the
simulation's."""

import json
import math
import os
import shutil
import signal
import threading
import time

import phone_documents as phone
import script_support as s

import torch

from speech import audio, files, hub, lora, model as whisper, recognition, training, wer
from speech import tokenizer as bpe
from speech.words import spellings

COPIED_FILES = ("tokenizer.json", "tokenizer_config.json", "vocab.json", "merges.txt", "normalizer.json",
                "added_tokens.json", "special_tokens_map.json", "preprocessor_config.json",
                "generation_config.json")
KEEP_CHECKPOINTS = 2
PATIENCE = 2
MIN_EPOCHS_BEFORE_STOP = 3
# A fall of the evaluation loss by less than this share doesn't count as progress.
LOSS_PROGRESS = 0.005
LORA_RANK, LORA_ALPHA = 32, 64
DEFAULT_RATES = {False: 1e-5, True: 1e-3}
DECODE_BATCH = 8
# At most this many recordings go through the model at once: a base-size batch of 4 at a
# 30 s window already takes about 6 GB. Larger batches are summed over several passes.
MAX_PASS = 4
HARD_WORDS = 25
SEED = 0


# ---------------------------------------------------------------- process

def end_at_once_on_terminate():
    """A SIGTERM ends the process even while torch is inside a long computation, where
    Python's own handler would wait for it to return. Files are only ever renamed into
    place when complete, so nothing half-written is left behind."""
    read_end, write_end = os.pipe()
    os.set_blocking(write_end, False)
    signal.set_wakeup_fd(write_end)
    # The watcher alone ends the process. Were the main thread to unwind as well, it could do
    # so inside a half-opened WAV reader, whose clean-up then prints a traceback into the log.
    signal.signal(signal.SIGTERM, lambda _signum, _frame: None)

    def watch():
        while True:
            received = os.read(read_end, 64)
            if not received or signal.SIGTERM in received:
                s.end_helpers()
                os._exit(128 + signal.SIGTERM)

    threading.Thread(target=watch, name="terminate-watch", daemon=True).start()


def percent(fraction):
    """An error rate as the pipeline reads it: percent from 0 to 100, two decimals."""
    return None if fraction is None else round(min(100.0, 100.0 * fraction), 2)


def readable_entries(entries, say):
    """Entries whose recording reads as a 16 kHz mono WAV file, with their durations."""
    usable = []
    for entry in entries:
        path = entry.get("audio_filepath")
        if not isinstance(path, str):
            continue
        try:
            samples = audio.read_wav(path)
        except (OSError, ValueError) as e:
            say("⚠️ Aufnahme ausgelassen: %s" % e)
            continue
        usable.append(dict(entry, duration=len(samples) / audio.SAMPLE_RATE))
    return usable


# ---------------------------------------------------------------- training

class Evaluation:
    """What one evaluation found: the texts heard, the error rate, the loss."""

    def __init__(self, entries, heard, loss):
        self.entries = entries
        self.heard = heard
        self.loss = loss
        self.rate = wer.word_error_rate((e["text"], h or "") for e, h in zip(entries, heard))

    def better_than(self, other):
        """Whether these weights are the better ones to keep: fewer errors, or as few and
        a lower loss."""
        if other is None:
            return True
        # Beyond one error per word (insertions) nothing is recognised either way.
        mine, theirs = min(1.0, self.rate or 0.0), min(1.0, other.rate or 0.0)
        if abs(mine - theirs) > 1e-9:
            return mine < theirs
        return self.loss < other.loss - 1e-4


class Run:
    def __init__(self, args, snapshot, say):
        self.args = args
        self.say = say
        self.tokens = bpe.Tokenizer.from_file(os.path.join(snapshot, "tokenizer.json"))
        self.model = whisper.load_model(snapshot)
        tensors_dtype = self._file_dtype(os.path.join(snapshot, "model.safetensors"))
        self.save_dtype = tensors_dtype if tensors_dtype in (torch.float16, torch.bfloat16) else torch.float32
        if args.checkpointing:
            self.model.set_gradient_checkpointing(True)
        if args.lora:
            self.trained = lora.add_adapters(self.model, LORA_RANK, LORA_ALPHA)
        else:
            self.trained = [p for p in self.model.parameters() if p.requires_grad]
        self.recognizer = recognition.Recognizer(self.model, self.tokens)

    @staticmethod
    def _file_dtype(path):
        with open(path, "rb") as f:
            size = int.from_bytes(f.read(8), "little")
            header = json.loads(f.read(min(size, 100 << 20)).decode("utf-8"))
        kinds = {v.get("dtype") for k, v in header.items() if k != "__metadata__" and isinstance(v, dict)}
        return {"F16": torch.float16, "BF16": torch.bfloat16}.get(kinds.pop() if len(kinds) == 1 else None)

    def batch(self, entries):
        samples = [audio.read_wav(e["audio_filepath"]) for e in entries]
        features = training.feature_batch(samples, self.model.config)
        inputs, targets = training.token_batch(self.tokens, [e["text"] for e in entries])
        room = self.model.config.max_target_positions
        return features, inputs[:, :room], targets[:, :room]

    def evaluate(self, entries):
        self.model.eval()
        heard, loss_sum = [], 0.0
        with torch.no_grad():
            for start in range(0, len(entries), DECODE_BATCH):
                chunk = entries[start:start + DECODE_BATCH]
                features, inputs, targets = self.batch(chunk)
                loss_sum += float(training.loss(self.model, features, inputs, targets)) * len(chunk)
                heard += self.recognizer.transcribe_features(features, [e["text"] for e in chunk])
        return Evaluation(entries, heard, loss_sum / max(1, len(entries)))

    def snapshot_of_trained(self):
        return [p.detach().clone() for p in self.trained]

    def restore(self, saved):
        with torch.no_grad():
            for parameter, value in zip(self.trained, saved):
                parameter.copy_(value)

    def save(self, folder, base_model, snapshot, metadata=None):
        os.makedirs(folder, exist_ok=True)
        for name in COPIED_FILES:
            source = os.path.join(snapshot, name)
            if os.path.isfile(source):
                with open(source, "rb") as f:
                    files.atomic_write_bytes(os.path.join(folder, name), f.read())
        self.model.config.extra["_name_or_path"] = base_model
        self.model.config.extra["use_cache"] = True
        self.model.config.extra["torch_dtype"] = str(self.save_dtype).replace("torch.", "")
        # config.json, then the weights: their presence marks a finished model.
        whisper.save_model(self.model, folder, self.save_dtype, metadata)


def write_checkpoint(run, output, step, epoch, evaluation, base_model, snapshot):
    folder = os.path.join(output, "checkpoint-%d" % step)
    run.save(folder, base_model, snapshot)
    files.atomic_write_json(os.path.join(folder, "trainer_state.json"),
                        {"global_step": step, "epoch": float(epoch), "eval_wer": percent(evaluation.rate),
                         "eval_loss": round(evaluation.loss, 4)}, durable=False)
    checkpoints = sorted((n for n in os.listdir(output) if n.startswith("checkpoint-")),
                         key=lambda n: int(n.split("-", 1)[1]) if n.split("-", 1)[1].isdigit() else 0)
    for old in checkpoints[:-KEEP_CHECKPOINTS]:
        shutil.rmtree(os.path.join(output, old), ignore_errors=True)


def hard_words(evaluation, spelling, limit=HARD_WORDS):
    """The words most often missed, from the alignment of what was said and heard."""
    stats = {}
    for entry, heard in zip(evaluation.entries, evaluation.heard):
        missed = dict()
        for word, instead in wer.missed_words(entry["text"], heard or ""):
            missed.setdefault(word, []).append(instead)
        for word in wer.words(entry["text"]):
            seen, count, heard_list = stats.get(word, (0, 0, []))
            if missed.get(word):
                count += 1
                instead = missed[word].pop(0)
                if instead is not None and instead != word and instead not in heard_list and len(heard_list) < 3:
                    heard_list.append(instead)
            stats[word] = (seen + 1, count, heard_list)

    def as_written(word, text):
        written = spelling.get(word, word)
        return text[:1].upper() + text[1:] if written[:1].isupper() else text

    rows = [{"word": spelling.get(w, w), "seen": seen, "missed": missed,
             "heard": [as_written(w, h) for h in heard]}
            for w, (seen, missed, heard) in stats.items() if missed > 0]
    rows.sort(key=lambda r: (-r["missed"], -r["missed"] / r["seen"], r["word"]))
    return rows[:limit]


def test_rates(evaluation):
    single, several = [], []
    for entry, heard in zip(evaluation.entries, evaluation.heard):
        (single if len(wer.words(entry["text"])) == 1 else several).append((entry["text"], heard or ""))
    rates = {}
    for key, pairs in (("testwords_wer", single), ("testsentences_wer", several)):
        rate = wer.word_error_rate(pairs)
        if rate is not None:
            rates[key] = percent(rate)
    return rates


def learning_schedule(total_steps):
    warmup = max(1, min(50, total_steps // 10))

    def factor(step):
        if step < warmup:
            return (step + 1) / warmup
        return max(0.0, (total_steps - step) / max(1, total_steps - warmup))
    return factor


def train(args, manifest, output):
    """The whole training run; returns the exit code."""
    say = s.say
    end_at_once_on_terminate()
    training.configure_torch()
    try:
        entries = phone.read_manifest(manifest)
    except OSError as e:
        return s.fail("Manifest nicht lesbar: %s (%s)" % (manifest, e.strerror or e))
    listed = [e for e in entries if not phone.is_test(e)]
    train_set = readable_entries([e for e in listed if isinstance(e.get("audio_filepath"), str)
                                  and os.path.isfile(e["audio_filepath"])], say)
    test_set = readable_entries([e for e in entries if phone.is_test(e)], say)
    if len(listed) > len(train_set):
        say("⚠️ %d Aufnahmen ohne Tondatei werden ausgelassen." % (len(listed) - len(train_set)))
    if not train_set:
        return s.fail("Keine Aufnahmen zum Trainieren im Manifest – bitte zuerst mit der App Sätze aufnehmen.")

    try:
        snapshot = hub.base_model(args.base_model, say)
    except hub.HubError as e:
        say(hub.describe(e))
        return s.fail("Basismodell %s konnte nicht geladen werden." % args.base_model)
    except OSError as e:
        say("OSError: %s" % e)
        return s.fail("Basismodell %s konnte nicht geladen werden." % args.base_model)
    torch.manual_seed(SEED)
    try:
        run = Run(args, snapshot, say)
    except (OSError, ValueError, KeyError) as e:
        return s.fail("Basismodell %s ist beschädigt: %s" % (args.base_model, e))
    say("Basismodell: %s (d_model %d)" % (args.base_model, run.model.config.d_model))

    minutes = sum(e["duration"] for e in train_set) / 60.0
    say("Aufnahmen: %d zum Training, %d in der Prüfliste (%.1f Min. Sprache)" % (len(train_set), len(test_set), minutes))
    say("Aufnahmen vorbereiten: 100%%|██████████| %d/%d" % (len(entries), len(entries)))
    say("Einstellungen: %d Epochen, Batch %d, Akkumulation %d, Checkpointing %s, LoRA %s"
        % (args.epochs, args.batch_size, args.grad_accum,
           "an" if args.checkpointing else "aus", "an" if args.lora else "aus"))
    if args.lora:
        say("LoRA: r=%d, alpha=%d, Schichten q_proj und v_proj" % (LORA_RANK, LORA_ALPHA))
    per_pass = min(args.batch_size, MAX_PASS)
    if per_pass < args.batch_size:
        say("Batch %d wird in Durchgängen zu %d Aufnahmen gerechnet (Arbeitsspeicher)." % (args.batch_size, per_pass))
    evaluation_set = test_set
    if not test_set:
        say("Keine Prüfliste im Manifest – gemessen wird auf den Trainingsaufnahmen.")
        evaluation_set = train_set[:50]

    rate = args.learning_rate or DEFAULT_RATES[bool(args.lora)]
    optimiser = torch.optim.AdamW(run.trained, lr=rate)
    per_epoch = max(1, math.ceil(len(train_set) / (args.batch_size * args.grad_accum)))
    total = per_epoch * args.epochs
    schedule = torch.optim.lr_scheduler.LambdaLR(optimiser, learning_schedule(total))
    stride = max(1, total // 100)
    order = torch.Generator().manual_seed(SEED)
    started = time.monotonic()
    best, best_weights, stale, done_epochs, step, losses = None, None, 0, 0, 0, []
    lowest_loss = math.inf
    for epoch in range(1, args.epochs + 1):
        say("EPOCH %d/%d" % (epoch, args.epochs))
        run.model.train()
        shuffled = [train_set[i] for i in torch.randperm(len(train_set), generator=order).tolist()]
        epoch_losses = []
        for first in range(0, len(shuffled), args.batch_size * args.grad_accum):
            group = shuffled[first:first + args.batch_size * args.grad_accum]
            optimiser.zero_grad(set_to_none=True)
            step_loss = 0.0
            for start in range(0, len(group), per_pass):
                chunk = group[start:start + per_pass]
                features, inputs, targets = run.batch(chunk)
                loss = training.loss(run.model, features, inputs, targets) * (len(chunk) / len(group))
                loss.backward()
                step_loss += float(loss)
            torch.nn.utils.clip_grad_norm_(run.trained, 1.0)
            optimiser.step()
            schedule.step()
            step += 1
            epoch_losses.append(step_loss)
            if step % stride == 0 or step == epoch * per_epoch:
                say("PROGRESS %d/%d" % (step, total))
        losses += epoch_losses
        say(s.dict_line({"loss": round(sum(epoch_losses) / len(epoch_losses), 4),
                       "learning_rate": float("%.6g" % schedule.get_last_lr()[0]), "epoch": float(epoch)}))
        evaluated_at = time.monotonic()
        evaluation = run.evaluate(evaluation_set)
        say(s.dict_line({"eval_loss": round(evaluation.loss, 4), "eval_wer": percent(evaluation.rate),
                       "eval_runtime": round(time.monotonic() - evaluated_at, 2), "epoch": float(epoch)}))
        write_checkpoint(run, output, step, epoch, evaluation, args.base_model, snapshot)
        done_epochs = epoch
        # Training goes on while the error rate or the loss still improves; the weights
        # kept are those with the fewest errors.
        improved = best is None or evaluation.loss < lowest_loss * (1 - LOSS_PROGRESS)
        if evaluation.better_than(best):
            improved = improved or best is None or evaluation.rate < best.rate
            best, best_weights = evaluation, run.snapshot_of_trained()
        lowest_loss = min(lowest_loss, evaluation.loss)
        stale = 0 if improved else stale + 1
        if stale >= PATIENCE and epoch >= MIN_EPOCHS_BEFORE_STOP and epoch < args.epochs:
            say("Training frueh beendet: seit %d Epochen keine Verbesserung (Epoche %d von %d)."
                % (PATIENCE, epoch, args.epochs))
            break
    if step < total:
        say("PROGRESS %d/%d" % (total, total))

    run.restore(best_weights)
    run.save(output, args.base_model, snapshot)
    runtime = time.monotonic() - started
    say(s.dict_line({"train_runtime": round(runtime, 2),
                   "train_samples_per_second": round(len(train_set) * done_epochs / max(runtime, 0.01), 2),
                   "train_loss": round(sum(losses) / max(1, len(losses)), 4), "epoch": float(done_epochs)}))
    if test_set:
        say(s.dict_line(test_rates(best)))
    else:
        say("Keine Prüfliste im Manifest – die Prüfwerte entfallen.")
    say("HARDWORDS_JSON " + s.json_line({"words": hard_words(best, spellings(e["text"] for e in entries))}))
    say("Modell gespeichert: %s" % output)
    return 0


# ---------------------------------------------------------------- comparison and check

def load_recognizer(folder):
    """A recognizer for a model folder; raises OSError or ValueError."""
    return recognition.Recognizer.from_folder(folder)


def transcripts(folder, entries):
    """What the model in folder hears in each entry's recording ('' when unreadable)."""
    recognizer = load_recognizer(folder)
    heard = recognizer.transcribe([e.get("audio_filepath") or "" for e in entries],
                                  [e["text"] for e in entries], DECODE_BATCH)
    return [h or "" for h in heard]


def compare(args, manifest, max_items):
    training.configure_torch()
    end_at_once_on_terminate()
    try:
        tests = [e for e in phone.read_manifest(manifest) if phone.is_test(e)]
    except OSError as e:
        return s.fail("Manifest nicht lesbar: %s" % (e.strerror or e))
    heard = {}
    # One model at a time: the large sizes need their memory.
    for label, folder, name in (("new", args.new, args.new_name), ("old", args.old, args.old_name)):
        try:
            heard[label] = transcripts(os.path.abspath(folder), tests)
        except (OSError, ValueError) as e:
            return s.fail("Modell %s lässt sich nicht lesen: %s" % (name, getattr(e, "strerror", None) or e))

    def scores(label):
        groups = {"words": [], "sentences": [], "all": []}
        for entry, text in zip(tests, heard[label]):
            pair = (entry["text"], text)
            groups["words" if len(wer.words(entry["text"])) == 1 else "sentences"].append(pair)
            groups["all"].append(pair)
        return {kind: percent(wer.word_error_rate(pairs)) for kind, pairs in groups.items()}

    items, texts = [], set()
    for index, entry in enumerate(tests):
        if entry["text"] in texts or len(items) >= max_items:
            continue
        texts.add(entry["text"])
        new, old = heard["new"][index], heard["old"][index]
        items.append({"text": entry["text"], "old": old, "new": new,
                      "new_correct": wer.errors(entry["text"], new)[0] == 0,
                      "old_correct": wer.errors(entry["text"], old)[0] == 0})
    record = {"old_name": args.old_name, "new_name": args.new_name, "count": len(tests),
              "old": scores("old"), "new": scores("new"), "items": items}
    s.say_comparison(record)
    return 0


def check_error_rates(folder, entries):
    """The error rate in percent of the model in folder on each entry's recording; None
    when the model can't be read (after saying so)."""
    training.configure_torch()
    end_at_once_on_terminate()
    try:
        heard = transcripts(folder, entries)
    except (OSError, ValueError) as e:
        s.say("⚠️ Modell nicht lesbar (%s) – prüfe nur den Ton." % (getattr(e, "strerror", None) or e))
        return None
    rates = []
    for entry, text in zip(entries, heard):
        wrong, said = wer.errors(entry["text"], text)
        rates.append(min(100.0, 100.0 * wrong / said) if said else None)
    return rates
