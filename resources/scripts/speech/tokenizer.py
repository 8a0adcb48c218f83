"""Byte-level BPE as stored in tokenizer.json: text is split into words and number and
punctuation runs, each byte is shown as one printable character, and the merge list joins
neighbouring symbols by rank. Special tokens (<|de|>, <|endoftext|>, …) are found by
their text, never by a fixed id, because each vocabulary numbers them differently."""

import collections
import json

import regex

from . import files

# Contractions, letter runs, digit runs and other symbols, each with one leading space;
# spaces before a space stay on their own.
PRETOKENIZE = regex.compile(
    r"""'s|'t|'re|'ve|'m|'ll|'d| ?\p{L}+| ?\p{N}+| ?[^\s\p{L}\p{N}]+|\s+(?!\S)|\s+""")

END_OF_TEXT = "<|endoftext|>"
START_OF_TRANSCRIPT = "<|startoftranscript|>"
GERMAN = "<|de|>"
TRANSCRIBE = "<|transcribe|>"
NO_TIMESTAMPS = "<|notimestamps|>"


def _byte_characters():
    """Byte → printable character: printable Latin-1 bytes stand for themselves, the
    others take the characters from U+0100 on, in byte order."""
    keep = list(range(ord("!"), ord("~") + 1)) + list(range(ord("¡"), ord("¬") + 1)) \
        + list(range(ord("®"), ord("ÿ") + 1))
    table = {}
    extra = 0
    for byte in range(256):
        if byte in keep:
            table[byte] = chr(byte)
        else:
            table[byte] = chr(256 + extra)
            extra += 1
    return table


BYTE_TO_CHAR = _byte_characters()
CHAR_TO_BYTE = {char: byte for byte, char in BYTE_TO_CHAR.items()}


def _as_symbols(word):
    return "".join(BYTE_TO_CHAR[b] for b in word.encode("utf-8"))


def _merge_pair(entry):
    if isinstance(entry, str):
        parts = entry.split(" ")
    elif isinstance(entry, (list, tuple)):
        parts = list(entry)
    else:
        parts = None
    if not parts or len(parts) != 2 or not all(isinstance(p, str) and p for p in parts):
        raise ValueError("tokenizer.json: ungültige Verschmelzung %r" % (entry,))
    return tuple(parts)


