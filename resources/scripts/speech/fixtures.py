"""Small stand-ins for tests and benchmarks: a tiny model with random weights laid out as
the hub cache lays out a downloaded one, with a BPE learnt from the given sentences, and
German recordings spoken by espeak-ng."""

import hashlib
import json
import os
import shutil
import subprocess
import tempfile

import torch
from torch import nn

from . import audio, model as whisper, safetensors_file, tokenizer as bpe

SPECIAL_TOKENS = (bpe.END_OF_TEXT, bpe.START_OF_TRANSCRIPT, "<|en|>", bpe.GERMAN, "<|translate|>",
                  bpe.TRANSCRIBE, "<|startoflm|>", "<|startofprev|>", "<|nospeech|>", bpe.NO_TIMESTAMPS)
TINY = {"d_model": 64, "encoder_layers": 2, "decoder_layers": 2, "encoder_attention_heads": 4,
        "decoder_attention_heads": 4, "encoder_ffn_dim": 256, "decoder_ffn_dim": 256}


def model_config(tokenizer, num_mel_bins=80, **sizes):
    """config.json for a model over tokenizer's vocabulary; sizes default to TINY."""
    fields = dict(TINY)
    fields.update(sizes)
    end = tokenizer.end_of_text
    return {
        "architectures": ["WhisperForConditionalGeneration"], "model_type": "whisper",
        "activation_function": "gelu", "num_mel_bins": num_mel_bins,
        "vocab_size": tokenizer.vocab_size, "max_source_positions": 1500, "max_target_positions": 448,
        "decoder_start_token_id": tokenizer.token_id(bpe.START_OF_TRANSCRIPT),
        "bos_token_id": end, "eos_token_id": end, "pad_token_id": end,
        "scale_embedding": False, "torch_dtype": "float32", **fields,
    }


def random_model(config, seed=0):
    """A model with small random weights, as a freshly initialised checkpoint would have."""
    generator = torch.Generator().manual_seed(seed)
    network = whisper.WhisperModel(whisper.WhisperConfig(config))
    with torch.no_grad():
        for name, module in network.named_modules():
            if isinstance(module, (nn.Linear, nn.Conv1d)):
                module.weight.normal_(0.0, 0.02, generator=generator)
                if module.bias is not None:
                    module.bias.zero_()
            elif isinstance(module, nn.Embedding) and not name.endswith("encoder.embed_positions"):
                module.weight.normal_(0.0, 0.02, generator=generator)
    return network


def write_snapshot(cache_dir, repo_id, files):
    """Lays files (name → bytes) out as the hub cache does: blobs named by their SHA-256,
    snapshots/<revision>/<name> linking to them, refs/main naming the revision."""
    base = os.path.join(cache_dir, "models--" + repo_id.replace("/", "--"))
    digests = {name: hashlib.sha256(data).hexdigest() for name, data in files.items()}
    revision = hashlib.sha1("".join(sorted(digests.values())).encode("ascii")).hexdigest()
    snapshot = os.path.join(base, "snapshots", revision)
    os.makedirs(os.path.join(base, "blobs"), exist_ok=True)
    os.makedirs(snapshot, exist_ok=True)
    os.makedirs(os.path.join(base, "refs"), exist_ok=True)
    for name, data in files.items():
        blob = os.path.join(base, "blobs", digests[name])
        with open(blob, "wb") as f:
            f.write(data)
        link = os.path.join(snapshot, name)
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(os.path.join("..", "..", "blobs", digests[name]), link)
    with open(os.path.join(base, "refs", "main"), "w", encoding="ascii") as f:
        f.write(revision)
    return snapshot


def make_tiny_model(cache_dir, sentences, repo_id="halvora-test/whisper-tiny-random", vocab_size=300,
                    seed=0, num_mel_bins=80, **sizes):
    """A random model in the hub cache with a BPE of about vocab_size symbols learnt from
    sentences. Returns its snapshot folder."""
    tokens = bpe.train_bpe(sentences, vocab_size - len(SPECIAL_TOKENS), SPECIAL_TOKENS)
    config = model_config(tokens, num_mel_bins, **sizes)
    network = random_model(config, seed)
    files = {
        "config.json": (json.dumps(config, indent=2) + "\n").encode("utf-8"),
        "tokenizer.json": json.dumps(tokens.to_json(), ensure_ascii=False, indent=2).encode("utf-8"),
        "model.safetensors": safetensors_file.dumps(network.checkpoint_tensors(), {"format": "pt"}),
    }
    return write_snapshot(cache_dir, repo_id, files)


def speak(text, path, voice="de", speed=150):
    """Writes text spoken by espeak-ng as a 16 kHz mono 16-bit WAV file."""
    for tool in ("espeak-ng", "sox"):
        if shutil.which(tool) is None:
            raise FileNotFoundError("%s ist nicht installiert" % tool)
    with tempfile.TemporaryDirectory(prefix="halvora-speak-") as scratch:
        raw = os.path.join(scratch, "raw.wav")
        subprocess.run(["espeak-ng", "-v", voice, "-s", str(speed), "-w", raw, "--", text],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        subprocess.run(["sox", raw, "-r", str(audio.SAMPLE_RATE), "-c", "1", "-b", "16", path],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return path
