"""Speech recognition in plain PyTorch: the model files, the audio front end, the
encoder–decoder, its tokenizer, LoRA and the word error rate.

Needs only the standard library, torch, numpy and regex, so that it runs on what the
system's package manager ships. Each module stands on its own; import the one you need.
"""
