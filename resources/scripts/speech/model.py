"""The Whisper encoder–decoder with the tensor names of the published checkpoints, so that
their model.safetensors loads as it is and a trained model saves in the same form.

The encoder turns a (mel bins, 3000) window into 1500 states; the decoder predicts tokens
from a prompt such as <|startoftranscript|><|de|><|transcribe|><|notimestamps|>. The output
projection is the token embedding itself, as in the checkpoints.
"""

import json
import math
import os

import torch
import torch.nn.functional as F
from torch import nn
from torch.utils.checkpoint import checkpoint

from . import files, safetensors_file

CONFIG_FIELDS = {
    "vocab_size": 51865, "num_mel_bins": 80, "d_model": 512,
    "encoder_layers": 6, "decoder_layers": 6,
    "encoder_attention_heads": 8, "decoder_attention_heads": 8,
    "encoder_ffn_dim": 2048, "decoder_ffn_dim": 2048,
    "max_source_positions": 1500, "max_target_positions": 448,
}
# The output projection shares the token embedding; a file may still carry a copy.
TIED_NAMES = ("proj_out.weight",)


class WhisperConfig:
    """The architecture fields of config.json; other keys are kept for saving back."""

    def __init__(self, values=None):
        raw = dict(values or {})
        for key, default in CONFIG_FIELDS.items():
            value = raw.get(key, default)
            if type(value) is not int or value <= 0:
                raise ValueError("config.json: %s muss eine positive ganze Zahl sein, nicht %r" % (key, value))
            setattr(self, key, value)
        for side in ("encoder", "decoder"):
            if self.d_model % getattr(self, side + "_attention_heads"):
                raise ValueError("config.json: d_model %d ist nicht durch %s_attention_heads teilbar"
                                 % (self.d_model, side))
        activation = raw.get("activation_function", "gelu")
        if activation != "gelu":
            raise ValueError("config.json: activation_function %r wird nicht unterstützt" % activation)
        if raw.get("scale_embedding"):
            raise ValueError("config.json: scale_embedding wird nicht unterstützt")
        self.extra = raw

    @classmethod
    def from_file(cls, path):
        try:
            with open(path, encoding="utf-8") as f:
                values = json.load(f)
        except ValueError:
            raise ValueError("%s ist kein gültiges JSON" % path) from None
        if not isinstance(values, dict):
            raise ValueError("%s ist kein JSON-Objekt" % path)
        return cls(values)

    def to_dict(self):
        out = dict(self.extra)
        out.update({key: getattr(self, key) for key in CONFIG_FIELDS})
        return out

    @property
    def input_frames(self):
        return 2 * self.max_source_positions


def sinusoids(length, channels):
    """The fixed position table of the encoder: sines then cosines of geometric periods."""
    half = channels // 2
    rates = torch.exp(-math.log(10000.0) / (half - 1) * torch.arange(half, dtype=torch.float64))
    angles = torch.arange(length, dtype=torch.float64)[:, None] * rates[None, :]
    return torch.cat([angles.sin(), angles.cos()], dim=1).float()


