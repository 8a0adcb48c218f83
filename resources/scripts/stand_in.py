"""The stand-in simulation of the training scripts (standard library only).

Where the interpreter's torch is the app's stand-in (script_support.uses_stand_in), the
scripts simulate the numeric work: they read the real inputs, write the real outputs and
speak the output-line protocol, but their "recognition" is a deterministic function of the
recordings, so a run can be repeated exactly. Everywhere else speech_runs does the work.
"""

import hashlib
import json
import math
import os
import struct
import tempfile
import wave

from phone_documents import TARGET_RATE
from script_support import say
from speech import files, hub
from speech.words import words


def step_delay():
    """Pause between progress lines, so a run looks alive without taking long."""
    try:
        return max(0.0, float(os.environ.get("HALVORA_STANDIN_DELAY", "0.02")))
    except ValueError:
        return 0.02


def unit(*parts):
    """A stable number in [0, 1) for the given parts."""
    digest = hashlib.sha256("\x1f".join(str(p) for p in parts).encode("utf-8")).digest()
    return int.from_bytes(digest[:8], "big") / 2.0 ** 64


def audio_stats(path):
    """(seconds, rms, clipped share) of a 16-bit WAV, or None when unreadable."""
    try:
        with wave.open(path, "rb") as w:
            if w.getsampwidth() != 2:
                return None
            rate, channels = w.getframerate(), w.getnchannels()
            frames = w.readframes(w.getnframes())
    except (OSError, wave.Error, EOFError):
        return None
    samples = memoryview(frames[: len(frames) - len(frames) % 2]).cast("h")
    count = len(samples)
    if count == 0 or rate <= 0:
        return (0.0, 0.0, 0.0)
    rms = math.sqrt(sum(s * s for s in samples) / count)
    clipped = sum(1 for s in samples if s >= 32700 or s <= -32700) / count
    return (count / channels / rate, rms, clipped)


# ---------------------------------------------------------------- model sizes and hub cache

# d_model, encoder layers, decoder layers, mel bins, vocabulary
ARCHITECTURES = {
    "openai/whisper-tiny": (384, 4, 4, 80, 51865),
    "openai/whisper-base": (512, 6, 6, 80, 51865),
    "openai/whisper-small": (768, 12, 12, 80, 51865),
    "openai/whisper-medium": (1024, 24, 24, 80, 51865),
    "openai/whisper-large-v3": (1280, 32, 32, 128, 51866),
    "openai/whisper-large-v3-turbo": (1280, 32, 4, 128, 51866),
}

# How much better a larger model hears from the start (1.0 = base).
SIZE_FACTORS = {384: 1.25, 512: 1.0, 768: 0.8, 1024: 0.7, 1280: 0.6}


def whisper_config(repo_id):
    d_model, enc, dec, mels, vocab = ARCHITECTURES[repo_id]
    heads = d_model // 64
    return {
        "_name_or_path": repo_id,
        "architectures": ["WhisperForConditionalGeneration"],
        "model_type": "whisper",
        "d_model": d_model,
        "encoder_layers": enc,
        "decoder_layers": dec,
        "encoder_attention_heads": heads,
        "decoder_attention_heads": heads,
        "encoder_ffn_dim": 4 * d_model,
        "decoder_ffn_dim": 4 * d_model,
        "num_mel_bins": mels,
        "vocab_size": vocab,
        "max_source_positions": 1500,
        "max_target_positions": 448,
        "torch_dtype": "float32",
    }


def estimated_parameters(config):
    d = int(config.get("d_model", 512))
    enc = int(config.get("encoder_layers", 6))
    dec = int(config.get("decoder_layers", 6))
    vocab = int(config.get("vocab_size", 51865))
    return d * d * (12 * enc + 16 * dec) + vocab * d


def repo_folder(repo_id):
    return os.path.join(hub.cache_dir(), "models--" + repo_id.replace("/", "--"))


def find_snapshot(repo_id):
    """A cached snapshot folder holding config.json and model.safetensors, or None."""
    base = repo_folder(repo_id)
    snapshots = os.path.join(base, "snapshots")
    preferred = None
    try:
        with open(os.path.join(base, "refs", "main"), encoding="utf-8") as f:
            preferred = f.read().strip()
    except OSError:
        pass
    try:
        names = sorted(os.listdir(snapshots))
    except OSError:
        return None
    if preferred in names:
        names.remove(preferred)
        names.insert(0, preferred)
    for name in names:
        folder = os.path.join(snapshots, name)
        if os.path.isfile(os.path.join(folder, "model.safetensors")) and \
                os.path.isfile(os.path.join(folder, "config.json")):
            return folder
    return None


