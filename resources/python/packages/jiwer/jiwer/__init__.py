"""Offline stand-in for jiwer.

It makes the app's environments importable without a network; the app's training
scripts do their own (stand-in) work and need nothing from it.
"""

__version__ = "3.0.5"
STANDIN = True


def wer(reference, hypothesis):
    """Word error rate of one pair of texts (substitutions, insertions, deletions)."""
    ref, hyp = reference.split(), hypothesis.split()
    row = list(range(len(hyp) + 1))
    for i, r in enumerate(ref, 1):
        prev, row[0] = row[0], i
        for j, h in enumerate(hyp, 1):
            prev, row[j] = row[j], min(row[j] + 1, row[j - 1] + 1, prev + (r != h))
    return row[-1] / len(ref) if ref else float(bool(hyp))


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    raise AttributeError("jiwer is an offline stand-in: '%s' is not available" % name)
