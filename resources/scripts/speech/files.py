"""Files written whole or not at all (standard library only)."""

import errno
import json
import os
import stat
import tempfile

_UMASK = os.umask(0)
os.umask(_UMASK)


def read_regular_file(path):
    """The bytes of the regular file at path, or of the one a link there points to.
    Anything else, a pipe or a device, is never read, since a read of one can wait for
    ever: it raises OSError, as a file that can't be opened does."""
    if not stat.S_ISREG(os.stat(path).st_mode):
        raise OSError(errno.EINVAL, "keine gewöhnliche Datei", path)
    # Non-blocking, should a pipe take the file's place in between; checked again below.
    fd = os.open(path, os.O_RDONLY | os.O_NONBLOCK | os.O_NOCTTY | os.O_CLOEXEC)
    try:
        if not stat.S_ISREG(os.fstat(fd).st_mode):
            raise OSError(errno.EINVAL, "keine gewöhnliche Datei", path)
        os.set_blocking(fd, True)
        f = os.fdopen(fd, "rb")
    except BaseException:
        os.close(fd)
        raise
    with f:
        return f.read()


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
