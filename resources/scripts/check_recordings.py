#!/usr/bin/env python3
"""Lists the model sentences whose recordings should be made again.

    check_recordings.py --manifest <manifest.jsonl> --model <model folder> --limit <n>

A recording is listed when it is silent, too short or clipped, or when the trained
model still gets half of its words wrong. Prints one line "RETRY_JSON {"texts": [...]}"
with at most <limit> distinct sentence texts, the worst first.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import script_support as s  # noqa: E402

MIN_SECONDS = 0.4
SILENT_RMS = 60.0
CLIPPED_SHARE = 0.005
BAD_ERROR_RATE = 50.0


def main(argv):
    s.setup_process()
    parser = argparse.ArgumentParser(prog="check_recordings.py")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--model", required=True)
    parser.add_argument("--limit", type=int, default=15)
    args = parser.parse_args(argv)

    try:
        entries = s.read_manifest(os.path.abspath(args.manifest))
    except OSError as e:
        return s.fail("Manifest nicht lesbar: %s" % (e.strerror or e))
    try:
        profile = s.load_profile(os.path.abspath(args.model))
    except (OSError, ValueError) as e:
        profile = None
        s.say("⚠️ Modell nicht lesbar (%s) – prüfe nur den Ton." % (getattr(e, "strerror", None) or e))

    findings = {}
    for entry in entries:
        if entry.get("category") != "trainingSentence":
            continue
        path = entry.get("audio_filepath")
        stats = s.audio_stats(path) if isinstance(path, str) else None
        if stats is None:
            continue
        seconds, rms, clipped = stats
        score, reason = 0.0, None
        if seconds < MIN_SECONDS:
            score, reason = 300.0, "zu kurz"
        elif rms < SILENT_RMS:
            score, reason = 250.0, "zu leise"
        elif clipped > CLIPPED_SHARE:
            score, reason = 200.0, "übersteuert"
        elif profile is not None:
            rate = s.error_rate([profile.recognise(s.entry_key(entry), entry["text"])])
            if rate is not None and rate >= BAD_ERROR_RATE:
                score, reason = rate, "schlecht erkannt (%.0f %% Fehler)" % rate
        if reason and score > findings.get(entry["text"], (0.0, ""))[0]:
            findings[entry["text"]] = (score, reason)

    ranked = sorted(findings.items(), key=lambda item: (-item[1][0], item[0]))[: max(0, args.limit)]
    for text, (_, reason) in ranked:
        s.say("Neu aufnehmen (%s): %s" % (reason, text))
    s.say("RETRY_JSON " + s.json_line({"texts": [text for text, _ in ranked]}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
