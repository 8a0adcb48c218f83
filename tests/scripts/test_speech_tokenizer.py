"""Byte-level BPE: German text survives the round trip, merges apply by rank, special
tokens are found by their text."""

import json
import unittest

from speech_support import ScriptTestCase
from speech import tokenizer as bpe

GERMAN = [
    "Grüß Gott, Frau Müller!",
    "Die Straße ist 12,5 km lang – wirklich?",
    "Ökonomie, Übermut und Ärger: 3 Dinge.",
    "Er sagte: „Das ist’s“, und ging um 18:30 Uhr.",
    "  zwei  Leerzeichen\tund\nZeilen ",
    "Emoji 🎤 und ẞ groß",
    "",
]


def hand_made(merges):
    """A vocabulary small enough to check by hand: the bytes, then "Ġd", "as", "Ġdas"."""
    vocab = {bpe.BYTE_TO_CHAR[b]: b for b in range(256)}
    vocab.update({"Ġd": 256, "as": 257, "Ġdas": 258})
    return {
        "model": {"type": "BPE", "vocab": vocab, "merges": merges},
        "pre_tokenizer": {"type": "ByteLevel", "add_prefix_space": False},
        "added_tokens": [{"id": 300, "content": "<|endoftext|>", "special": True},
                         {"id": 7, "content": "<|de|>", "special": True},
                         {"id": 301, "content": "<|startoftranscript|>", "special": True},
                         {"id": 302, "content": "<|transcribe|>", "special": True},
                         {"id": 303, "content": "<|notimestamps|>", "special": True}],
    }


class ByteLevelBpe(ScriptTestCase):
    def test_german_text_round_trips_with_and_without_merges(self):
        trained = bpe.train_bpe(GERMAN[:4] * 3, 320, ["<|endoftext|>"])
        self.assertEqual(len(trained.vocab), 320)
        bytes_only = bpe.Tokenizer({bpe.BYTE_TO_CHAR[b]: b for b in range(256)}, [])
        for name, tokens in (("trained", trained), ("bytes only", bytes_only)):
            for text in GERMAN:
                with self.subTest(name, text=text):
                    ids = tokens.encode(text)
                    self.assertEqual(tokens.decode(ids), text)
            self.assertEqual(len(bytes_only.encode("Grüß")), len("Grüß".encode("utf-8")))
        self.assertLess(len(trained.encode(GERMAN[0])), len(GERMAN[0]) / 2, "merges shorten learnt text")

    def test_merges_apply_by_rank_whether_stored_as_strings_or_pairs(self):
        for merges in (["Ġ d", "a s", "Ġd as"], [["Ġ", "d"], ["a", "s"], ["Ġd", "as"]]):
            with self.subTest(merges=merges):
                tokens = bpe.Tokenizer.from_json(hand_made(merges))
                self.assertEqual(tokens.encode("das das"), [ord("d"), 257, 258])
                self.assertEqual(tokens.encode(" dass"), [258, ord("s")])
        # Without the merge into "Ġdas" the pieces stay apart.
        tokens = bpe.Tokenizer.from_json(hand_made(["Ġ d", "a s"]))
        self.assertEqual(tokens.encode(" das"), [256, 257])

    def test_words_numbers_and_punctuation_are_split_before_merging(self):
        cases = [
            ("Grüß dich, 2024!", ["Grüß", " dich", ",", " 2024", "!"]),
            ("geht's gut", ["geht", "'s", " gut"]),
            ("a  b\n", ["a", " ", " b", "\n"]),
            ("ẞ9€", ["ẞ", "9", "€"]),
        ]
        for text, pieces in cases:
            with self.subTest(text=text):
                self.assertEqual(bpe.PRETOKENIZE.findall(text), pieces)

    def test_special_tokens_are_found_by_their_text(self):
        tokens = bpe.Tokenizer.from_json(hand_made([]))
        self.assertEqual(tokens.token_id("<|de|>"), 7)
        self.assertEqual(tokens.end_of_text, 300)
        self.assertEqual(tokens.transcription_prompt(), [301, 7, 302, 303])
        ids = tokens.encode("<|de|>ja<|endoftext|>")
        self.assertEqual(ids, [7, ord("j"), ord("a"), 300])
        self.assertEqual(tokens.decode(ids), "ja")
        self.assertEqual(tokens.decode(ids, skip_special=False), "<|de|>ja<|endoftext|>")
        with self.assertRaises(KeyError):
            tokens.token_id("<|fr|>")

    def test_written_tokenizer_reads_back_the_same(self):
        trained = bpe.train_bpe(GERMAN, 300, ["<|endoftext|>", "<|de|>"])
        path = self.path("tokenizer.json")
        trained.save(path)
        again = bpe.Tokenizer.from_file(path)
        self.assertEqual(again.to_json(), json.loads(json.dumps(trained.to_json())))
        for text in GERMAN:
            self.assertEqual(again.encode(text), trained.encode(text))
        self.assertEqual(again.token_id("<|de|>"), 301)

    def test_other_tokenizer_files_are_refused_clearly(self):
        cases = [
            {"model": {"type": "WordPiece", "vocab": {}}},
            {"model": {"type": "BPE", "vocab": {}}, "pre_tokenizer": {"type": "Whitespace"}},
            dict(hand_made(["Ġ"])),
            [],
        ]
        for data in cases:
            with self.subTest(data=str(data)[:40]):
                with self.assertRaises(ValueError):
                    bpe.Tokenizer.from_json(data)


if __name__ == "__main__":
    unittest.main()
