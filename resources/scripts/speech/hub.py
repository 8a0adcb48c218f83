"""Base models from the model hub: found in the local hub cache, or downloaded into it.

The cache keeps the hub client's layout, so either can fill it for the other:
models--<owner>--<name>/blobs/<content id>, snapshots/<revision>/<file> linking to the
blob, refs/main naming the revision. A download goes to blobs/<content id>.incomplete,
is continued with a range request after an interruption (also in a later run), and is
renamed to its blob only after its size, and for large files its SHA-256, are right.

Failures raise the exception types whose names a reader of the log recognises:
ConnectionError when the hub can't be reached, LocalEntryNotFoundError when offline mode
forbids the download, RepositoryNotFoundError when the hub doesn't know the model.
"""

import fnmatch
import hashlib
import http.client
import ipaddress
import json
import os
import re
import socket
import urllib.error
import urllib.parse
import urllib.request

DEFAULT_ENDPOINT = "https://huggingface.co"
# The weights and the small files a model folder keeps beside them; never the copies of
# the weights in other frameworks' formats.
WANTED = ("*.json", "*.txt", "model.safetensors")
REQUIRED = ("config.json", "model.safetensors", "tokenizer.json")
TIMEOUT_SECONDS = 60
ATTEMPTS = 4
CHUNK = 1 << 20
_REPO_ID = re.compile(r"^[A-Za-z0-9][A-Za-z0-9_.-]{0,95}/[A-Za-z0-9][A-Za-z0-9_.-]{0,95}$")
_FILE_NAME = re.compile(r"^[A-Za-z0-9][A-Za-z0-9_.-]{0,199}$")
_CONTENT_ID = re.compile(r"^[0-9a-f]{40,64}$")


class HubError(Exception):
    """The model could not be had from the hub or the cache."""


class LocalEntryNotFoundError(HubError):
    pass


class RepositoryNotFoundError(HubError):
    pass


class HubConnectionError(HubError, ConnectionError):
    pass


def describe(error):
    """The log line for a failure: the exception's name, then its message."""
    name = "ConnectionError" if isinstance(error, HubConnectionError) else type(error).__name__
    return "%s: %s" % (name, error)


def cache_dir():
    explicit = os.environ.get("HF_HUB_CACHE")
    if explicit:
        return explicit
    home = os.environ.get("HF_HOME") or os.path.join(os.path.expanduser("~"), ".cache", "huggingface")
    return os.path.join(home, "hub")


def offline():
    """HF_HUB_OFFLINE read as the hub client reads it: set only by 1, ON, YES or TRUE."""
    return os.environ.get("HF_HUB_OFFLINE", "").upper() in ("1", "ON", "YES", "TRUE")


def endpoint():
    """The hub's address: HTTPS, or plain HTTP only to this machine (a test server)."""
    raw = os.environ.get("HF_ENDPOINT", "").strip() or DEFAULT_ENDPOINT
    parts = urllib.parse.urlsplit(raw)
    if parts.scheme == "https" and parts.hostname:
        return raw.rstrip("/")
    if parts.scheme == "http" and _is_loopback(parts.hostname):
        return raw.rstrip("/")
    raise HubError("HF_ENDPOINT %r ist keine HTTPS-Adresse" % raw)


def _is_loopback(host):
    if not host:
        return False
    if host == "localhost":
        return True
    try:
        return ipaddress.ip_address(host).is_loopback
    except ValueError:
        return False


def check_repo_id(repo_id):
    if not isinstance(repo_id, str) or not _REPO_ID.match(repo_id) or ".." in repo_id:
        raise RepositoryNotFoundError("%r ist kein gültiger Modellname (Besitzer/Name)" % (repo_id,))
    return repo_id


def repo_folder(repo_id):
    return os.path.join(cache_dir(), "models--" + check_repo_id(repo_id).replace("/", "--"))


def cached_snapshot(repo_id):
    """The newest cached snapshot holding every required file, or None."""
    base = repo_folder(repo_id)
    snapshots = os.path.join(base, "snapshots")
    try:
        names = sorted(os.listdir(snapshots))
    except OSError:
        return None
    try:
        with open(os.path.join(base, "refs", "main"), encoding="ascii") as f:
            preferred = f.read().strip()
    except (OSError, ValueError):
        preferred = None
    if preferred in names:
        names.remove(preferred)
        names.insert(0, preferred)
    for name in names:
        folder = os.path.join(snapshots, name)
        if all(os.path.isfile(os.path.join(folder, required)) for required in REQUIRED) \
                and not _stand_in_weights(os.path.join(folder, "model.safetensors")):
            return folder
    return None


