"""What a training run needs around the model: torch set up safely, batches of features
and token sequences, and the loss on the transcript tokens."""

import ctypes

import torch
import torch.nn.functional as F

from . import audio

IGNORED = -100


def configure_torch(threads=None):
    """Call once before any work with the model, training or not."""
    # oneDNN in the system's torch 1.13 returns wrong Conv1d weight gradients when the
    # incoming gradient is not contiguous, as after the encoder's transpose.
    torch.backends.mkldnn.enabled = False
    if threads:
        torch.set_num_threads(int(threads))
    # OpenBLAS starts a thread per core of its own besides torch's; on a busy machine its
    # spinning threads make small matrix products many times slower.
    for name in ("libopenblas.so.0", "libblas.so.3"):
        try:
            ctypes.CDLL(name).openblas_set_num_threads(torch.get_num_threads())
            break
        except (OSError, AttributeError):
            continue


def feature_batch(recordings, config):
    """(batch, mel bins, frames) features of a list of sample arrays, for the window of
    the model with this config."""
    return torch.stack([audio.log_mel(samples, config.num_mel_bins, config.input_frames)
                        for samples in recordings])


def token_batch(tokenizer, texts):
    """Decoder inputs and targets: the transcription prompt and the text's tokens in, the
    text's tokens and the end of text out. Only the text and its end count in the loss;
    shorter rows are padded after their end, which the causal mask keeps out of sight."""
    prompt = tokenizer.transcription_prompt()
    end = tokenizer.end_of_text
    rows = [tokenizer.encode(text) for text in texts]
    length = len(prompt) + max(len(r) for r in rows)
    inputs = torch.full((len(rows), length), end, dtype=torch.long)
    targets = torch.full((len(rows), length), IGNORED, dtype=torch.long)
    for n, row in enumerate(rows):
        sequence = prompt + row
        inputs[n, :len(sequence)] = torch.tensor(sequence)
        targets[n, len(prompt) - 1:len(sequence)] = torch.tensor(row + [end])
    return inputs, targets


def loss(model, features, inputs, targets):
    logits = model(features, inputs)
    return F.cross_entropy(logits.transpose(1, 2), targets, ignore_index=IGNORED)