def base_snapshot_files(repo_id):
    """The files a base-model snapshot holds, name → bytes."""
    config = whisper_config(repo_id)
    vocab = {"<|endoftext|>": 0, "<|startoftranscript|>": 1, "<|de|>": 2,
             "<|transcribe|>": 3, "<|notimestamps|>": 4}
    tokenizer = {
        "version": "1.0", "truncation": None, "padding": None,
        "added_tokens": [{"id": i, "content": t, "special": True} for t, i in vocab.items()],
        "normalizer": None,
        "pre_tokenizer": {"type": "ByteLevel", "add_prefix_space": False},
        "model": {"type": "BPE", "vocab": vocab, "merges": []},
    }
    files = {
        "config.json": config,
        "generation_config.json": {"decoder_start_token_id": 1, "eos_token_id": 0,
                                   "lang_to_id": {"<|de|>": 2}, "task_to_id": {"transcribe": 3}},
        "preprocessor_config.json": {"feature_extractor_type": "WhisperFeatureExtractor",
                                     "feature_size": config["num_mel_bins"],
                                     "sampling_rate": TARGET_RATE, "chunk_length": 30},
        "tokenizer.json": tokenizer,
        "tokenizer_config.json": {"tokenizer_class": "WhisperTokenizer", "model_max_length": 448},
        "vocab.json": vocab,
    }
    out = {name: (json.dumps(obj, indent=2) + "\n").encode("utf-8") for name, obj in files.items()}
    out["merges.txt"] = b"#version: 0.2\n"
    out["model.safetensors"] = safetensors_bytes(
        {"stand-in": "base weights", "repo": repo_id},
        seed=repo_id, tensor_count=4)
    return out


def write_snapshot(repo_id, allow=None):
    """Lays out a snapshot the way the hub cache does: blobs, snapshots/<rev>, refs/main."""
    import fnmatch
    base = repo_folder(repo_id)
    revision = hashlib.sha1(("stand-in:" + repo_id).encode("utf-8")).hexdigest()
    snapshot = os.path.join(base, "snapshots", revision)
    os.makedirs(os.path.join(base, "blobs"), exist_ok=True)
    os.makedirs(snapshot, exist_ok=True)
    for name, data in sorted(base_snapshot_files(repo_id).items()):
        if allow and not any(fnmatch.fnmatch(name, pattern) for pattern in allow):
            continue
        blob_id = hashlib.sha256(data).hexdigest()
        blob = os.path.join(base, "blobs", blob_id)
        if not os.path.isfile(blob):
            files.atomic_write_bytes(blob, data)
        link = os.path.join(snapshot, name)
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(os.path.join("..", "..", "blobs", blob_id), link)
    os.makedirs(os.path.join(base, "refs"), exist_ok=True)
    files.atomic_write_bytes(os.path.join(base, "refs", "main"), revision.encode("ascii"))
    return snapshot


def simulated_offline():
    return os.environ.get("HALVORA_STANDIN_OFFLINE", "") not in ("", "0")


def fetch_base_model(repo_id):
    """Cached snapshot of the base model, fetched into the cache when missing.

    Returns the snapshot folder, or None after printing the failure the way the hub
    client would report it.
    """
    snapshot = find_snapshot(repo_id)
    if snapshot:
        return snapshot
    if repo_id not in ARCHITECTURES:
        say("huggingface_hub.errors.RepositoryNotFoundError: 404 Client Error. "
            "Repository Not Found for url: https://huggingface.co/api/models/%s" % repo_id)
        return None
    say("Basismodell %s ist noch nicht im Zwischenspeicher – lade es vom Hugging Face Hub …" % repo_id)
    if hub.offline():
        say("huggingface_hub.errors.LocalEntryNotFoundError: Cannot find the requested files in the "
            "disk cache and outgoing traffic has been disabled. To enable hf.co look-ups and "
            "downloads online, set 'HF_HUB_OFFLINE=0' as environment variable.")
        return None
    if simulated_offline():
        say("requests.exceptions.ConnectionError: (MaxRetryError(\"HTTPSConnectionPool("
            "host='huggingface.co', port=443): Max retries exceeded with url: /api/models/%s/"
            "revision/main (Caused by NameResolutionError(\"<urllib3.connection.HTTPSConnection>: "
            "Failed to resolve 'huggingface.co' ([Errno 8] nodename nor servname provided, or not "
            "known)\"))\"))" % repo_id)
        return None
    return write_snapshot(repo_id)


# ---------------------------------------------------------------- weights files

