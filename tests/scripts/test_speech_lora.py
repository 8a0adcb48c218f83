"""LoRA: only the adapters learn, and the saved model is a plain one whose adapted
projections alone have changed."""

import unittest

import torch

from speech_support import ScriptTestCase
from speech import lora, model as whisper
from test_speech_model import features, small_model


class LowRankAdapters(ScriptTestCase):
    def test_training_with_adapters_changes_only_the_adapted_projections(self):
        base = small_model(seed=3)
        before = base.checkpoint_tensors()
        adapted = small_model(seed=3)
        trained = lora.add_adapters(adapted, rank=4, alpha=8)
        window, tokens = features(), torch.tensor([[1, 2, 3, 4], [5, 6, 7, 8]])
        self.assertTrue(torch.equal(adapted(window, tokens), base(window, tokens)), "adapters start at zero")
        self.assertEqual([p for p in adapted.parameters() if p.requires_grad], trained)
        self.assertEqual(len(trained), 2 * (2 * 2 + 2 * 2 * 2))

        optimiser = torch.optim.AdamW(trained, lr=1e-2)
        for _ in range(3):
            optimiser.zero_grad()
            adapted(window, tokens).logsumexp(-1).mean().backward()
            optimiser.step()
        with torch.no_grad():
            expected = adapted(window, tokens)

        whisper.save_model(adapted, self.path("merged"))
        merged = whisper.load_model(self.path("merged"))
        after = merged.checkpoint_tensors()
        self.assertEqual(sorted(after), sorted(before))
        changed = {name for name in before if not torch.equal(before[name], after[name])}
        adapted_names = {name for name in before if name.endswith(("q_proj.weight", "v_proj.weight"))}
        self.assertEqual(changed, adapted_names)
        self.assertEqual(len(adapted_names), 2 * 2 + 2 * 2 * 2)
        with torch.no_grad():
            self.assertTrue(torch.allclose(merged(window, tokens), expected, atol=1e-5))
            in_place = lora.merge_adapters(adapted)
            self.assertTrue(torch.allclose(in_place(window, tokens), expected, atol=1e-5))
        self.assertFalse([m for m in in_place.modules() if isinstance(m, lora.LoRALinear)])

    def test_other_projections_can_be_adapted(self):
        model = small_model()
        lora.add_adapters(model, targets=("k_proj", "out_proj"))
        kinds = {name.rsplit(".", 1)[-1] for name, m in model.named_modules() if isinstance(m, lora.LoRALinear)}
        self.assertEqual(kinds, {"k_proj", "out_proj"})
        with self.assertRaises(ValueError):
            lora.add_adapters(small_model(), targets=("query",))


if __name__ == "__main__":
    unittest.main()