def _stand_in_weights(path):
    """Whether a weights file is one the offline stand-in hub client wrote (it fills the
    cache when the app fetches a base model ahead in a simulated environment): it holds
    no model, so the real one is downloaded beside it."""
    try:
        with open(path, "rb") as f:
            size = int.from_bytes(f.read(8), "little")
            if size > 1 << 20:
                return False
            header = json.loads(f.read(size).decode("utf-8"))
    except (OSError, ValueError):
        return False
    metadata = header.get("__metadata__") if isinstance(header, dict) else None
    return isinstance(metadata, dict) and "stand-in" in metadata


def base_model(repo_id, log=print):
    """The snapshot folder of repo_id, downloaded first when the cache lacks it."""
    snapshot = cached_snapshot(repo_id)
    if snapshot:
        return snapshot
    log("Basismodell %s ist noch nicht im Zwischenspeicher – lade es vom Hugging Face Hub …" % repo_id)
    if offline():
        raise LocalEntryNotFoundError(
            "Basismodell %s fehlt im Zwischenspeicher %s, und der Offline-Modus (HF_HUB_OFFLINE) "
            "verbietet das Herunterladen." % (repo_id, cache_dir()))
    return download(repo_id, log)


# ------------------------------------------------------------------ HTTP

class _SecureRedirects(urllib.request.HTTPRedirectHandler):
    """Follows redirects (the hub sends large files to its content servers) only to HTTPS
    or back to this machine."""

    def redirect_request(self, req, fp, code, msg, headers, newurl):
        target = urllib.parse.urlsplit(urllib.parse.urljoin(req.full_url, newurl))
        if not (target.scheme == "https" or (target.scheme == "http" and _is_loopback(target.hostname))):
            raise HubError("Umleitung auf eine unsichere Adresse abgelehnt: %s" % newurl)
        return super().redirect_request(req, fp, code, msg, headers, newurl)


_OPENER = urllib.request.build_opener(_SecureRedirects)


def _open(url, headers=None):
    request = urllib.request.Request(url, headers={"User-Agent": "halvora-speech/1", **(headers or {})})
    try:
        return _OPENER.open(request, timeout=TIMEOUT_SECONDS)
    except urllib.error.HTTPError:
        raise
    except urllib.error.URLError as e:
        raise HubConnectionError("Keine Verbindung zu %s (%s)" % (url, e.reason)) from None
    except socket.timeout:
        raise HubConnectionError("Zeitüberschreitung bei %s (read timed out)" % url) from None
    except (OSError, http.client.HTTPException) as e:
        raise HubConnectionError("Verbindung zu %s abgebrochen (%s)" % (url, e)) from None


def _listing(base_url, repo_id):
    url = "%s/api/models/%s/revision/main?blobs=true" % (base_url, urllib.parse.quote(repo_id))
    try:
        with _open(url) as response:
            data = json.loads(response.read().decode("utf-8"))
    except urllib.error.HTTPError as e:
        if e.code in (401, 404):
            raise RepositoryNotFoundError("Basismodell %s gibt es auf dem Hub nicht (HTTP %d)"
                                          % (repo_id, e.code)) from None
        raise HubError("Der Hub antwortet auf %s mit HTTP %d" % (url, e.code)) from None
    except (ValueError, http.client.HTTPException, OSError) as e:
        if isinstance(e, HubError):
            raise
        raise HubConnectionError("Unvollständige Antwort von %s (%s)" % (url, e)) from None
    revision = data.get("sha") if isinstance(data, dict) else None
    siblings = data.get("siblings") if isinstance(data, dict) else None
    if not isinstance(revision, str) or not _CONTENT_ID.match(revision) or not isinstance(siblings, list):
        raise HubError("Der Hub beschreibt %s nicht wie erwartet" % repo_id)
    files = []
    for sibling in siblings:
        name = sibling.get("rfilename") if isinstance(sibling, dict) else None
        if not isinstance(name, str) or not _FILE_NAME.match(name) \
                or not any(fnmatch.fnmatchcase(name, pattern) for pattern in WANTED):
            continue
        lfs = sibling.get("lfs") if isinstance(sibling.get("lfs"), dict) else {}
        sha256 = lfs.get("sha256") if isinstance(lfs.get("sha256"), str) and _CONTENT_ID.match(lfs["sha256"]) \
            else None
        size = lfs.get("size", sibling.get("size"))
        blob_id = sha256 or sibling.get("blobId")
        if not isinstance(size, int) or size < 0 or not isinstance(blob_id, str) or not _CONTENT_ID.match(blob_id):
            raise HubError("Der Hub nennt für %s/%s keine Größe oder Kennung" % (repo_id, name))
        files.append((name, blob_id, size, sha256))
    missing = [name for name in REQUIRED if name not in {f[0] for f in files}]
    if missing:
        raise HubError("Basismodell %s hat auf dem Hub kein %s" % (repo_id, ", ".join(missing)))
    return revision, files