def safetensors_bytes(metadata, seed, tensor_count=4, floats_per_tensor=64):
    """A valid safetensors file with small float32 tensors derived from seed."""
    header = {"__metadata__": {k: str(v) for k, v in metadata.items()}}
    payload = bytearray()
    for i in range(tensor_count):
        digest = hashlib.sha256(("%s|%d" % (seed, i)).encode("utf-8")).digest()
        values = [((digest[j % 32] + j) % 256 - 128) / 512.0 for j in range(floats_per_tensor)]
        start = len(payload)
        payload += struct.pack("<%df" % floats_per_tensor, *values)
        header["model.layers.%d.weight" % i] = {
            "dtype": "F32", "shape": [floats_per_tensor], "data_offsets": [start, len(payload)]}
    head = json.dumps(header, separators=(",", ":")).encode("utf-8")
    head += b" " * ((8 - len(head) % 8) % 8)
    return struct.pack("<Q", len(head)) + head + bytes(payload)


def safetensors_metadata(path):
    """The __metadata__ of a safetensors file; raises ValueError or OSError."""
    with open(path, "rb") as f:
        size_bytes = f.read(8)
        if len(size_bytes) != 8:
            raise ValueError("zu kurz")
        (size,) = struct.unpack("<Q", size_bytes)
        if size > 100 * 1024 * 1024:
            raise ValueError("Kopf zu groß")
        head = f.read(size)
    if len(head) != size:
        raise ValueError("Kopf abgeschnitten")
    header = json.loads(head.decode("utf-8"))
    meta = header.get("__metadata__", {}) if isinstance(header, dict) else {}
    if not isinstance(meta, dict):
        raise ValueError("kein Metadatenblock")
    return meta


# ---------------------------------------------------------------- the recognition stand-in

FLOOR = 0.015


class Profile:
    """What a trained model "knows": how often it heard each word, and its size."""

    def __init__(self, size_factor, recordings, counts, epoch_factor=1.0):
        self.size_factor = size_factor
        self.recordings = recordings
        self.counts = counts
        self.epoch_factor = epoch_factor

    @classmethod
    def from_training(cls, entries, size_factor):
        counts = {}
        for entry in entries:
            for w in words(entry["text"]):
                counts[w] = counts.get(w, 0) + 1
        return cls(size_factor, len(entries), counts)

    def miss_probability(self, word, epoch_factor=None):
        factor = self.epoch_factor if epoch_factor is None else epoch_factor
        seen = self.counts.get(word, 0)
        p = FLOOR + self.size_factor * (0.25 / (1.0 + self.recordings / 250.0)
                                        + 0.35 / (1.0 + 1.5 * seen))
        return min(0.95, p * factor)

    def recognise(self, key, text, epoch_factor=None):
        """(hypothesis words, list of (word, heard or None)) for one recording."""
        result = []
        for i, w in enumerate(words(text)):
            missed = unit("miss", key, i, w) < self.miss_probability(w, epoch_factor)
            result.append((w, mishear(w, unit("heard", key, i, w)) if missed else None))
        return result

    def to_json(self):
        return json.dumps({"sizeFactor": self.size_factor, "recordings": self.recordings,
                           "epochFactor": self.epoch_factor, "counts": self.counts},
                          ensure_ascii=False, sort_keys=True, separators=(",", ":"))

    @classmethod
    def from_json(cls, text):
        obj = json.loads(text)
        counts = obj["counts"]
        if not isinstance(counts, dict):
            raise ValueError("counts")
        return cls(float(obj["sizeFactor"]), int(obj["recordings"]),
                   {str(k): int(v) for k, v in counts.items()}, float(obj.get("epochFactor", 1.0)))


def load_profile(model_folder):
    """The profile a trained model folder carries in its weights file."""
    meta = safetensors_metadata(os.path.join(model_folder, "model.safetensors"))
    if "halvora_profile" not in meta:
        raise ValueError("kein trainiertes Modell")
    return Profile.from_json(meta["halvora_profile"])


_UMLAUTS = {"ä": "a", "ö": "o", "ü": "u", "ß": "s"}


