"""Low-rank adapters on the attention projections: the projection's weight stays frozen
and a product B·A of rank r learns the change. Saving merges B·A into the weight, so the
saved model is a plain model with the usual tensor names."""

import math

import torch
import torch.nn.functional as F
from torch import nn

DEFAULT_TARGETS = ("q_proj", "v_proj")


class LoRALinear(nn.Linear):
    adapter_tensors = ("lora_a", "lora_b")

    def __init__(self, base, rank, alpha):
        super().__init__(base.in_features, base.out_features, bias=base.bias is not None,
                         device=base.weight.device, dtype=base.weight.dtype)
        with torch.no_grad():
            self.weight.copy_(base.weight)
            if base.bias is not None:
                self.bias.copy_(base.bias)
        self.weight.requires_grad_(False)
        if self.bias is not None:
            self.bias.requires_grad_(False)
        self.scaling = alpha / rank
        self.lora_a = nn.Parameter(torch.empty(rank, base.in_features, dtype=base.weight.dtype))
        # B starts at zero, so the adapted layer starts as the plain one.
        self.lora_b = nn.Parameter(torch.zeros(base.out_features, rank, dtype=base.weight.dtype))
        nn.init.kaiming_uniform_(self.lora_a, a=math.sqrt(5))

    def forward(self, x):
        return F.linear(x, self.weight, self.bias) + F.linear(F.linear(x, self.lora_a), self.lora_b) * self.scaling

    def merged_weight(self):
        return (self.weight + (self.lora_b @ self.lora_a) * self.scaling).detach()

    def merged(self):
        plain = nn.Linear(self.in_features, self.out_features, bias=self.bias is not None,
                          device=self.weight.device, dtype=self.weight.dtype)
        with torch.no_grad():
            plain.weight.copy_(self.merged_weight())
            if self.bias is not None:
                plain.bias.copy_(self.bias)
        return plain


def add_adapters(model, rank=8, alpha=16, targets=DEFAULT_TARGETS):
    """Freezes every weight of model and puts an adapter on each attention projection named
    in targets. Returns the adapter parameters, the only ones left to train."""
    for parameter in model.parameters():
        parameter.requires_grad_(False)
    trained = []
    for module in list(model.modules()):
        for name in targets:
            child = getattr(module, name, None)
            if isinstance(child, nn.Linear) and not isinstance(child, LoRALinear):
                adapted = LoRALinear(child, rank, alpha)
                setattr(module, name, adapted)
                trained += [adapted.lora_a, adapted.lora_b]
    if not trained:
        raise ValueError("keine der Projektionen %s gefunden" % ", ".join(targets))
    return trained


def merge_adapters(model):
    """Replaces every adapted projection by a plain one holding the merged weight."""
    for module in list(model.modules()):
        for name, child in list(module.named_children()):
            if isinstance(child, LoRALinear):
                setattr(module, name, child.merged())
    return model