class Attention(nn.Module):
    def __init__(self, width, heads):
        super().__init__()
        self.heads = heads
        self.scale = (width // heads) ** -0.5
        self.q_proj = nn.Linear(width, width)
        self.k_proj = nn.Linear(width, width, bias=False)
        self.v_proj = nn.Linear(width, width)
        self.out_proj = nn.Linear(width, width)

    def _split(self, x):
        batch, length, width = x.shape
        return x.view(batch, length, self.heads, width // self.heads).transpose(1, 2)

    def keys_values(self, x):
        return self._split(self.k_proj(x)), self._split(self.v_proj(x))

    def forward(self, x, keys_values=None, causal=False, past=None):
        """Self-attention over x (with the cached keys and values of earlier positions in
        past) or, given keys_values, attention to another sequence. Returns the output
        and, for self-attention, the keys and values to cache."""
        q = self._split(self.q_proj(x))
        present = None
        if keys_values is None:
            k, v = self.keys_values(x)
            if past is not None:
                k, v = torch.cat([past[0], k], dim=2), torch.cat([past[1], v], dim=2)
            present = (k, v)
        else:
            k, v = keys_values
        scores = (q * self.scale) @ k.transpose(-1, -2)
        new, total = q.shape[2], k.shape[2]
        if causal and new > 1:
            later = torch.ones(new, total, dtype=torch.bool, device=x.device).triu(total - new + 1)
            scores = scores.masked_fill(later, float("-inf"))
        out = torch.softmax(scores, dim=-1) @ v
        batch, _, length, _ = out.shape
        out = out.transpose(1, 2).reshape(batch, length, -1)
        return self.out_proj(out), present


class EncoderLayer(nn.Module):
    def __init__(self, width, heads, ffn):
        super().__init__()
        self.self_attn = Attention(width, heads)
        self.self_attn_layer_norm = nn.LayerNorm(width)
        self.fc1 = nn.Linear(width, ffn)
        self.fc2 = nn.Linear(ffn, width)
        self.final_layer_norm = nn.LayerNorm(width)

    def forward(self, x):
        x = x + self.self_attn(self.self_attn_layer_norm(x))[0]
        return x + self.fc2(F.gelu(self.fc1(self.final_layer_norm(x))))


class DecoderLayer(nn.Module):
    def __init__(self, width, heads, ffn):
        super().__init__()
        self.self_attn = Attention(width, heads)
        self.self_attn_layer_norm = nn.LayerNorm(width)
        self.encoder_attn = Attention(width, heads)
        self.encoder_attn_layer_norm = nn.LayerNorm(width)
        self.fc1 = nn.Linear(width, ffn)
        self.fc2 = nn.Linear(ffn, width)
        self.final_layer_norm = nn.LayerNorm(width)

    def forward(self, x, encoded=None, cross=None, past=None):
        if cross is None:
            cross = self.encoder_attn.keys_values(encoded)
        attended, present = self.self_attn(self.self_attn_layer_norm(x), causal=True, past=past)
        x = x + attended
        x = x + self.encoder_attn(self.encoder_attn_layer_norm(x), keys_values=cross)[0]
        x = x + self.fc2(F.gelu(self.fc1(self.final_layer_norm(x))))
        return x, present


def _checkpointing(module):
    return module.gradient_checkpointing and module.training and torch.is_grad_enabled()


class Encoder(nn.Module):
    def __init__(self, config):
        super().__init__()
        width = config.d_model
        self.conv1 = nn.Conv1d(config.num_mel_bins, width, kernel_size=3, padding=1)
        self.conv2 = nn.Conv1d(width, width, kernel_size=3, stride=2, padding=1)
        self.embed_positions = nn.Embedding(config.max_source_positions, width)
        self.embed_positions.weight.requires_grad_(False)
        with torch.no_grad():
            self.embed_positions.weight.copy_(sinusoids(config.max_source_positions, width))
        self.layers = nn.ModuleList(EncoderLayer(width, config.encoder_attention_heads, config.encoder_ffn_dim)
                                    for _ in range(config.encoder_layers))
        self.layer_norm = nn.LayerNorm(width)
        self.gradient_checkpointing = False

    def forward(self, features):
        if features.dim() != 3 or features.shape[1] != self.conv1.in_channels:
            raise ValueError("Merkmale der Form (Stapel, %d, Zeit) erwartet, nicht %s"
                             % (self.conv1.in_channels, tuple(features.shape)))
        x = F.gelu(self.conv1(features))
        x = F.gelu(self.conv2(x)).transpose(1, 2)
        if x.shape[1] > self.embed_positions.num_embeddings:
            raise ValueError("Das Fenster hat %d Zeitschritte, das Modell nimmt höchstens %d"
                             % (features.shape[2], 2 * self.embed_positions.num_embeddings))
        x = x + self.embed_positions.weight[:x.shape[1]]
        for layer in self.layers:
            x = checkpoint(layer, x, use_reentrant=False) if _checkpointing(self) else layer(x)
        return self.layer_norm(x)


class Decoder(nn.Module):
    def __init__(self, config):
        super().__init__()
        width = config.d_model
        self.embed_tokens = nn.Embedding(config.vocab_size, width)
        self.embed_positions = nn.Embedding(config.max_target_positions, width)
        self.layers = nn.ModuleList(DecoderLayer(width, config.decoder_attention_heads, config.decoder_ffn_dim)
                                    for _ in range(config.decoder_layers))
        self.layer_norm = nn.LayerNorm(width)
        self.gradient_checkpointing = False

    def cross_keys_values(self, encoded):
        return [layer.encoder_attn.keys_values(encoded) for layer in self.layers]

    def forward(self, tokens, encoded=None, cross=None, past=None, last_only=False):
        """Logits for tokens (batch, length) following the positions cached in past.
        Returns (logits, keys and values of every layer for the next call)."""
        offset = past[0][0].shape[2] if past else 0
        if offset + tokens.shape[1] > self.embed_positions.num_embeddings:
            raise ValueError("Die Tokenfolge ist länger als %d" % self.embed_positions.num_embeddings)
        x = self.embed_tokens(tokens) + self.embed_positions.weight[offset:offset + tokens.shape[1]]
        cross = cross or [None] * len(self.layers)
        presents = []
        for index, layer in enumerate(self.layers):
            if _checkpointing(self):
                x = checkpoint(lambda h, e, l=layer: l(h, e)[0], x, encoded, use_reentrant=False)
            else:
                x, present = layer(x, encoded, cross[index], past[index] if past else None)
                presents.append(present)
        if last_only:
            x = x[:, -1]
        logits = F.linear(self.layer_norm(x), self.embed_tokens.weight)
        return logits, presents


class Backbone(nn.Module):
    def __init__(self, config):
        super().__init__()
        self.encoder = Encoder(config)
        self.decoder = Decoder(config)


class WhisperModel(nn.Module):
    def __init__(self, config):
        super().__init__()
        self.config = config
        self.model = Backbone(config)

    def set_gradient_checkpointing(self, enabled=True):
        """Recompute each layer's activations in the backward pass instead of keeping them."""
        self.model.encoder.gradient_checkpointing = enabled
        self.model.decoder.gradient_checkpointing = enabled

    def forward(self, features, tokens):
        """Logits (batch, length, vocabulary) for decoder input tokens."""
        return self.model.decoder(tokens, self.model.encoder(features))[0]

    def load_tensors(self, tensors):
        """Takes the weights from a checkpoint's tensors, converted to this model's types."""
        own = self.state_dict()
        missing = sorted(set(own) - set(tensors))
        unknown = sorted(set(tensors) - set(own) - set(TIED_NAMES))
        if missing or unknown:
            parts = []
            if missing:
                parts.append("es fehlen %s" % ", ".join(missing[:3]) + (" …" if len(missing) > 3 else ""))
            if unknown:
                parts.append("unbekannt sind %s" % ", ".join(unknown[:3]) + (" …" if len(unknown) > 3 else ""))
            raise ValueError("Die Gewichte passen nicht zum Modell: " + "; ".join(parts))
        for name, target in own.items():
            if tuple(tensors[name].shape) != tuple(target.shape):
                raise ValueError("Die Gewichte passen nicht zum Modell: %s hat die Form %s statt %s"
                                 % (name, tuple(tensors[name].shape), tuple(target.shape)))
        with torch.no_grad():
            for name, target in own.items():
                target.copy_(tensors[name])

    def checkpoint_tensors(self, dtype=None):
        """The tensors to save, named as in the published checkpoints. Adapter layers
        (anything with merged_weight()) are saved as their merged plain weight."""
        tensors = dict(self.state_dict())
        for name, module in self.named_modules():
            merged = getattr(module, "merged_weight", None)
            if merged is None:
                continue
            for extra in module.adapter_tensors:
                del tensors[name + "." + extra]
            tensors[name + ".weight"] = merged()
        out = {}
        for name, tensor in tensors.items():
            tensor = tensor.detach()
            if dtype is not None and tensor.is_floating_point():
                tensor = tensor.to(dtype)
            out[name] = tensor
        return out


def load_model(folder, dtype=torch.float32):
    """The model of a folder holding config.json and model.safetensors."""
    config = WhisperConfig.from_file(os.path.join(folder, "config.json"))
    tensors, _ = safetensors_file.load(os.path.join(folder, "model.safetensors"))
    model = WhisperModel(config).to(dtype)
    model.load_tensors(tensors)
    return model


def save_model(model, folder, dtype=None, metadata=None):
    """Writes config.json, then model.safetensors (the file that marks a finished model),
    each under a temporary name first."""
    files.atomic_write_json(os.path.join(folder, "config.json"), model.config.to_dict())
    safetensors_file.save(model.checkpoint_tensors(dtype), os.path.join(folder, "model.safetensors"),
                          {"format": "pt", **(metadata or {})})


@torch.no_grad()
def greedy_decode(model, features, prompt, end, max_tokens=None, suppress=()):
    """The token ids after prompt, picked one at a time by the highest logit until end, for
    each window of features (batch, mel bins, frames). Encoder states, the cross-attention
    keys and values and the self-attention keys and values are computed once and reused."""
    decoder = model.model.decoder
    encoded = model.model.encoder(features)
    cross = decoder.cross_keys_values(encoded)
    batch = features.shape[0]
    room = decoder.embed_positions.num_embeddings - len(prompt)
    limit = room if max_tokens is None else min(room, max_tokens)
    blocked = torch.tensor(sorted(set(suppress) - {end}), dtype=torch.long)
    step = torch.tensor([list(prompt)] * batch, dtype=torch.long)
    finished = torch.zeros(batch, dtype=torch.bool)
    found = [[] for _ in range(batch)]
    past = None
    for _ in range(limit):
        logits, past = decoder(step, cross=cross, past=past, last_only=True)
        if blocked.numel():
            logits[:, blocked] = float("-inf")
        chosen = logits.argmax(dim=-1)
        for row in range(batch):
            if not finished[row] and chosen[row] != end:
                found[row].append(int(chosen[row]))
        finished |= chosen == end
        if bool(finished.all()):
            break
        step = chosen.masked_fill(finished, end)[:, None]
    return found
