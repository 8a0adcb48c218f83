"""Small phone packages and exports in the documented format, made on the fly."""

import base64
import functools
import io
import json
import math
import struct
import wave

SENTENCES = [
    "Der Hund läuft über die Wiese",
    "Bitte schließ die Tür hinter dir",
    "Morgen fahren wir mit dem Zug nach Bremen",
    "Die Katze schläft auf dem warmen Ofen",
    "Ich hätte gern einen Kaffee mit Milch",
]
WORDS = ["Apfel", "Schmetterling", "Brücke", "Eichhörnchen", "Gießkanne", "Zug"]
TESTS = ["Schmetterling", "Brücke", "Der Hund läuft über die Wiese", "Ich hätte gern Tee"]


@functools.lru_cache(maxsize=None)
def tone(seconds=0.6, rate=16000, channels=1, amplitude=8000, freq=220.0, width=2):
    """A sine tone; an amplitude above full scale is clipped, as an overdriven microphone does."""
    frames = bytearray()
    for i in range(int(seconds * rate)):
        value = int(amplitude * math.sin(2 * math.pi * freq * i / rate))
        value = max(-32768, min(32767, value))
        for _ in range(channels):
            if width == 2:
                frames += struct.pack("<h", value)
            else:
                frames += struct.pack("<B", (value >> 8) + 128)
    return bytes(frames)


@functools.lru_cache(maxsize=None)
def wav_file(seconds=0.6, rate=16000, channels=1, amplitude=8000, width=2):
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(tone(seconds, rate, channels, amplitude, width=width))
    return buffer.getvalue()


def wav_audio(**kw):
    return {"encoding": "wav", "data": base64.b64encode(wav_file(**kw)).decode("ascii")}


def pcm_audio(seconds=0.6, rate=48000, channels=2, amplitude=8000):
    data = tone(seconds, rate, channels, amplitude)
    return {"encoding": "pcm_s16le", "sampleRate": rate, "channels": channels,
            "data": base64.b64encode(data).decode("ascii")}


def sample(sid, text, category, audio=None):
    return {"id": sid, "text": text, "category": category,
            "createdAt": "2024-05-01T18:30:00Z", "audio": audio or wav_audio()}


def package(prefix="p", repeats=1, tests=True, complete=False, deleted=None, extra=None):
    """A package document: sentences and words `repeats` times, plus the test list."""
    samples = []
    for r in range(repeats):
        for i, text in enumerate(SENTENCES):
            samples.append(sample("%s-s%d-%d" % (prefix, i, r), text, "trainingSentence",
                                  pcm_audio() if i % 2 else None))
        for i, text in enumerate(WORDS):
            samples.append(sample("%s-w%d-%d" % (prefix, i, r), text, "trainingWord"))
    if tests:
        for i, text in enumerate(TESTS):
            samples.append(sample("%s-t%d" % (prefix, i), text, "testSet"))
    samples.extend(extra or [])
    doc = {"format": "talvo-training", "version": 1, "complete": complete,
           "device": {"id": "AB12", "memoryMB": 6144, "model": "iPhone15,2"},
           "samples": samples}
    if deleted is not None:
        doc["deletedIDs"] = deleted
    return doc


def write_document(path, doc):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False)
    return path
