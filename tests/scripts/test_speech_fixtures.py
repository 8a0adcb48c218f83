"""The fixture maker lays a tiny model out the way the hub cache holds a download."""

import hashlib
import json
import os
import unittest

from speech_support import ScriptTestCase
from speech import fixtures, model as whisper, tokenizer as bpe

SENTENCES = ["Guten Morgen, Jürgen.", "Die Straße hat 12 Häuser."]


class FixtureMaker(ScriptTestCase):
    def test_tiny_model_in_the_hub_cache_layout(self):
        snapshot = fixtures.make_tiny_model(self.path("hub"), SENTENCES, repo_id="test/tiny", vocab_size=290)
        repo = self.path("hub", "models--test--tiny")
        with open(os.path.join(repo, "refs", "main"), encoding="ascii") as f:
            self.assertEqual(os.path.join(repo, "snapshots", f.read()), snapshot)
        self.assertEqual(sorted(os.listdir(snapshot)), ["config.json", "model.safetensors", "tokenizer.json"])
        for name in os.listdir(snapshot):
            with self.subTest(name):
                link = os.path.join(snapshot, name)
                self.assertTrue(os.path.islink(link))
                self.assertFalse(os.path.isabs(os.readlink(link)))
                with open(link, "rb") as f:
                    digest = hashlib.sha256(f.read()).hexdigest()
                self.assertEqual(os.path.realpath(link), os.path.join(os.path.realpath(repo), "blobs", digest))

        tokens = bpe.Tokenizer.from_file(os.path.join(snapshot, "tokenizer.json"))
        with open(os.path.join(snapshot, "config.json"), encoding="utf-8") as f:
            config = json.load(f)
        self.assertEqual((config["vocab_size"], tokens.vocab_size), (290, 290))
        self.assertEqual(config["decoder_start_token_id"], tokens.token_id("<|startoftranscript|>"))
        for text in SENTENCES:
            self.assertEqual(tokens.decode(tokens.encode(text)), text)
        model = whisper.load_model(snapshot)
        self.assertEqual((model.config.d_model, model.config.encoder_layers, model.config.decoder_layers), (64, 2, 2))
        # The same sentences and seed give the same snapshot again.
        self.assertEqual(fixtures.make_tiny_model(self.path("again"), SENTENCES, repo_id="test/tiny",
                                                  vocab_size=290).split(os.sep)[-1], snapshot.split(os.sep)[-1])


if __name__ == "__main__":
    unittest.main()
