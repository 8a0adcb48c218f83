"""Offline stand-in for torch.

It makes the app's environments importable without a network; the app's training
scripts do their own (stand-in) work and need nothing from it.
"""

__version__ = "2.5.1"
STANDIN = True


class _Backend:
    @staticmethod
    def is_available():
        return False


cuda = _Backend()


class backends:  # noqa: N801 - mirrors the real module layout
    mps = _Backend()


def manual_seed(seed):
    return int(seed)


def __getattr__(name):
    if name.startswith("__"):
        raise AttributeError(name)
    raise AttributeError("torch is an offline stand-in: '%s' is not available" % name)
