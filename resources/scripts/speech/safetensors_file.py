"""Reads and writes the safetensors format: an 8-byte little-endian header length, a JSON
header naming each tensor's dtype, shape and byte range, then the raw tensor bytes.

A file that is truncated or whose header does not fit its data raises SafetensorsError;
a write goes to a temporary name first, so a failed save never leaves half a file.
"""

import json
import math
import os
import struct
import sys

import torch

from . import files

DTYPES = {
    "F64": torch.float64, "F32": torch.float32, "F16": torch.float16, "BF16": torch.bfloat16,
    "I64": torch.int64, "I32": torch.int32, "I16": torch.int16, "I8": torch.int8,
    "U8": torch.uint8, "BOOL": torch.bool,
}
NAMES = {dtype: name for name, dtype in DTYPES.items()}
# A header beyond this is not a model file but damage; refusing it keeps memory bounded.
MAX_HEADER = 100 * 1024 * 1024

if sys.byteorder != "little":  # the format stores little-endian values
    raise ImportError("safetensors_file needs a little-endian machine")


class SafetensorsError(ValueError):
    pass


def _itemsize(dtype):
    return torch.empty((), dtype=dtype).element_size()


def _parse_header(raw, data_size, where):
    def bad(reason):
        return SafetensorsError("%s ist keine gültige safetensors-Datei: %s" % (where, reason))

    try:
        header = json.loads(raw.decode("utf-8"))
    except (UnicodeDecodeError, ValueError):
        raise bad("der Kopf ist kein JSON") from None
    if not isinstance(header, dict):
        raise bad("der Kopf ist kein JSON-Objekt")
    metadata = header.pop("__metadata__", None) or {}
    if not isinstance(metadata, dict) or not all(
            isinstance(k, str) and isinstance(v, str) for k, v in metadata.items()):
        raise bad("__metadata__ muss Texte auf Texte abbilden")
    entries = []
    for name, info in header.items():
        if not isinstance(info, dict):
            raise bad("Eintrag %r ist kein Objekt" % name)
        dtype = DTYPES.get(info.get("dtype"))
        shape = info.get("shape")
        offsets = info.get("data_offsets")
        if dtype is None:
            raise bad("Tensor %r hat den unbekannten Typ %r" % (name, info.get("dtype")))
        if not isinstance(shape, list) or not all(type(n) is int and n >= 0 for n in shape):
            raise bad("Tensor %r hat keine gültige Form" % name)
        if not (isinstance(offsets, list) and len(offsets) == 2
                and all(type(n) is int for n in offsets) and 0 <= offsets[0] <= offsets[1]):
            raise bad("Tensor %r hat keinen gültigen Datenbereich" % name)
        if offsets[1] - offsets[0] != math.prod(shape) * _itemsize(dtype):
            raise bad("Tensor %r: Form und Datenbereich passen nicht zusammen" % name)
        entries.append((offsets[0], offsets[1], name, dtype, shape))
    entries.sort(key=lambda e: (e[0], e[1]))
    end = 0
    for begin, stop, name, _, _ in entries:
        if begin != end:
            raise bad("Tensor %r beginnt nicht dort, wo der vorige endet" % name)
        end = stop
    if end != data_size:
        reason = "die Datei ist abgeschnitten" if end > data_size else "hinter den Tensoren stehen fremde Bytes"
        raise bad(reason)
    return entries, metadata


def loads(data, where="Die Daten"):
    """Tensors and metadata from the bytes of a file; the tensors share one buffer."""
    buffer = data if isinstance(data, bytearray) else bytearray(data)
    if len(buffer) < 8:
        raise SafetensorsError("%s ist keine gültige safetensors-Datei: die Datei ist abgeschnitten" % where)
    (size,) = struct.unpack_from("<Q", buffer, 0)
    if size > MAX_HEADER or 8 + size > len(buffer):
        raise SafetensorsError("%s ist keine gültige safetensors-Datei: die Datei ist abgeschnitten" % where)
    start = 8 + size
    entries, metadata = _parse_header(bytes(buffer[8:start]), len(buffer) - start, where)
    tensors = {}
    for begin, stop, name, dtype, shape in entries:
        count = (stop - begin) // _itemsize(dtype)
        if count == 0:
            tensors[name] = torch.empty(shape, dtype=dtype)
        else:
            flat = torch.frombuffer(buffer, dtype=dtype, count=count, offset=start + begin)
            tensors[name] = flat.reshape(shape)
    ordered = {name: tensors[name] for name in sorted(tensors)}
    return ordered, metadata


def load(path):
    """(tensors by name, metadata) of a safetensors file."""
    with open(path, "rb") as f:
        # Read straight into the one buffer the tensors keep, so a large model is held once.
        data = bytearray(os.fstat(f.fileno()).st_size)
        filled = 0
        with memoryview(data) as view:
            while filled < len(data):
                count = f.readinto(view[filled:])
                if not count:
                    break
                filled += count
    # A file that shrank while being read is judged by what was there.
    del data[filled:]
    return loads(data, os.path.basename(path))


def dumps(tensors, metadata=None):
    """The bytes of a file holding tensors (name → tensor) and text metadata."""
    return b"".join(_chunks(tensors, metadata))


def _chunks(tensors, metadata):
    if metadata is not None and not all(isinstance(k, str) and isinstance(v, str)
                                        for k, v in metadata.items()):
        raise SafetensorsError("__metadata__ muss Texte auf Texte abbilden")
    prepared = []
    for name, tensor in tensors.items():
        if not isinstance(name, str) or name == "__metadata__":
            raise SafetensorsError("ungültiger Tensorname %r" % (name,))
        if tensor.dtype not in NAMES:
            raise SafetensorsError("Tensor %r: Typ %s wird nicht gespeichert" % (name, tensor.dtype))
        prepared.append((name, tensor.detach().to("cpu").contiguous()))
    # Wider types first, so that every tensor starts aligned to its own element size.
    prepared.sort(key=lambda item: (-item[1].element_size(), item[0]))
    header = {}
    if metadata:
        header["__metadata__"] = dict(metadata)
    offset = 0
    for name, tensor in prepared:
        size = tensor.numel() * tensor.element_size()
        header[name] = {"dtype": NAMES[tensor.dtype], "shape": list(tensor.shape),
                        "data_offsets": [offset, offset + size]}
        offset += size
    raw = json.dumps(header, separators=(",", ":"), ensure_ascii=False).encode("utf-8")
    raw += b" " * (-(8 + len(raw)) % 8)
    yield struct.pack("<Q", len(raw))
    yield raw
    for _, tensor in prepared:
        if tensor.numel():
            yield tensor.reshape(-1).view(torch.uint8).numpy().data


def save(tensors, path, metadata=None):
    """Writes the file under a temporary name and renames it into place."""
    files.atomic_write_chunks(path, _chunks(tensors, metadata))
