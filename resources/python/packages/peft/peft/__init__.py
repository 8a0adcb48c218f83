"""Offline stand-in for peft.

It makes the app's environments importable without a network; the app's training
scripts do their own (stand-in) work and need nothing from it.
"""

__version__ = "0.22.0"
STANDIN = True


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    raise AttributeError("peft is an offline stand-in: '%s' is not available" % name)
