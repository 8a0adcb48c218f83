"""The encoder–decoder: checkpoint names and config, saving, checkpointing and decoding."""

import json
import os
import unittest

import torch

from speech_support import ScriptTestCase
from speech import model as whisper, safetensors_file as st
from speech.fixtures import random_model

SMALL = {"vocab_size": 300, "num_mel_bins": 80, "d_model": 32, "encoder_layers": 2, "decoder_layers": 2,
         "encoder_attention_heads": 4, "decoder_attention_heads": 2, "encoder_ffn_dim": 64,
         "decoder_ffn_dim": 48, "max_source_positions": 50, "max_target_positions": 40}


def small_model(seed=0, **changes):
    return random_model(dict(SMALL, **changes), seed)


def features(batch=2, seed=1):
    return torch.randn(batch, 80, 100, generator=torch.Generator().manual_seed(seed))


class EncoderDecoder(ScriptTestCase):
    def test_tensors_carry_the_checkpoint_names_and_shapes(self):
        tensors = small_model().checkpoint_tensors()
        expected = {
            "model.encoder.conv1.weight": (32, 80, 3), "model.encoder.conv2.weight": (32, 32, 3),
            "model.encoder.embed_positions.weight": (50, 32),
            "model.encoder.layers.1.self_attn.k_proj.weight": (32, 32),
            "model.encoder.layers.0.fc1.weight": (64, 32), "model.encoder.layer_norm.bias": (32,),
            "model.decoder.embed_tokens.weight": (300, 32), "model.decoder.embed_positions.weight": (40, 32),
            "model.decoder.layers.1.encoder_attn.k_proj.weight": (32, 32),
            "model.decoder.layers.0.encoder_attn.v_proj.bias": (32,),
            "model.decoder.layers.1.self_attn_layer_norm.weight": (32,),
            "model.decoder.layers.1.encoder_attn_layer_norm.weight": (32,),
            "model.decoder.layers.0.fc2.weight": (32, 48), "model.decoder.layers.1.final_layer_norm.bias": (32,),
            "model.decoder.layer_norm.weight": (32,),
        }
        for name, shape in expected.items():
            with self.subTest(name):
                self.assertEqual(tuple(tensors[name].shape), shape)
        # Keys have no bias; the output projection is the token embedding, not saved apart.
        self.assertFalse([n for n in tensors if n.endswith("k_proj.bias") or n.startswith("proj_out")])
        # Attention 7, norms 2 each, feed-forward 4; convolutions, tables and final norms.
        encoder_layer, decoder_layer = 7 + 2 + 4 + 2, 2 * (7 + 2) + 4 + 2
        self.assertEqual(len(tensors), 4 + 1 + 2 + 2 * encoder_layer + 2 + 2 + 2 * decoder_layer)
        # The fixed position table is not learnt.
        self.assertFalse(small_model().model.encoder.embed_positions.weight.requires_grad)

    def test_config_json_sets_the_sizes_and_bad_values_are_named(self):
        config = whisper.WhisperConfig(dict(SMALL, torch_dtype="float32", eos_token_id=7))
        self.assertEqual((config.d_model, config.decoder_attention_heads, config.input_frames), (32, 2, 100))
        self.assertEqual(config.to_dict()["eos_token_id"], 7)
        self.assertEqual(whisper.WhisperConfig({}).d_model, 512)
        cases = [({"d_model": 30}, "nicht durch encoder_attention_heads teilbar"),
                 ({"encoder_layers": 0}, "encoder_layers"), ({"vocab_size": "300"}, "vocab_size"),
                 ({"activation_function": "relu"}, "relu")]
        for change, words in cases:
            with self.subTest(change=change):
                with self.assertRaises(ValueError) as raised:
                    whisper.WhisperConfig(dict(SMALL, **change))
                self.assertIn(words, str(raised.exception))

    def test_a_saved_model_loads_with_the_same_weights_and_outputs(self):
        original = small_model(model_type="whisper")
        whisper.save_model(original, self.path("m"), metadata={"run": "Ilse-V2"})
        self.assertEqual(sorted(os.listdir(self.path("m"))), ["config.json", "model.safetensors"])
        loaded = whisper.load_model(self.path("m"))
        for name, tensor in original.checkpoint_tensors().items():
            self.assertTrue(torch.equal(loaded.state_dict()[name], tensor), name)
        tokens = torch.tensor([[1, 2, 3], [4, 5, 6]])
        self.assertTrue(torch.equal(loaded(features(), tokens), original(features(), tokens)))
        self.assertEqual(st.load(self.path("m", "model.safetensors"))[1], {"format": "pt", "run": "Ilse-V2"})
        with open(self.path("m", "config.json"), encoding="utf-8") as f:
            self.assertEqual(json.load(f)["model_type"], "whisper")
        whisper.save_model(original, self.path("half"), dtype=torch.float16)
        self.assertEqual(st.load(self.path("half", "model.safetensors"))[0]["model.encoder.conv1.weight"].dtype,
                         torch.float16)

    def test_weights_that_do_not_fit_are_refused_by_name(self):
        good = small_model().checkpoint_tensors()
        with_copy = dict(good, **{"proj_out.weight": good["model.decoder.embed_tokens.weight"]})
        small_model().load_tensors(with_copy)
        missing = dict(good)
        del missing["model.decoder.layers.1.fc1.bias"]
        cases = [(missing, "es fehlen model.decoder.layers.1.fc1.bias"),
                 (dict(good, extra=torch.ones(1)), "unbekannt sind extra"),
                 (dict(good, **{"model.encoder.conv1.weight": torch.ones(32, 128, 3)}), "(32, 128, 3)")]
        for tensors, words in cases:
            with self.subTest(words):
                with self.assertRaises(ValueError) as raised:
                    small_model().load_tensors(tensors)
                self.assertIn(words, str(raised.exception))

    def test_gradient_checkpointing_gives_the_same_loss_and_gradients(self):
        tokens = torch.tensor([[1, 2, 3, 4], [5, 6, 7, 8]])
        results = []
        for enabled in (False, True):
            model = small_model()
            model.set_gradient_checkpointing(enabled)
            model.train()
            loss = model(features(), tokens).logsumexp(-1).mean()
            loss.backward()
            results.append((loss.detach(), {n: p.grad for n, p in model.named_parameters() if p.requires_grad}))
        self.assertTrue(torch.allclose(results[0][0], results[1][0]))
        for name, grad in results[0][1].items():
            self.assertTrue(torch.allclose(grad, results[1][1][name], atol=1e-7), name)

    def test_greedy_decoding_with_the_cache_picks_what_the_full_model_picks(self):
        model = small_model(seed=1).eval()
        with torch.no_grad():  # larger weights, so that each window leads elsewhere
            for name, parameter in model.named_parameters():
                if "norm" not in name and "embed_positions" not in name:
                    parameter.mul_(8)
        prompt, end = [290, 291, 292], 299
        window = features(batch=3, seed=5)
        found = whisper.greedy_decode(model, window, prompt, end, max_tokens=12, suppress=[5, 6, end])
        self.assertEqual(len({tuple(tokens) for tokens in found}), 3)
        for row, tokens in enumerate(found):
            with self.subTest(row=row):
                self.assertLessEqual(len(tokens), 12)
                self.assertNotIn(end, tokens)
                self.assertFalse({5, 6} & set(tokens))
                # Teacher-forced on the found sequence, the full model's best choices agree.
                sequence = torch.tensor([prompt + tokens])
                with torch.no_grad():
                    logits = model(window[row:row + 1], sequence)[0, len(prompt) - 1:]
                logits[:, [5, 6]] = float("-inf")
                best = logits.argmax(-1).tolist()
                self.assertEqual(best[:len(tokens)], tokens)
                if len(tokens) < 12:
                    self.assertEqual(best[len(tokens)], end)
                # One window alone decodes as it does in the batch.
                alone = whisper.greedy_decode(model, window[row:row + 1], prompt, end, 12, [5, 6])
                self.assertEqual(alone, [tokens])

    def test_decoding_stops_at_the_end_token_and_at_the_last_position(self):
        model = small_model(seed=2).eval()
        with torch.no_grad():  # every final state becomes all ones, closest to token 299
            model.model.decoder.layer_norm.weight.zero_()
            model.model.decoder.layer_norm.bias.fill_(1.0)
            model.model.decoder.embed_tokens.weight[299] = 1.0
        self.assertEqual(whisper.greedy_decode(model, features(1), [1, 2], 299), [[]])
        unbounded = small_model(seed=2).eval()
        found = whisper.greedy_decode(unbounded, features(1), [1, 2], 299, suppress=[299])
        self.assertEqual(len(found[0]), 40 - 2)

    def test_windows_longer_than_the_model_takes_are_refused(self):
        model = small_model()
        with self.assertRaises(ValueError):
            model(torch.zeros(1, 80, 102), torch.tensor([[1]]))
        with self.assertRaises(ValueError):
            model(torch.zeros(1, 128, 100), torch.tensor([[1]]))


if __name__ == "__main__":
    unittest.main()
