#!/usr/bin/env python3
"""Turns one phone export (".mireldb") into a recording manifest.

    convert_mireldb.py <export file> <output folder>

Writes <output folder>/audio/<sample>.wav (16 kHz, 16 bit, mono) and
<output folder>/manifest.jsonl with one line per usable recording.
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import phone_documents as phone  # noqa: E402
import script_support as s  # noqa: E402
from speech import files  # noqa: E402


def main(argv):
    s.setup_process()
    if len(argv) != 2:
        return s.fail("Aufruf: convert_mireldb.py <Exportdatei> <Zielordner>", 2)
    export, target = (os.path.abspath(a) for a in argv)
    name = os.path.basename(export)
    s.say("Lese Export %s …" % name)
    try:
        doc = phone.read_phone_document(export)
    except ValueError as e:
        return s.fail("Die Exportdatei %s ist nicht verwendbar: %s." % (name, e))

    deleted = phone.deleted_ids(doc)
    audio_folder = os.path.join(target, "audio")
    os.makedirs(audio_folder, exist_ok=True)
    entries, skipped, seen = [], 0, set()
    for index, sample in phone.document_samples(doc):
        sid = phone.sample_id(sample, index, name)
        if sid in deleted or sid in seen:
            continue
        try:
            entries.append(phone.import_sample(sample, index, name, audio_folder))
            seen.add(sid)
        except ValueError as e:
            skipped += 1
            s.say("⚠️ Aufnahme %d übersprungen: %s" % (index + 1, e))

    manifest = os.path.join(target, "manifest.jsonl")
    files.atomic_write_bytes(manifest, phone.manifest_bytes(entries))
    minutes = sum(e["duration"] for e in entries) / 60.0
    s.say("%d Aufnahmen aufbereitet (%.1f Min. Sprache), %d übersprungen." % (len(entries), minutes, skipped))
    s.say("Manifest: %s" % manifest)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
