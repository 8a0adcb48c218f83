"""The audio front end: 16 kHz mono 16-bit WAV files, and the log-mel spectrogram of a
30-second window the model family was trained on (400-point FFT every 10 ms, Slaney mel
filters, log10 clamped to 8 decades below the peak, scaled to about [-1, 1])."""

import functools
import math
import wave

import numpy as np
import torch

SAMPLE_RATE = 16000
N_FFT = 400
HOP_LENGTH = 160
WINDOW_SECONDS = 30
WINDOW_SAMPLES = WINDOW_SECONDS * SAMPLE_RATE
WINDOW_FRAMES = WINDOW_SAMPLES // HOP_LENGTH


def read_wav(path):
    """The samples of a 16 kHz mono 16-bit WAV file as float32 in [-1, 1)."""
    try:
        with wave.open(str(path), "rb") as w:
            channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
            frames = w.readframes(w.getnframes())
    except (wave.Error, EOFError) as e:
        raise ValueError("%s ist keine lesbare WAV-Datei (%s)" % (path, e)) from None
    if (channels, width, rate) != (1, 2, SAMPLE_RATE):
        raise ValueError("%s ist kein 16-kHz-Mono-WAV mit 16 Bit (%d Kanäle, %d Bit, %d Hz)"
                         % (path, channels, 8 * width, rate))
    pcm = np.frombuffer(frames[:len(frames) // 2 * 2], dtype="<i2")
    return pcm.astype(np.float32) / 32768.0


# Slaney's mel scale: linear up to 1 kHz, logarithmic above.
_LINEAR_HZ_PER_MEL = 200.0 / 3.0
_BREAK_HZ = 1000.0
_BREAK_MEL = _BREAK_HZ / _LINEAR_HZ_PER_MEL
_LOG_STEP = math.log(6.4) / 27.0


def hz_to_mel(hz):
    hz = np.asarray(hz, dtype=np.float64)
    log_part = _BREAK_MEL + np.log(np.maximum(hz, _BREAK_HZ) / _BREAK_HZ) / _LOG_STEP
    return np.where(hz >= _BREAK_HZ, log_part, hz / _LINEAR_HZ_PER_MEL)


def mel_to_hz(mel):
    mel = np.asarray(mel, dtype=np.float64)
    log_part = _BREAK_HZ * np.exp(_LOG_STEP * (np.maximum(mel, _BREAK_MEL) - _BREAK_MEL))
    return np.where(mel >= _BREAK_MEL, log_part, mel * _LINEAR_HZ_PER_MEL)


@functools.lru_cache(maxsize=None)
def _filters(n_mels, n_fft, sample_rate):
    bins = np.linspace(0.0, sample_rate / 2.0, n_fft // 2 + 1)
    edges = mel_to_hz(np.linspace(hz_to_mel(0.0), hz_to_mel(sample_rate / 2.0), n_mels + 2))
    lower, centre, upper = edges[:-2, None], edges[1:-1, None], edges[2:, None]
    rising = (bins[None, :] - lower) / (centre - lower)
    falling = (upper - bins[None, :]) / (upper - centre)
    weights = np.maximum(0.0, np.minimum(rising, falling))
    # Each triangle is scaled to the same area, so wide high bands do not dominate.
    weights *= 2.0 / (upper - lower)
    return torch.from_numpy(weights.astype(np.float32))


def mel_filters(n_mels, n_fft=N_FFT, sample_rate=SAMPLE_RATE):
    """The (n_mels, n_fft // 2 + 1) triangular filter bank."""
    return _filters(int(n_mels), int(n_fft), int(sample_rate)).clone()


def pad_or_trim(samples, length=WINDOW_SAMPLES):
    """Samples cut or zero-padded at the end to exactly length along the last axis."""
    samples = torch.as_tensor(samples, dtype=torch.float32)
    have = samples.shape[-1]
    if have > length:
        return samples[..., :length]
    if have < length:
        return torch.nn.functional.pad(samples, (0, length - have))
    return samples


def log_mel(samples, n_mels=80, frames=WINDOW_FRAMES):
    """The (n_mels, frames) features of one window, or (batch, n_mels, frames) for a batch
    of sample rows. The published models all take 3000 frames (30 s); a model whose config
    names fewer positions takes a shorter window."""
    audio = pad_or_trim(samples, frames * HOP_LENGTH)
    spectrum = torch.stft(audio, N_FFT, HOP_LENGTH, window=torch.hann_window(N_FFT),
                          center=True, pad_mode="reflect", return_complex=True)
    power = spectrum[..., :-1].abs() ** 2
    mel = _filters(int(n_mels), N_FFT, SAMPLE_RATE) @ power
    logs = torch.clamp(mel, min=1e-10).log10()
    logs = torch.maximum(logs, logs.amax(dim=(-2, -1), keepdim=True) - 8.0)
    return (logs + 4.0) / 4.0
