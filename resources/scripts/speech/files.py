"""Files written whole or not at all (standard library only)."""

import json
import os
import tempfile

_UMASK = os.umask(0)
os.umask(_UMASK)


def atomic_write_chunks(path, chunks, durable=True):
    """Writes the chunks under a temporary name beside path and renames it into place, so
    path is either the old file or the whole new one. The file gets the mode a plain
    open() would give it, so the person's umask decides who else may read it."""
    folder = os.path.dirname(os.path.abspath(path))
    os.makedirs(folder, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".tmp-", dir=folder)
    try:
        os.fchmod(fd, 0o666 & ~_UMASK)
        with os.fdopen(fd, "wb") as out:
            for chunk in chunks:
                out.write(chunk)
            if durable:
                out.flush()
                os.fsync(out.fileno())
        os.replace(tmp, path)
    except BaseException:
        try:
            os.unlink(tmp)
        except OSError:
            pass
        raise


def atomic_write_bytes(path, data, durable=True):
    atomic_write_chunks(path, (data,), durable)


def atomic_write_json(path, obj, durable=True):
    """Indented UTF-8 JSON with a closing newline."""
    text = json.dumps(obj, ensure_ascii=False, indent=2)
    atomic_write_bytes(path, (text + "\n").encode("utf-8"), durable)


def chmod_like_mkdir(path):
    """Gives a folder made by mkdtemp (owner only) the mode a plain mkdir would give it."""
    os.chmod(path, 0o777 & ~_UMASK)
