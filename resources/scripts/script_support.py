"""Process basics of the training scripts (standard library only): a tidy start and
end, the output-line protocol the app reads, the choice between the stand-in simulation
(stand_in) and the real work (speech_runs), and the faults tests ask for."""

import json
import os
import signal
import sys

# Set once the script has passed a stop on to its process group, which holds the script too.
_passing_stop_on = False


def setup_process():
    """UTF-8, one flushed line at a time, and a prompt, tidy end on SIGTERM."""
    for stream in (sys.stdout, sys.stderr):
        try:
            stream.reconfigure(encoding="utf-8", errors="replace", line_buffering=True)
        except (AttributeError, ValueError):
            pass

    def on_term(signum, _frame):
        if _passing_stop_on:
            return  # our own stop, come back through the group
        end_helpers()
        # SystemExit unwinds through the finally blocks that remove temporary files.
        raise SystemExit(128 + signum)

    signal.signal(signal.SIGTERM, on_term)


def end_helpers():
    """Passes a SIGTERM on to the helpers this script started (data loaders, downloads),
    so that none outlives it. Only where the script leads its own process group, as the
    app starts it; from a terminal the group would be the shell's. Works from any thread
    (the terminate watcher calls it): only the main thread may change a signal's handler,
    so the stop that comes back to the script is told apart by a flag instead."""
    global _passing_stop_on
    try:
        if os.getpgid(0) != os.getpid():
            return
        _passing_stop_on = True
        os.killpg(0, signal.SIGTERM)
    except OSError:
        pass


def uses_stand_in():
    """Whether the scripts simulate their work: only where the interpreter's torch is the
    app's offline stand-in. Any other interpreter does the real work (and says so when
    it lacks torch)."""
    try:
        import torch
    except ImportError:
        return False
    return bool(getattr(torch, "STANDIN", False))


def real_work():
    """The module that does the real work; ends the script when torch is missing."""
    try:
        import speech_runs
    except ImportError as e:
        say("%s: %s" % (type(e).__name__, e))
        raise SystemExit(fail("PyTorch fehlt in dieser Python-Umgebung – das Training braucht torch, numpy "
                              "und regex."))
    return speech_runs


# ---------------------------------------------------------------- output lines

def say(text=""):
    print(text, flush=True)


def fail(text, code=1):
    say(text)
    return code


def json_line(obj):
    """One JSON document on one line, whatever the texts hold."""
    return json.dumps(obj, ensure_ascii=False, separators=(", ", ": "))


def say_comparison(record):
    """The summary line of a comparison of two models, then its COMPARE_JSON line."""
    if record["count"]:
        say("Vergleich auf %d Prüfaufnahmen: %s %s %%, %s %s %%" % (
            record["count"], record["new_name"], record["new"]["all"], record["old_name"], record["old"]["all"]))
    else:
        say("Keine Prüfaufnahmen im Manifest – nichts zu vergleichen.")
    say("COMPARE_JSON " + json_line(record))


def dict_line(values):
    """A progress line the way the hub trainer prints its log dictionaries."""
    return "{" + ", ".join("'%s': %r" % (k, v) for k, v in values.items()) + "}"


# ---------------------------------------------------------------- faults for tests

def test_fault(script):
    """The fault a test asks of `script`, or None.

    HALVORA_STANDIN_FAULTS holds entries "<script>=<fault>" separated by ";". A fault
    written "<fault>@once" applies to the first run only, which leaves a mark in the folder
    HALVORA_STANDIN_FAULT_MARKS. "exit" and "hang" are handled here: the first fails at
    once, the second waits until it is stopped. Others are the script's own.
    """
    for entry in os.environ.get("HALVORA_STANDIN_FAULTS", "").split(";"):
        name, _, value = entry.strip().partition("=")
        if name != script or not value:
            continue
        if value.endswith("@once"):
            value = value[:-len("@once")]
            mark = os.path.join(os.environ.get("HALVORA_STANDIN_FAULT_MARKS", "."), script + ".fault")
            if os.path.exists(mark):
                return None
            with open(mark, "w"):
                pass
        if value == "exit":
            say("Absichtlicher Fehler für den Test.")
            sys.exit(3)
        if value == "hang":
            say("Wartet auf den Stopp.")
            while True:
                import time
                time.sleep(0.05)
        return value
    return None
