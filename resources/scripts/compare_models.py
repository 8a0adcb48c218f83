#!/usr/bin/env python3
"""Compares a new model with its predecessor on the test recordings of a manifest.

    compare_models.py --manifest <manifest.jsonl> --new <model folder> --old <model folder>
                      --new-name <name> --old-name <name>

Prints one line "COMPARE_JSON {...}" with old_name, new_name, count, old, new
(words / sentences / all error rates in percent, null when there is nothing to
measure) and items (text, old, new, new_correct, old_correct).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import phone_documents as phone  # noqa: E402
import script_support as s  # noqa: E402
import stand_in  # noqa: E402
from speech.words import words  # noqa: E402

MAX_ITEMS = 200


def scores(results_by_kind):
    out = {}
    for kind in ("words", "sentences", "all"):
        rate = stand_in.error_rate(results_by_kind[kind])
        out[kind] = round(rate, 2) if rate is not None else None
    return out


def main(argv):
    s.setup_process()
    fault = s.test_fault("compare_models")
    parser = argparse.ArgumentParser(prog="compare_models.py")
    for option in ("--manifest", "--new", "--old", "--new-name", "--old-name"):
        parser.add_argument(option, required=True)
    args = parser.parse_args(argv)
    if not s.uses_stand_in():
        return s.real_work().compare(args, os.path.abspath(args.manifest), MAX_ITEMS)

    try:
        tests = [e for e in phone.read_manifest(os.path.abspath(args.manifest)) if phone.is_test(e)]
    except OSError as e:
        return s.fail("Manifest nicht lesbar: %s" % (e.strerror or e))
    profiles = {}
    for label, folder, name in (("new", args.new, args.new_name), ("old", args.old, args.old_name)):
        try:
            profiles[label] = stand_in.load_profile(os.path.abspath(folder))
        except (OSError, ValueError) as e:
            return s.fail("Modell %s lässt sich nicht lesen: %s" % (name, getattr(e, "strerror", None) or e))

    results = {label: {"words": [], "sentences": [], "all": []} for label in profiles}
    items, texts = [], set()
    for entry in tests:
        key = phone.entry_key(entry)
        kind = "words" if len(words(entry["text"])) == 1 else "sentences"
        heard = {}
        for label, profile in profiles.items():
            result = profile.recognise(key, entry["text"])
            results[label][kind].append(result)
            results[label]["all"].append(result)
            heard[label] = result
        if entry["text"] in texts or len(items) >= MAX_ITEMS:
            continue
        texts.add(entry["text"])
        items.append({
            "text": entry["text"],
            "old": stand_in.hypothesis_text(heard["old"]),
            "new": stand_in.hypothesis_text(heard["new"]),
            "new_correct": all(h is None for _, h in heard["new"]),
            "old_correct": all(h is None for _, h in heard["old"]),
        })

    record = {"old_name": args.old_name, "new_name": args.new_name, "count": len(tests),
              "old": scores(results["old"]), "new": scores(results["new"]), "items": items}
    s.say_comparison(record)
    if fault == "exit-after-result":
        return s.fail("Absichtlicher Fehler nach dem Ergebnis.", 4)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
