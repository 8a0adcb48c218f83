"""The audio front end against the log-mel spectrogram computed here from its definition."""

import math
import struct
import unittest
import wave

import numpy as np
import torch

from speech_support import ScriptTestCase
from speech import audio


def write_wav(path, samples, rate=16000, channels=1, width=2):
    with wave.open(path, "wb") as w:
        w.setnchannels(channels)
        w.setsampwidth(width)
        w.setframerate(rate)
        w.writeframes(bytes(samples) if width == 1 else struct.pack("<%dh" % len(samples), *samples))
    return path


def slaney_mel(hz):
    return 3.0 * hz / 200.0 if hz < 1000.0 else 15.0 + 27.0 * math.log(hz / 1000.0) / math.log(6.4)


def slaney_hz(mel):
    return 200.0 * mel / 3.0 if mel < 15.0 else 1000.0 * 6.4 ** ((mel - 15.0) / 27.0)


def filter_bank(n_mels):
    """Triangles between neighbouring mel points, each scaled to area one in Hz/2."""
    top = slaney_mel(8000.0)
    points = [slaney_hz(top * i / (n_mels + 1)) for i in range(n_mels + 2)]
    bank = np.zeros((n_mels, 201))
    for m in range(n_mels):
        low, mid, high = points[m:m + 3]
        for k in range(201):
            f = k * 8000.0 / 200
            if low < f <= mid:
                bank[m, k] = (f - low) / (mid - low)
            elif mid < f < high:
                bank[m, k] = (high - f) / (high - mid)
        bank[m] *= 2.0 / (high - low)
    return bank


def reference_log_mel(samples, n_mels):
    """Directly from the definition: a 30 s window, reflected by 200 samples at each end,
    a periodic Hann window every 160 samples, a plain DFT, mel sums, log10 kept within
    8 decades of the peak, then (x + 4) / 4. The last frame is dropped."""
    x = np.zeros(480000)
    x[:min(len(samples), 480000)] = samples[:480000]
    padded = np.concatenate([x[200:0:-1], x, x[-2:-202:-1]])
    hann = 0.5 - 0.5 * np.cos(2 * np.pi * np.arange(400) / 400)
    frames = np.stack([padded[i * 160:i * 160 + 400] * hann for i in range(3000)])
    k, n = np.arange(201)[:, None], np.arange(400)[None, :]
    dft = np.exp(-2j * np.pi * k * n / 400)
    power = np.abs(frames @ dft.T) ** 2
    mel = filter_bank(n_mels) @ power.T
    logs = np.log10(np.maximum(mel, 1e-10))
    logs = np.maximum(logs, logs.max() - 8.0)
    return (logs + 4.0) / 4.0


def test_signal(seconds=2.0):
    t = np.arange(int(16000 * seconds)) / 16000.0
    rng = np.random.default_rng(7)
    return (0.3 * np.sin(2 * np.pi * 440 * t) + 0.2 * np.sin(2 * np.pi * 3100 * t) * (t > 0.5)
            + 0.01 * rng.standard_normal(len(t))).astype(np.float32)


class AudioFeatures(ScriptTestCase):
    def test_log_mel_matches_the_definition_for_80_and_128_bins(self):
        samples = test_signal()
        for n_mels in (80, 128):
            with self.subTest(n_mels=n_mels):
                bank = audio.mel_filters(n_mels).numpy()
                self.assertEqual(bank.shape, (n_mels, 201))
                np.testing.assert_allclose(bank, filter_bank(n_mels), rtol=1e-5, atol=1e-9)
                ours = audio.log_mel(samples, n_mels).numpy()
                self.assertEqual(ours.shape, (n_mels, 3000))
                np.testing.assert_allclose(ours, reference_log_mel(samples, n_mels), atol=2e-4)

    def test_the_window_is_30_s_whatever_the_length(self):
        long = np.tile(test_signal(1.0), 31)
        self.assertTrue(torch.equal(audio.log_mel(long), audio.log_mel(long[:480000])))
        short = test_signal(0.5)
        padded = np.concatenate([short, np.zeros(16000, dtype=np.float32)])
        self.assertTrue(torch.equal(audio.log_mel(short), audio.log_mel(padded)))
        batch = audio.log_mel(np.stack([short, -short]))
        self.assertEqual(tuple(batch.shape), (2, 80, 3000))
        self.assertTrue(torch.allclose(batch[0], audio.log_mel(short), atol=1e-6))

    def test_a_tone_lights_the_band_around_its_frequency(self):
        t = np.arange(16000) / 16000.0
        for hz in (300.0, 1000.0, 5000.0):
            with self.subTest(hz=hz):
                features = audio.log_mel(np.sin(2 * np.pi * hz * t).astype(np.float32))
                loudest = int(features[:, 20:80].mean(dim=1).argmax())
                centres = [slaney_hz(slaney_mel(8000.0) * (m + 1) / 81) for m in range(80)]
                self.assertLessEqual(abs(centres[loudest] - hz), max(centres[loudest] - centres[loudest - 1],
                                                                     centres[loudest + 1] - centres[loudest]))

    def test_reads_16_khz_mono_16_bit_wav_and_refuses_other_formats(self):
        path = write_wav(self.path("ok.wav"), [0, 16384, -32768, 32767])
        self.assertEqual(audio.read_wav(path).tolist(), [0.0, 0.5, -1.0, 32767 / 32768])
        cases = [
            ("stereo", write_wav(self.path("stereo.wav"), [0] * 8, channels=2), "2 Kanäle"),
            ("8 bit", write_wav(self.path("8bit.wav"), [128] * 8, width=1), "8 Bit"),
            ("44.1 kHz", write_wav(self.path("cd.wav"), [0] * 8, rate=44100), "44100 Hz"),
        ]
        with open(self.path("text.wav"), "wb") as f:
            f.write(b"RIFF but not really")
        cases.append(("not a WAV", self.path("text.wav"), "keine lesbare WAV-Datei"))
        for label, path, words in cases:
            with self.subTest(label):
                with self.assertRaises(ValueError) as raised:
                    audio.read_wav(path)
                self.assertIn(words, str(raised.exception))


if __name__ == "__main__":
    unittest.main()
