"""Command-line programs of the whisperkit stand-in."""
