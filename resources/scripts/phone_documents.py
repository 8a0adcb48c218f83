"""The phone's documents (packages and exports) and the manifest made from them
(standard library only): each usable sample becomes a 16 kHz mono WAV file and a manifest
line; whatever the phone wrote is treated as outside input."""

import base64
import hashlib
import io
import json
import os
import re
import struct
import warnings
import wave

from speech import files

TARGET_RATE = 16000
DEFAULT_CATEGORY = "trainingWord"


def read_phone_document(path):
    """The JSON object of a package or export file; raises ValueError with a German reason."""
    try:
        raw = files.read_regular_file(path)
    except OSError as e:
        raise ValueError("nicht lesbar (%s)" % (e.strerror or e))
    try:
        doc = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        raise ValueError("kein gültiges JSON – die Datei ist beschädigt oder unvollständig")
    if not isinstance(doc, dict):
        raise ValueError("kein Talvo-Dokument (oberste Ebene ist kein Objekt)")
    return doc


def deleted_ids(doc):
    value = doc.get("deletedIDs")
    if isinstance(value, list):
        return {str(v) for v in value if isinstance(v, (str, int))}
    if isinstance(value, dict):
        return set(value.keys())
    return set()


def document_samples(doc):
    """Yields (index, sample object) for each object in "samples"."""
    samples = doc.get("samples")
    if not isinstance(samples, list):
        return
    for i, sample in enumerate(samples):
        if isinstance(sample, dict):
            yield i, sample


def sample_id(sample, index, seed):
    raw = sample.get("id")
    if isinstance(raw, (str, int)) and str(raw):
        return str(raw)
    audio = sample.get("audio")
    data = audio.get("data") if isinstance(audio, dict) else None
    basis = "%s|%s|%s" % (sample.get("text"), data if isinstance(data, str) else index, seed)
    return "x" + hashlib.sha1(basis.encode("utf-8")).hexdigest()[:16]


def import_sample(sample, index, seed, audio_folder):
    """Writes the sample's audio as WAV and returns its manifest fields.

    Raises ValueError with a German reason when the sample is unusable.
    """
    text = sample.get("text")
    if not isinstance(text, str) or not text.strip():
        raise ValueError("ohne Text")
    category = sample.get("category")
    if not isinstance(category, str) or not category:
        category = DEFAULT_CATEGORY
    sid = sample_id(sample, index, seed)
    pcm = decode_sample_audio(sample.get("audio"))
    if not pcm:
        raise ValueError("leere Tonspur")
    path = os.path.join(audio_folder, safe_name(sid) + ".wav")
    files.atomic_write_bytes(path, wav_bytes(pcm), durable=False)
    entry = {"audio_filepath": os.path.abspath(path), "text": text.strip(), "category": category,
             "duration": round(len(pcm) / 2 / TARGET_RATE, 3), "id": sid}
    created = sample.get("createdAt")
    if isinstance(created, str):
        entry["createdAt"] = created
    return entry


def safe_name(raw, fallback_seed=""):
    """A file name made from phone-supplied text: never a path, never hidden."""
    text = str(raw) if raw is not None else ""
    cleaned = re.sub(r"[^A-Za-z0-9_-]", "_", text)[:64].strip("_")
    if not cleaned or cleaned != text:
        digest = hashlib.sha1((text + "|" + fallback_seed).encode("utf-8")).hexdigest()[:10]
        cleaned = (cleaned + "-" if cleaned else "s") + digest
    return cleaned


# ---------------------------------------------------------------- audio

def _to_int16_mono(frames, width, channels):
    if width == 2:
        pcm = frames
    elif width == 1:
        pcm = bytes(frames)
        pcm = b"".join(struct.pack("<h", (b - 128) << 8) for b in pcm)
    elif width in (3, 4):
        count = len(frames) // width
        out = bytearray()
        for i in range(count):
            chunk = frames[i * width:(i + 1) * width]
            value = int.from_bytes(chunk, "little", signed=True) >> (8 * (width - 2))
            out += struct.pack("<h", value)
        pcm = bytes(out)
    else:
        raise ValueError("Bittiefe %d wird nicht unterstützt" % (8 * width))
    if channels == 1:
        return pcm
    samples = memoryview(pcm).cast("h")
    mono = bytearray()
    for i in range(0, len(samples) - channels + 1, channels):
        mono += struct.pack("<h", int(sum(samples[i:i + channels]) / channels))
    return bytes(mono)


def _resample(pcm, rate):
    if rate == TARGET_RATE or not pcm:
        return pcm
    try:
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            import audioop  # fast path where the interpreter still has it
        converted, _ = audioop.ratecv(pcm, 2, 1, rate, TARGET_RATE, None)
        return converted
    except ImportError:
        pass
    src = memoryview(pcm).cast("h")
    n_out = max(1, int(len(src) * TARGET_RATE / rate))
    out = bytearray()
    step = rate / TARGET_RATE
    for i in range(n_out):
        pos = i * step
        j = int(pos)
        frac = pos - j
        a = src[min(j, len(src) - 1)]
        b = src[min(j + 1, len(src) - 1)]
        out += struct.pack("<h", int(a + (b - a) * frac))
    return bytes(out)


def decode_sample_audio(audio):
    """Turns a sample's "audio" object into 16 kHz 16-bit mono PCM bytes."""
    if not isinstance(audio, dict):
        raise ValueError("keine Tonspur")
    encoding = audio.get("encoding")
    data = audio.get("data")
    if not isinstance(data, str):
        raise ValueError("Tonspur ohne Daten")
    raw = base64.b64decode(data, validate=False)
    if encoding == "wav":
        try:
            with wave.open(io.BytesIO(raw), "rb") as w:
                channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
                frames = w.readframes(w.getnframes())
        except (wave.Error, EOFError) as e:
            raise ValueError("WAV-Daten unlesbar (%s)" % e)
    elif encoding == "pcm_s16le":
        rate = audio.get("sampleRate")
        channels = audio.get("channels", 1)
        if not isinstance(rate, int) or not isinstance(channels, int) or rate <= 0 or channels <= 0:
            raise ValueError("sampleRate/channels fehlen")
        width, frames = 2, raw[: len(raw) - len(raw) % (2 * channels)]
    else:
        raise ValueError("Tonformat %r wird nicht unterstützt" % (encoding,))
    if rate <= 0 or channels <= 0:
        raise ValueError("ungültige Tonparameter")
    return _resample(_to_int16_mono(frames, width, channels), rate)


def wav_bytes(pcm):
    """A canonical 44-byte-header WAV: 16 kHz, 16 bit, mono."""
    header = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, TARGET_RATE, TARGET_RATE * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(pcm))
    return header + pcm


# ---------------------------------------------------------------- manifest

def manifest_bytes(entries):
    return "".join(json.dumps(e, ensure_ascii=False) + "\n" for e in entries).encode("utf-8")


def read_manifest(path):
    """Returns the JSON objects of the manifest's lines; raises OSError when unreadable."""
    raw = files.read_regular_file(path)
    entries = []
    for line in raw.decode("utf-8", errors="replace").split("\n"):
        if not line.strip():
            continue
        try:
            obj = json.loads(line)
        except ValueError:
            continue
        if isinstance(obj, dict) and isinstance(obj.get("text"), str):
            entries.append(obj)
    return entries


def entry_key(entry):
    return entry.get("id") or entry.get("audio_filepath") or entry["text"]


def is_test(entry):
    return entry.get("category") == "testSet"