def _megabytes(count):
    return "%.0f MB" % (count / 1e6) if count >= 1e6 else "%.1f MB" % (count / 1e6)


def fetch(url, target, size, sha256=None, log=print, label=None):
    """Downloads url to target, through target + ".incomplete", continuing what an earlier
    attempt left there. Checks the size, and the SHA-256 when given."""
    partial = target + ".incomplete"
    label = label or os.path.basename(target)
    for attempt in range(ATTEMPTS):
        have = os.path.getsize(partial) if os.path.isfile(partial) else 0
        if have > size:
            os.unlink(partial)
            have = 0
        if have == size:
            break
        headers = {"Range": "bytes=%d-" % have} if have else {}
        if have:
            log("Setze den Download von %s bei %s fort …" % (label, _megabytes(have)))
        try:
            with _open(url, headers) as response:
                append = False
                if have and response.status == 206:
                    span = response.headers.get("Content-Range", "")
                    append = span.startswith("bytes %d-" % have)
                    if not append:
                        raise HubError("Der Hub schickt für %s den falschen Abschnitt (%s)" % (label, span))
                with open(partial, "ab" if append else "wb") as out:
                    done = have if append else 0
                    shown = done * 10 // max(size, 1)
                    while True:
                        chunk = response.read(CHUNK)
                        if not chunk:
                            break
                        out.write(chunk)
                        done += len(chunk)
                        if size >= 20 * CHUNK and done * 10 // size > shown:
                            shown = done * 10 // size
                            log("Lade %s: %d %% (%s von %s)" % (label, min(100, shown * 10),
                                                              _megabytes(done), _megabytes(size)))
        except urllib.error.HTTPError as e:
            if e.code == 416 and have:
                os.unlink(partial)
                continue
            raise HubError("Der Hub antwortet auf %s mit HTTP %d" % (url, e.code)) from None
        except HubConnectionError:
            if attempt == ATTEMPTS - 1:
                raise
        except (http.client.HTTPException, OSError) as e:
            if attempt == ATTEMPTS - 1:
                raise HubConnectionError("Verbindung beim Laden von %s abgebrochen (%s)" % (label, e)) from None
    got = os.path.getsize(partial) if os.path.isfile(partial) else 0
    if got != size:
        if got > size:
            os.unlink(partial)
        raise HubConnectionError("Download von %s unvollständig: %d statt %d Bytes" % (label, got, size))
    if sha256 is not None:
        digest = hashlib.sha256()
        with open(partial, "rb") as f:
            for chunk in iter(lambda: f.read(CHUNK), b""):
                digest.update(chunk)
        if digest.hexdigest() != sha256:
            os.unlink(partial)
            raise HubError("%s ist beim Herunterladen beschädigt worden (Prüfsumme falsch)" % label)
    os.replace(partial, target)
    return target


def download(repo_id, log=print):
    """Fetches the wanted files of repo_id's main revision into the cache; returns the
    snapshot folder."""
    base_url = endpoint()
    revision, files = _listing(base_url, repo_id)
    base = repo_folder(repo_id)
    blobs = os.path.join(base, "blobs")
    snapshot = os.path.join(base, "snapshots", revision)
    os.makedirs(blobs, exist_ok=True)
    os.makedirs(snapshot, exist_ok=True)
    for name, blob_id, size, sha256 in files:
        blob = os.path.join(blobs, blob_id)
        if not (os.path.isfile(blob) and os.path.getsize(blob) == size):
            url = "%s/%s/resolve/%s/%s" % (base_url, urllib.parse.quote(repo_id), revision, name)
            fetch(url, blob, size, sha256, log, name)
        link = os.path.join(snapshot, name)
        if os.path.lexists(link):
            os.unlink(link)
        os.symlink(os.path.join("..", "..", "blobs", blob_id), link)
    os.makedirs(os.path.join(base, "refs"), exist_ok=True)
    refs = os.path.join(base, "refs", "main")
    with open(refs + ".tmp", "w", encoding="ascii") as f:
        f.write(revision)
    os.replace(refs + ".tmp", refs)
    log("Basismodell %s geladen (%d Dateien)." % (repo_id, len(files)))
    return snapshot
