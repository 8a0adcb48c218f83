"""The words of a transcript (standard library only)."""

import re
import unicodedata

_WORD = re.compile(r"[^\W_]+(?:['’-][^\W_]+)*")


def words(text):
    """Lower-case words of a text without punctuation (umlauts and ß kept)."""
    return _WORD.findall(unicodedata.normalize("NFC", text).lower())


def spelled_words(text):
    """The words of a text as written, in the order of words()."""
    return _WORD.findall(unicodedata.normalize("NFC", text))


def spellings(texts):
    """Lower-case word → how the person writes it; a capital stays only when it is always
    there (a noun, not a sentence start)."""
    spelling = {}
    for text in texts:
        for written in spelled_words(text):
            word = written.lower()
            if word not in spelling or not written[:1].isupper():
                spelling[word] = written
    return spelling
