"""Offline stand-in for huggingface_hub.

`snapshot_download` lays out a base-model snapshot in the hub cache layout
(models--<org>--<name>/blobs, snapshots/<revision>, refs/main) under
$HF_HUB_CACHE or $HF_HOME/hub, without any network traffic. The files are small
stand-ins that the app's training script knows how to read.
"""

import fnmatch
import hashlib
import json
import os
import struct
import tempfile

from . import errors
from .errors import LocalEntryNotFoundError, RepositoryNotFoundError

__version__ = "0.26.2"
STANDIN = True

# d_model, encoder layers, decoder layers, mel bins, vocabulary
_ARCHITECTURES = {
    "openai/whisper-tiny": (384, 4, 4, 80, 51865),
    "openai/whisper-base": (512, 6, 6, 80, 51865),
    "openai/whisper-small": (768, 12, 12, 80, 51865),
    "openai/whisper-medium": (1024, 24, 24, 80, 51865),
    "openai/whisper-large-v3": (1280, 32, 32, 128, 51866),
    "openai/whisper-large-v3-turbo": (1280, 32, 4, 128, 51866),
}


def _cache_dir(cache_dir=None):
    if cache_dir:
        return str(cache_dir)
    if os.environ.get("HF_HUB_CACHE"):
        return os.environ["HF_HUB_CACHE"]
    home = os.environ.get("HF_HOME") or os.path.join(os.path.expanduser("~"), ".cache", "huggingface")
    return os.path.join(home, "hub")


def _json(obj):
    return (json.dumps(obj, indent=2) + "\n").encode("utf-8")


def _safetensors(repo_id):
    header = {"__metadata__": {"stand-in": "base weights", "repo": repo_id}}
    payload = bytearray()
    for i in range(4):
        digest = hashlib.sha256(("%s|%d" % (repo_id, i)).encode("utf-8")).digest()
        values = [((digest[j % 32] + j) % 256 - 128) / 512.0 for j in range(64)]
        start = len(payload)
        payload += struct.pack("<64f", *values)
        header["model.layers.%d.weight" % i] = {"dtype": "F32", "shape": [64],
                                                "data_offsets": [start, len(payload)]}
    head = json.dumps(header, separators=(",", ":")).encode("utf-8")
    head += b" " * ((8 - len(head) % 8) % 8)
    return struct.pack("<Q", len(head)) + head + bytes(payload)


def _files(repo_id):
    d_model, enc, dec, mels, vocab_size = _ARCHITECTURES[repo_id]
    vocab = {"<|endoftext|>": 0, "<|startoftranscript|>": 1, "<|de|>": 2,
             "<|transcribe|>": 3, "<|notimestamps|>": 4}
    config = {"_name_or_path": repo_id, "architectures": ["WhisperForConditionalGeneration"],
              "model_type": "whisper", "d_model": d_model, "encoder_layers": enc,
              "decoder_layers": dec, "encoder_attention_heads": d_model // 64,
              "decoder_attention_heads": d_model // 64, "encoder_ffn_dim": 4 * d_model,
              "decoder_ffn_dim": 4 * d_model, "num_mel_bins": mels, "vocab_size": vocab_size,
              "max_source_positions": 1500, "max_target_positions": 448, "torch_dtype": "float32"}
    tokenizer = {"version": "1.0", "truncation": None, "padding": None,
                 "added_tokens": [{"id": i, "content": t, "special": True} for t, i in vocab.items()],
                 "normalizer": None, "pre_tokenizer": {"type": "ByteLevel", "add_prefix_space": False},
                 "model": {"type": "BPE", "vocab": vocab, "merges": []}}
    return {
        "config.json": _json(config),
        "generation_config.json": _json({"decoder_start_token_id": 1, "eos_token_id": 0,
                                         "lang_to_id": {"<|de|>": 2}, "task_to_id": {"transcribe": 3}}),
        "preprocessor_config.json": _json({"feature_extractor_type": "WhisperFeatureExtractor",
                                           "feature_size": mels, "sampling_rate": 16000, "chunk_length": 30}),
        "tokenizer.json": _json(tokenizer),
        "tokenizer_config.json": _json({"tokenizer_class": "WhisperTokenizer", "model_max_length": 448}),
        "vocab.json": _json(vocab),
        "merges.txt": b"#version: 0.2\n",
        "model.safetensors": _safetensors(repo_id),
    }


def _write(path, data):
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", dir=os.path.dirname(path))
    try:
        with os.fdopen(fd, "wb") as out:
            out.write(data)
        os.chmod(tmp, 0o644)
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def _offline():
    return os.environ.get("HF_HUB_OFFLINE", "").upper() in ("1", "ON", "YES", "TRUE")


def snapshot_download(repo_id, revision=None, cache_dir=None, allow_patterns=None,
                      ignore_patterns=None, local_files_only=False, **_ignored):
    """Returns the snapshot folder of repo_id, writing it into the cache when missing."""
    base = os.path.join(_cache_dir(cache_dir), "models--" + repo_id.replace("/", "--"))
    if isinstance(allow_patterns, str):
        allow_patterns = [allow_patterns]
    if isinstance(ignore_patterns, str):
        ignore_patterns = [ignore_patterns]
    rev = hashlib.sha1(("stand-in:" + repo_id).encode("utf-8")).hexdigest()
    snapshot = os.path.join(base, "snapshots", rev)
    if repo_id not in _ARCHITECTURES:
        raise RepositoryNotFoundError("404 Client Error. Repository Not Found: %s" % repo_id)
    wanted = [name for name in sorted(_files(repo_id))
              if (not allow_patterns or any(fnmatch.fnmatch(name, p) for p in allow_patterns))
              and not any(fnmatch.fnmatch(name, p) for p in ignore_patterns or [])]
    if all(os.path.exists(os.path.join(snapshot, name)) for name in wanted):
        return snapshot
    if local_files_only or _offline():
        raise LocalEntryNotFoundError(
            "Cannot find the requested files in the disk cache and outgoing traffic has been "
            "disabled. To enable hf.co look-ups and downloads online, set 'HF_HUB_OFFLINE=0' "
            "as environment variable.")
    files = _files(repo_id)
    os.makedirs(os.path.join(base, "blobs"), exist_ok=True)
    os.makedirs(snapshot, exist_ok=True)
    os.makedirs(os.path.join(base, "refs"), exist_ok=True)
    for name in wanted:
        data = files[name]
        blob_id = hashlib.sha256(data).hexdigest()
        blob = os.path.join(base, "blobs", blob_id)
        if not os.path.isfile(blob):
            _write(blob, data)
        link = os.path.join(snapshot, name)
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(os.path.join("..", "..", "blobs", blob_id), link)
    _write(os.path.join(base, "refs", "main"), rev.encode("ascii"))
    return snapshot


def hf_hub_download(repo_id, filename, **kwargs):
    return os.path.join(snapshot_download(repo_id, allow_patterns=[filename], **kwargs), filename)
