"""Transcribing recordings with a model folder (config.json, tokenizer.json and
model.safetensors), in batches, German, without timestamps."""

import os

import torch

from . import audio, model as whisper, tokenizer as bpe

# A hypothesis this many times longer than the text said is wrong whatever follows; the
# cap keeps an untrained model from decoding to the end of its positions.
LENGTH_FACTOR = 2
LENGTH_SLACK = 8


class Recognizer:
    def __init__(self, network, tokens):
        self.model = network
        self.tokens = tokens
        self.prompt = tokens.transcription_prompt()
        # Special and timestamp tokens never belong in a transcript.
        self.suppress = set(tokens.added.values())

    @classmethod
    def from_folder(cls, folder):
        """Raises OSError or ValueError (German) when the folder holds no usable model."""
        tokens = bpe.Tokenizer.from_file(os.path.join(folder, "tokenizer.json"))
        network = whisper.load_model(folder)
        if tokens.vocab_size > network.config.vocab_size:
            raise ValueError("tokenizer.json kennt %d Tokens, das Modell nur %d"
                             % (tokens.vocab_size, network.config.vocab_size))
        return cls(network.eval(), tokens)

    def features(self, samples):
        return torch.stack([audio.log_mel(s, self.model.config.num_mel_bins, self.model.config.input_frames)
                            for s in samples])

    def token_limit(self, texts):
        if not texts or any(t is None for t in texts):
            return None
        longest = max(len(self.tokens.encode(t)) for t in texts)
        return LENGTH_FACTOR * longest + LENGTH_SLACK

    def transcribe_features(self, features, references=None):
        """Texts heard in a batch of feature windows; references (the texts said) bound
        the length."""
        self.model.eval()
        found = whisper.greedy_decode(self.model, features, self.prompt, self.tokens.end_of_text,
                                      max_tokens=self.token_limit(references), suppress=self.suppress)
        return [self.tokens.decode(ids).strip() for ids in found]

    def transcribe_samples(self, samples, references=None):
        """Texts heard in sample arrays."""
        return self.transcribe_features(self.features(samples), references) if samples else []

    def transcribe(self, paths, references=None, batch_size=8, on_batch=None):
        """Texts heard in WAV files; an unreadable file gives None."""
        out = []
        references = list(references) if references is not None else [None] * len(paths)
        for start in range(0, len(paths), batch_size):
            chunk = list(range(start, min(start + batch_size, len(paths))))
            samples, readable = [], []
            for index in chunk:
                try:
                    samples.append(audio.read_wav(paths[index]))
                    readable.append(index)
                except (OSError, ValueError):
                    pass
            texts = dict(zip(readable, self.transcribe_samples(samples, [references[i] for i in readable])))
            out.extend(texts.get(index) for index in chunk)
            if on_batch:
                on_batch(len(out), len(paths))
        return out