class Tokenizer:
    def __init__(self, vocab, merges, added_tokens=(), add_prefix_space=False):
        """vocab: symbol string → id; merges: pairs in rank order; added_tokens: dicts with
        id, content and special."""
        self.vocab = dict(vocab)
        self.merges = [_merge_pair(m) for m in merges]
        self.ranks = {pair: rank for rank, pair in enumerate(self.merges)}
        self.added = {t["content"]: int(t["id"]) for t in added_tokens}
        self.special_ids = {int(t["id"]) for t in added_tokens if t.get("special", True)}
        self.add_prefix_space = add_prefix_space
        self.id_to_token = {i: s for s, i in self.vocab.items()}
        self.id_to_token.update({i: s for s, i in self.added.items()})
        self._added_pattern = None
        if self.added:
            alternatives = sorted(self.added, key=len, reverse=True)
            self._added_pattern = regex.compile("|".join(regex.escape(a) for a in alternatives))
        self._cache = {}

    # ------------------------------------------------------------ files

    @classmethod
    def from_file(cls, path):
        try:
            with open(path, encoding="utf-8") as f:
                data = json.load(f)
        except ValueError:
            raise ValueError("%s ist kein gültiges JSON" % path) from None
        return cls.from_json(data)

    @classmethod
    def from_json(cls, data):
        model = data.get("model") if isinstance(data, dict) else None
        if not isinstance(model, dict) or model.get("type", "BPE") != "BPE" \
                or not isinstance(model.get("vocab"), dict):
            raise ValueError("tokenizer.json beschreibt kein BPE-Modell")
        pre = data.get("pre_tokenizer") or {}
        levels = [pre] + list(pre.get("pretokenizers", [])) if isinstance(pre, dict) else []
        byte_level = [p for p in levels if isinstance(p, dict) and p.get("type") == "ByteLevel"]
        if not byte_level:
            raise ValueError("tokenizer.json: nur byteweises BPE wird unterstützt")
        return cls(model["vocab"], model.get("merges") or [], data.get("added_tokens") or [],
                   bool(byte_level[0].get("add_prefix_space", False)))

    def to_json(self):
        return {
            "version": "1.0",
            "truncation": None,
            "padding": None,
            "added_tokens": [{"id": i, "content": c, "single_word": False, "lstrip": False, "rstrip": False,
                              "normalized": False, "special": i in self.special_ids}
                             for c, i in sorted(self.added.items(), key=lambda item: item[1])],
            "normalizer": None,
            "pre_tokenizer": {"type": "ByteLevel", "add_prefix_space": self.add_prefix_space,
                              "trim_offsets": True, "use_regex": True},
            "post_processor": None,
            "decoder": {"type": "ByteLevel", "add_prefix_space": True, "trim_offsets": True,
                        "use_regex": True},
            "model": {"type": "BPE", "dropout": None, "unk_token": None, "continuing_subword_prefix": "",
                      "end_of_word_suffix": "", "fuse_unk": False, "vocab": self.vocab,
                      "merges": [" ".join(pair) for pair in self.merges]},
        }

    def save(self, path):
        files.atomic_write_json(path, self.to_json())

    # ------------------------------------------------------------ ids

    def token_id(self, text):
        """The id of a special or ordinary token given by its text; KeyError when absent."""
        if text in self.added:
            return self.added[text]
        return self.vocab[text]

    @property
    def vocab_size(self):
        return max(self.id_to_token) + 1 if self.id_to_token else 0

    def transcription_prompt(self, language=GERMAN):
        return [self.token_id(START_OF_TRANSCRIPT), self.token_id(language),
                self.token_id(TRANSCRIBE), self.token_id(NO_TIMESTAMPS)]

    @property
    def end_of_text(self):
        return self.token_id(END_OF_TEXT)

    # ------------------------------------------------------------ encoding

    def _bpe(self, symbols):
        cached = self._cache.get(symbols)
        if cached is not None:
            return cached
        parts = list(symbols)
        while len(parts) > 1:
            ranked = [(self.ranks.get(pair, None), i) for i, pair in enumerate(zip(parts, parts[1:]))]
            ranked = [(r, i) for r, i in ranked if r is not None]
            if not ranked:
                break
            best = min(ranked)[0]
            pair = self.merges[best]
            merged, i = [], 0
            while i < len(parts):
                if i + 1 < len(parts) and (parts[i], parts[i + 1]) == pair:
                    merged.append(parts[i] + parts[i + 1])
                    i += 2
                else:
                    merged.append(parts[i])
                    i += 1
            parts = merged
        ids = []
        for part in parts:
            if part not in self.vocab:
                raise ValueError("tokenizer.json: das Symbol %r fehlt im Vokabular" % part)
            ids.append(self.vocab[part])
        self._cache[symbols] = ids
        return ids

    def _encode_plain(self, text):
        if self.add_prefix_space and text and not text.startswith(" "):
            text = " " + text
        ids = []
        for word in PRETOKENIZE.findall(text):
            ids.extend(self._bpe(_as_symbols(word)))
        return ids

    def encode(self, text):
        """Token ids of text; the texts of added tokens inside it become their ids."""
        if self._added_pattern is None:
            return self._encode_plain(text)
        ids, start = [], 0
        for match in self._added_pattern.finditer(text):
            if match.start() > start:
                ids.extend(self._encode_plain(text[start:match.start()]))
            ids.append(self.added[match.group()])
            start = match.end()
        if start < len(text):
            ids.extend(self._encode_plain(text[start:]))
        return ids

    def decode(self, ids, skip_special=True):
        pieces, pending = [], []

        def flush():
            if pending:
                pieces.append(bytes(CHAR_TO_BYTE[c] for c in "".join(pending) if c in CHAR_TO_BYTE)
                              .decode("utf-8", errors="replace"))
                pending.clear()

        for i in ids:
            token = self.id_to_token.get(int(i))
            if token is None:
                continue
            if int(i) in self.special_ids or (token in self.added and token not in self.vocab):
                flush()
                if not (skip_special and int(i) in self.special_ids):
                    pieces.append(token)
            else:
                pending.append(token)
        flush()
        return "".join(pieces)


def train_bpe(texts, vocab_size, added=()):
    """A byte-level BPE learnt from texts: the 256 byte symbols, then the most frequent
    neighbouring pair merged again and again until vocab_size symbols (ties broken by the
    pair's text, so the result is repeatable). Added tokens follow with the next ids."""
    words = collections.Counter()
    for text in texts:
        for word in PRETOKENIZE.findall(text):
            words[tuple(_as_symbols(word))] += 1
    vocab = {BYTE_TO_CHAR[b]: b for b in range(256)}
    merges = []
    words = {tuple(w): n for w, n in words.items()}
    while len(vocab) < vocab_size:
        pairs = collections.Counter()
        for word, count in words.items():
            for pair in zip(word, word[1:]):
                pairs[pair] += count
        if not pairs:
            break
        best = min(pairs, key=lambda p: (-pairs[p], p))
        joined = best[0] + best[1]
        merges.append(best)
        vocab.setdefault(joined, len(vocab))
        updated = {}
        for word, count in words.items():
            out, i = [], 0
            while i < len(word):
                if i + 1 < len(word) and (word[i], word[i + 1]) == best:
                    out.append(joined)
                    i += 2
                else:
                    out.append(word[i])
                    i += 1
            updated[tuple(out)] = updated.get(tuple(out), 0) + count
        words = updated
    tokens = [{"id": len(vocab) + n, "content": text, "special": True} for n, text in enumerate(added)]
    return Tokenizer(vocab, merges, tokens)