def mishear(word, u):
    """A plausible wrong hearing of a word, chosen by u in [0, 1)."""
    options = []
    for umlaut, plain in _UMLAUTS.items():
        if umlaut in word:
            options.append(word.replace(umlaut, plain, 1))
    if len(word) > 3 and word[-1] in "entr":
        options.append(word[:-1])
    for i in range(1, len(word)):
        if word[i] == word[i - 1] and word[i] not in "aeiouäöü":
            options.append(word[:i] + word[i + 1:])
            break
    if "ie" in word:
        options.append(word.replace("ie", "ei", 1))
    elif "ei" in word:
        options.append(word.replace("ei", "ie", 1))
    if len(word) > 8:
        options.append(word[: len(word) // 2] + " " + word[len(word) // 2:])
    options.append(word + "e" if not word.endswith("e") else word[:-1] + "en")
    options = [o for o in options if o and o != word]
    return options[int(u * len(options)) % len(options)] if options else word + "?"


def error_rate(results):
    """Word error rate in percent over a list of recognise() results."""
    total = sum(len(r) for r in results)
    missed = sum(1 for r in results for _, heard in r if heard is not None)
    return 100.0 * missed / total if total else None


def hypothesis_text(result):
    return " ".join(heard if heard is not None else w for w, heard in result)


# ---------------------------------------------------------------- Core ML folders

BUNDLES = ("AudioEncoder", "TextDecoder", "MelSpectrogram")


def read_trained_model(folder):
    """(config, weights digest) of a trained model folder; raises ValueError in German."""
    weights = os.path.join(folder, "model.safetensors")
    config_path = os.path.join(folder, "config.json")
    if not os.path.isfile(weights):
        raise ValueError("kein trainiertes Modell in %s (model.safetensors fehlt)" % folder)
    try:
        with open(config_path, encoding="utf-8") as f:
            config = json.load(f)
        with open(weights, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
    except (OSError, ValueError) as e:
        raise ValueError("Modell in %s nicht lesbar: %s" % (folder, e))
    if not isinstance(config, dict):
        raise ValueError("config.json in %s ist kein Objekt" % folder)
    return config, digest


def _bundle_files(part, config, digest, bits):
    d_model = int(config.get("d_model", 512))
    precision = "palettized %d bit" % bits if bits else "float16"
    metadata = [{
        "shortDescription": "Whisper %s (%s)" % (part, precision),
        "specificationVersion": 8,
        "storagePrecision": "Mixed (Float16, Palettized (%d bits))" % bits if bits else "Float16",
        "userDefinedMetadata": {"d_model": str(d_model), "num_mel_bins": str(config.get("num_mel_bins", 80)),
                                "source_weights_sha256": digest},
        "generatedClassName": part,
        "modelType": {"name": "MLModelType_mlProgram"},
    }]
    program = ("program(1.0)\n[buildInfo = dict<tensor<string, []>, tensor<string, []>>"
               "({{\"coremltools-version\", \"8.0\"}})]\n{\n    func main(%s) {\n        // d_model %d\n    }\n}\n"
               % ("tensor<fp16, [1, %d, 1, 3000]> melspectrogram_features" % config.get("num_mel_bins", 80)
                  if part == "AudioEncoder" else "tensor<fp16, [480000]> audio" if part == "MelSpectrogram"
                  else "tensor<int32, [1]> input_ids", d_model))
    weight_size = 4096 * max(1, d_model // 128) * (bits or 16) // 16
    seed = hashlib.sha256(("%s|%s|%s" % (digest, part, bits)).encode("ascii")).digest()
    weights = (seed * (weight_size // len(seed) + 1))[:weight_size]
    return {
        "coremldata.bin": b"mlmodelc\0" + struct.pack("<III", 8, bits or 16, d_model),
        "metadata.json": (json.dumps(metadata, indent=2) + "\n").encode("utf-8"),
        "model.mil": program.encode("utf-8"),
        os.path.join("weights", "weight.bin"): weights,
        os.path.join("analytics", "coremldata.bin"): b"analytics\0" + digest[:16].encode("ascii"),
    }


def write_coreml_folder(config, digest, target, bits=None, log=say):
    """Writes <target> with the three compiled bundles; replaced as a whole."""
    parent = os.path.dirname(os.path.abspath(target))
    os.makedirs(parent, exist_ok=True)
    staging = tempfile.mkdtemp(prefix=".tmp-coreml-", dir=parent)
    try:
        files.chmod_like_mkdir(staging)
        for part in BUNDLES:
            log("Wandle %s um%s …" % (part, " (%d Bit)" % bits if bits else ""))
            bundle = os.path.join(staging, part + ".mlmodelc")
            for name, data in _bundle_files(part, config, digest, bits).items():
                path = os.path.join(bundle, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "wb") as f:
                    f.write(data)
            log("Running MIL backend_mlprogram pipeline: 100%%|██████████| 12/12 [%s]" % part)
        if os.path.lexists(target):
            import shutil
            shutil.rmtree(target, ignore_errors=True)
        os.replace(staging, target)
    except BaseException:
        import shutil
        shutil.rmtree(staging, ignore_errors=True)
        raise
    return target
