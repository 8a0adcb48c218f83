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
import phone_documents as phone  # noqa: E402
import script_support as s  # noqa: E402
import stand_in  # noqa: E402

MIN_SECONDS = 0.4
SILENT_RMS = 60.0
CLIPPED_SHARE = 0.005
BAD_ERROR_RATE = 50.0


def sound_problem(stats):
    """(score, reason) for a recording too short, silent or clipped, else None."""
    seconds, rms, clipped = stats
    if seconds < MIN_SECONDS:
        return 300.0, "zu kurz"
    if rms < SILENT_RMS:
        return 250.0, "zu leise"
    if clipped > CLIPPED_SHARE:
        return 200.0, "übersteuert"
    return None


def error_rates(model, entries):
    """The model's error rate in percent on each entry's recording (None where there are
    no words), or None when the model can't be read."""
    if not s.uses_stand_in():
        return s.real_work().check_error_rates(model, entries)
    try:
        profile = stand_in.load_profile(model)
    except (OSError, ValueError) as e:
        s.say("⚠️ Modell nicht lesbar (%s) – prüfe nur den Ton." % (getattr(e, "strerror", None) or e))
        return None
    return [stand_in.error_rate([profile.recognise(phone.entry_key(entry), entry["text"])]) for entry in entries]


def main(argv):
    s.setup_process()
    s.test_fault("check_recordings")
    parser = argparse.ArgumentParser(prog="check_recordings.py")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--model", required=True)
    parser.add_argument("--limit", type=int, default=15)
    args = parser.parse_args(argv)

    try:
        entries = phone.read_manifest(os.path.abspath(args.manifest))
    except OSError as e:
        return s.fail("Manifest nicht lesbar: %s" % (e.strerror or e))

    findings, sounding = {}, []
    for entry in entries:
        if entry.get("category") != "trainingSentence":
            continue
        path = entry.get("audio_filepath")
        stats = stand_in.audio_stats(path) if isinstance(path, str) else None
        if stats is None:
            continue
        problem = sound_problem(stats)
        if problem is None:
            sounding.append(entry)
        elif problem[0] > findings.get(entry["text"], (0.0, ""))[0]:
            findings[entry["text"]] = problem
    rates = error_rates(os.path.abspath(args.model), sounding) if sounding else None
    for entry, rate in zip(sounding, rates or []):
        if rate is not None and rate >= BAD_ERROR_RATE and rate > findings.get(entry["text"], (0.0, ""))[0]:
            findings[entry["text"]] = (rate, "schlecht erkannt (%.0f %% Fehler)" % rate)

    ranked = sorted(findings.items(), key=lambda item: (-item[1][0], item[0]))[: max(0, args.limit)]
    for text, (_, reason) in ranked:
        s.say("Neu aufnehmen (%s): %s" % (reason, text))
    s.say("RETRY_JSON " + s.json_line({"texts": [text for text, _ in ranked]}))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
