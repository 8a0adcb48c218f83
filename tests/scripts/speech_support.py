"""Imports our speech package from the scripts beside the executable, with torch set up
the way the scripts set it up. One thread each: the tests run side by side, and torch's
worker threads spin while they wait, which on a busy machine costs more than they save."""

import os
import sys

from script_harness import SCRIPTS, ScriptTestCase  # noqa: F401

sys.path.insert(0, SCRIPTS)
from speech import training  # noqa: E402

training.configure_torch(threads=1)
