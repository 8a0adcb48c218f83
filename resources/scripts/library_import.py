#!/usr/bin/env python3
"""Imports a phone's training packages into its library and writes its manifest.

    library_import.py --library <folder> --manifest <file> [--package <file>]...

The library keeps every recording the phone has delivered, so older packages can go
once they are read. Its record "library.json" lists the samples and, under "imported",
each package read (file name → {"size": bytes at import, "full": complete state}).
The manifest lists every recording of the library, one JSON object per line.
"""

import argparse
import datetime
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import phone_documents as phone  # noqa: E402
import script_support as s  # noqa: E402
from speech import files  # noqa: E402

RECORD = "library.json"


def load_library(folder):
    """The library record; an unreadable one is moved aside, never overwritten."""
    path = os.path.join(folder, RECORD)
    empty = {"version": 1, "samples": {}, "imported": {}, "deleted": []}
    if not os.path.exists(path):
        return empty
    try:
        record = json.loads(files.read_regular_file(path).decode("utf-8"))
        if not isinstance(record, dict):
            raise ValueError("kein Objekt")
    except (OSError, ValueError, UnicodeDecodeError) as e:
        aside = path + ".unlesbar-" + time.strftime("%Y%m%d-%H%M%S")
        os.replace(path, aside)
        s.say("⚠️ Importliste war unlesbar (%s) und liegt jetzt in %s – alle Pakete werden neu eingelesen."
              % (e, os.path.basename(aside)))
        return empty
    for key, default in (("samples", {}), ("imported", {})):
        if not isinstance(record.get(key), dict):
            record[key] = default
    if not isinstance(record.get("deleted"), list):
        record["deleted"] = []
    return record


def import_package(path, record, audio_folder):
    """Reads one package into the record. Returns a German summary or raises ValueError."""
    name = os.path.basename(path)
    size = os.path.getsize(path)
    known = record["imported"].get(name)
    if isinstance(known, dict) and known.get("size") == size:
        return "Paket %s ist schon eingelesen." % name

    doc = phone.read_phone_document(path)
    samples = record["samples"]
    deleted = phone.deleted_ids(doc)
    removed = 0
    for sid in sorted(deleted):
        old = samples.pop(sid, None)
        if old is not None:
            removed += 1
            try:
                audio = os.path.realpath(os.path.join(os.path.dirname(audio_folder), old["audio"]))
                # Only our own audio files go, whatever the record says.
                if os.path.dirname(audio) == os.path.realpath(audio_folder):
                    os.unlink(audio)
            except (OSError, KeyError, TypeError, ValueError):
                pass
    record["deleted"] = sorted(set(record["deleted"]) | deleted)
    gone = set(record["deleted"])

    added, skipped = 0, 0
    for index, sample in phone.document_samples(doc):
        sid = phone.sample_id(sample, index, name)
        if sid in gone:
            continue
        try:
            entry = phone.import_sample(sample, index, name, audio_folder)
        except ValueError as e:
            skipped += 1
            s.say("⚠️ %s: Aufnahme %d übersprungen: %s" % (name, index + 1, e))
            continue
        item = {"text": entry["text"], "category": entry["category"],
                "audio": os.path.relpath(entry["audio_filepath"], os.path.dirname(audio_folder)),
                "duration": entry["duration"], "package": name}
        if "createdAt" in entry:
            item["createdAt"] = entry["createdAt"]
        samples[sid] = item
        added += 1

    record["imported"][name] = {
        "size": size,
        "full": doc.get("complete") is True,
        "samples": added,
        "importedAt": datetime.datetime.now(datetime.timezone.utc).replace(microsecond=0)
        .isoformat().replace("+00:00", "Z"),
    }
    text = "Paket %s: %d Aufnahmen eingelesen" % (name, added)
    if skipped:
        text += ", %d übersprungen" % skipped
    if removed:
        text += ", %d auf dem Telefon gelöschte entfernt" % removed
    return text + "."


def manifest_entries(library, record):
    entries = []
    for sid, item in record["samples"].items():
        if not isinstance(item, dict) or not isinstance(item.get("text"), str):
            continue
        audio = os.path.join(library, str(item.get("audio", "")))
        if not os.path.isfile(audio):
            continue
        entry = {"audio_filepath": audio, "text": item["text"],
                 "category": item.get("category") or phone.DEFAULT_CATEGORY,
                 "duration": item.get("duration", 0), "id": sid}
        entries.append(entry)
    return entries


def main(argv):
    s.setup_process()
    parser = argparse.ArgumentParser(prog="library_import.py")
    parser.add_argument("--library", required=True)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--package", action="append", default=[])
    args = parser.parse_args(argv)

    library = os.path.abspath(args.library)
    manifest = os.path.abspath(args.manifest)
    audio_folder = os.path.join(library, "audio")
    os.makedirs(audio_folder, exist_ok=True)
    record = load_library(library)
    record["device"] = os.path.basename(library)

    broken = []
    for package in args.package:
        path = os.path.abspath(package)
        try:
            s.say(import_package(path, record, audio_folder))
        except (ValueError, OSError) as e:
            broken.append(os.path.basename(path))
            s.say("⚠️ Paket %s übersprungen: %s." % (os.path.basename(path),
                                                    getattr(e, "strerror", None) or e))
        # Saved after each package, so a stop keeps what was read so far.
        files.atomic_write_json(os.path.join(library, RECORD), record)

    entries = manifest_entries(library, record)
    if broken and not entries:
        return s.fail("Keine lesbaren Aufnahmen: %s." % ", ".join(broken))
    files.atomic_write_bytes(manifest, phone.manifest_bytes(entries))
    minutes = sum(float(e.get("duration") or 0) for e in entries) / 60.0
    s.say("Telefon %s: %d Aufnahmen in der Bibliothek (%.1f Min. Sprache)."
          % (record["device"], len(entries), minutes))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
