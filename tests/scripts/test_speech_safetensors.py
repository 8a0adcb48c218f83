"""Model files: what is written reads back bit for bit, and damage is reported, not crashed on."""

import json
import os
import struct
import unittest
from unittest import mock

import torch

from speech_support import ScriptTestCase
from speech import safetensors_file as st


def every_type():
    g = torch.Generator().manual_seed(3)
    floats = torch.randn(3, 5, generator=g)
    return {
        "model.encoder.conv1.weight": floats,
        "half": floats.half(), "brain": floats.bfloat16(), "double": floats.double()[:2],
        "long": torch.arange(-3, 3, dtype=torch.int64).reshape(2, 3),
        "int": torch.tensor([-(2 ** 31), 2 ** 31 - 1], dtype=torch.int32),
        "short": torch.tensor([-7, 300], dtype=torch.int16), "byte": torch.tensor([-128, 127], dtype=torch.int8),
        "ubyte": torch.tensor([0, 255], dtype=torch.uint8), "flags": torch.tensor([True, False, True]),
        "scalar": torch.tensor(2.5), "empty": torch.zeros(0, 4),
        "strided": floats.t(),
    }


def file_bytes(header, data):
    raw = json.dumps(header).encode("utf-8")
    return struct.pack("<Q", len(raw)) + raw + data


class SafetensorsFile(ScriptTestCase):
    def test_every_type_reads_back_and_writes_again_bit_for_bit(self):
        tensors = every_type()
        path = self.path("model.safetensors")
        st.save(tensors, path, {"format": "pt", "Sprecherin": "Jürgen ß"})
        loaded, metadata = st.load(path)
        self.assertEqual(metadata, {"format": "pt", "Sprecherin": "Jürgen ß"})
        self.assertEqual(sorted(loaded), sorted(tensors))
        for name, tensor in tensors.items():
            with self.subTest(name=name):
                self.assertEqual(loaded[name].dtype, tensor.dtype)
                self.assertEqual(loaded[name].shape, tensor.shape)
                self.assertTrue(torch.equal(loaded[name], tensor))
        with open(path, "rb") as f:
            written = f.read()
        self.assertEqual(st.dumps(loaded, metadata), written)
        (size,) = struct.unpack("<Q", written[:8])
        self.assertEqual((8 + size) % 8, 0, "tensor data starts aligned")

    def test_reads_a_file_laid_out_by_hand(self):
        # Tensors out of name order, no padding, no metadata: only the offsets tell.
        data = struct.pack("<2e", 1.5, -2.0) + struct.pack("<3f", 0.25, 4.0, -1.0) + b"\x01\x00"
        header = {"b": {"dtype": "F16", "shape": [2], "data_offsets": [0, 4]},
                  "a": {"dtype": "F32", "shape": [1, 3], "data_offsets": [4, 16]},
                  "c": {"dtype": "I16", "shape": [], "data_offsets": [16, 18]}}
        tensors, metadata = st.loads(file_bytes(header, data))
        self.assertEqual(metadata, {})
        self.assertEqual(tensors["a"].tolist(), [[0.25, 4.0, -1.0]])
        self.assertEqual(tensors["b"].tolist(), [1.5, -2.0])
        self.assertEqual(tensors["b"].dtype, torch.float16)
        self.assertEqual(tensors["c"].item(), 1)

    def test_damaged_files_give_a_clear_error(self):
        good = st.dumps({"a": torch.ones(4), "b": torch.zeros(2, dtype=torch.int8)})
        one = {"dtype": "F32", "shape": [2], "data_offsets": [0, 8]}
        cases = [
            ("empty", b""),
            ("length cut", good[:5]),
            ("header cut", good[:20]),
            ("data cut", good[:-1]),
            ("bytes after the data", good + b"\0"),
            ("header length beyond the file", struct.pack("<Q", 2 ** 63) + good[8:]),
            ("header not JSON", struct.pack("<Q", 3) + b"{x}"),
            ("header not an object", file_bytes([1], b"")),
            ("header not UTF-8", struct.pack("<Q", 2) + b"\xff\xfe"),
            ("unknown type", file_bytes({"a": dict(one, dtype="F7")}, bytes(8))),
            ("shape not a list", file_bytes({"a": dict(one, shape=2)}, bytes(8))),
            ("negative size", file_bytes({"a": dict(one, shape=[-2])}, bytes(8))),
            ("size does not fit the range", file_bytes({"a": dict(one, shape=[3])}, bytes(8))),
            ("range reversed", file_bytes({"a": dict(one, data_offsets=[8, 0])}, bytes(8))),
            ("ranges overlap", file_bytes({"a": one, "b": one}, bytes(8))),
            ("gap between tensors", file_bytes({"a": dict(one, data_offsets=[4, 12])}, bytes(12))),
            ("metadata not text", file_bytes({"__metadata__": {"n": 1}, "a": one}, bytes(8))),
            ("entry not an object", file_bytes({"a": 5}, b"")),
        ]
        for label, data in cases:
            with self.subTest(label):
                with self.assertRaises(st.SafetensorsError) as raised:
                    st.loads(data, "model.safetensors")
                self.assertIn("model.safetensors", str(raised.exception))

    def test_a_failed_save_keeps_the_old_file_and_leaves_nothing_behind(self):
        path = self.path("model.safetensors")
        st.save({"a": torch.ones(3)}, path)
        with open(path, "rb") as f:
            before = f.read()
        with mock.patch("os.fsync", side_effect=OSError(28, "No space left on device")):
            with self.assertRaises(OSError):
                st.save({"a": torch.zeros(1000)}, path)
        with self.assertRaises(st.SafetensorsError):
            st.save({"a": torch.ones(2, dtype=torch.complex64)}, path)
        with self.assertRaises(st.SafetensorsError):
            st.save({"a": torch.ones(2)}, path, {"n": 1})
        with open(path, "rb") as f:
            self.assertEqual(f.read(), before)
        self.assertEqual(os.listdir(self.root), ["model.safetensors"])


if __name__ == "__main__":
    unittest.main()
