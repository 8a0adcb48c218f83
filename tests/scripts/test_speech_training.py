"""Training for real: correct gradients through the encoder's convolutions, and a tiny
model that learns three spoken German sentences."""

import os
import unittest

import torch

from speech_support import ScriptTestCase
from speech import audio, fixtures, model as whisper, tokenizer as bpe, training
from test_speech_model import SMALL

SENTENCES = ["Guten Morgen, Jürgen.", "Das Wetter ist heute schön.", "Die Straße hat 12 Häuser."]
STEPS = 100


class ConvolutionGradients(ScriptTestCase):
    def test_encoder_convolution_gradients_match_a_float64_reference(self):
        # After the encoder's transpose the gradient reaching the convolutions is not
        # contiguous; some oneDNN builds then return wrong weight gradients.
        training.configure_torch(threads=1)
        self.assertFalse(torch.backends.mkldnn.enabled)
        model = fixtures.random_model(SMALL, seed=5)
        reference = fixtures.random_model(SMALL, seed=5).double()
        generator = torch.Generator().manual_seed(6)
        window = torch.randn(2, 80, 100, generator=generator, dtype=torch.float64)
        weights = torch.randn(2, 50, 32, generator=generator, dtype=torch.float64)
        (model.model.encoder(window.float()) * weights.float()).sum().backward()
        (reference.model.encoder(window) * weights).sum().backward()
        for name in ("conv1", "conv2"):
            ours = getattr(model.model.encoder, name).weight.grad.double()
            exact = getattr(reference.model.encoder, name).weight.grad
            with self.subTest(name):
                self.assertLess(float((ours - exact).abs().max() / exact.abs().max()), 1e-4)


class TinyModelTraining(ScriptTestCase):
    def test_a_tiny_model_learns_three_spoken_sentences(self):
        # A 4 s window instead of 30 s keeps the test quick; the recordings are shorter.
        snapshot = fixtures.make_tiny_model(self.path("hub"), SENTENCES, max_source_positions=200)
        tokens = bpe.Tokenizer.from_file(os.path.join(snapshot, "tokenizer.json"))
        model = whisper.load_model(snapshot)
        recordings = [audio.read_wav(fixtures.speak(text, self.path("%d.wav" % n)))
                      for n, text in enumerate(SENTENCES)]
        self.assertTrue(all(len(r) < 4 * audio.SAMPLE_RATE for r in recordings))
        window = training.feature_batch(recordings, model.config)
        inputs, targets = training.token_batch(tokens, SENTENCES)

        torch.manual_seed(0)
        optimiser = torch.optim.AdamW(model.parameters(), lr=3e-3)
        model.train()
        for _ in range(STEPS):
            optimiser.zero_grad()
            loss = training.loss(model, window, inputs, targets)
            loss.backward()
            optimiser.step()

        whisper.save_model(model, self.path("trained"))
        trained = whisper.load_model(self.path("trained")).eval()
        found = whisper.greedy_decode(trained, window, tokens.transcription_prompt(), tokens.end_of_text,
                                      max_tokens=30, suppress=tokens.special_ids)
        self.assertEqual([tokens.decode(ids) for ids in found], SENTENCES, "loss %.3f" % float(loss))

    def test_token_batches_teach_the_text_and_its_end_after_the_prompt(self):
        tokens = bpe.train_bpe(SENTENCES, 280, fixtures.SPECIAL_TOKENS)
        inputs, targets = training.token_batch(tokens, ["ja", "Guten Morgen"])
        prompt, end = tokens.transcription_prompt(), tokens.end_of_text
        ja, morgen = tokens.encode("ja"), tokens.encode("Guten Morgen")
        self.assertEqual(inputs.tolist(), [prompt + ja + [end] * (len(morgen) - len(ja)), prompt + morgen])
        ignored = [training.IGNORED] * (len(prompt) - 1)
        self.assertEqual(targets.tolist(), [ignored + ja + [end] + [training.IGNORED] * (len(morgen) - len(ja)),
                                            ignored + morgen + [end]])


if __name__ == "__main__":
    unittest.main()
