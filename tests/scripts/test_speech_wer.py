"""Word error rate and the alignment that names what was missed and what was heard."""

import itertools
import unittest

from speech_support import ScriptTestCase
from speech import wer


def brute_force_distance(said, heard):
    """The fewest edits, by trying every subsequence of each side as the matched part."""
    best = len(said) + len(heard)
    for keep in range(min(len(said), len(heard)) + 1):
        for a in itertools.combinations(range(len(said)), keep):
            for b in itertools.combinations(range(len(heard)), keep):
                # Matched pairs cost nothing when equal, one substitution otherwise.
                subs = sum(said[i] != heard[j] for i, j in zip(a, b))
                best = min(best, subs + (len(said) - keep) + (len(heard) - keep))
    return best


class WordErrorRate(ScriptTestCase):
    def test_alignment_table(self):
        cases = [
            ("Das Wetter ist schön.", "das wetter ist schön", 0, []),
            ("Das Wetter ist schön", "das Feder ist schön", 1, [("wetter", "feder")]),
            ("Ich heiße Jürgen", "ich Jürgen", 1, [("heiße", None)]),
            ("Grüß Gott", "grüß dich Gott", 1, []),
            ("eins zwei drei", "", 3, [("eins", None), ("zwei", None), ("drei", None)]),
            ("", "hallo", 1, []),
            ("Straße 12, Tür 3", "strasse 12 tür drei", 2, [("straße", "strasse"), ("3", "drei")]),
            ("a b c d", "b c d e", 2, [("a", None)]),
        ]
        for said, heard, count, missed in cases:
            with self.subTest(said=said, heard=heard):
                self.assertEqual(wer.errors(said, heard)[0], count)
                self.assertEqual(wer.missed_words(said, heard), missed)

    def test_alignment_steps_rebuild_both_sides_at_the_least_cost(self):
        samples = [("a b c a b", "b a c b"), ("x y", "y x y"), ("a a a", "a"), ("p q r s", "q p s r t")]
        for said, heard in samples:
            with self.subTest(said=said, heard=heard):
                s, h = said.split(), heard.split()
                steps = wer.align(s, h)
                self.assertEqual([w for _, w, _ in steps if w is not None], s)
                self.assertEqual([w for _, _, w in steps if w is not None], h)
                self.assertEqual(sum(k != "ok" for k, _, _ in steps), brute_force_distance(s, h))
                for kind, a, b in steps:
                    self.assertEqual(kind == "ok", a == b)

    def test_rate_over_several_recordings_weights_by_words_said(self):
        pairs = [("eins zwei drei vier", "eins zwei drei vier"), ("fünf", "elf")]
        self.assertAlmostEqual(wer.word_error_rate(pairs), 1 / 5)
        self.assertIsNone(wer.word_error_rate([("", "")]))


if __name__ == "__main__":
    unittest.main()
