"""Offline stand-in for coremltools.

It makes the app's environments importable without a network; the app's training
scripts do their own (stand-in) work and need nothing from it.
"""

__version__ = "8.1"
STANDIN = True


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    raise AttributeError("coremltools is an offline stand-in: '%s' is not available" % name)
