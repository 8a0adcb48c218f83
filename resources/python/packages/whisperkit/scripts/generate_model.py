"""Stand-in for the whisperkit model generator.

    whisperkit-generate-model --model-version <model folder> --output-dir <folder>

Writes <output-dir>/<name of the model folder> with the three compiled Core ML
bundles AudioEncoder.mlmodelc, TextDecoder.mlmodelc and MelSpectrogram.mlmodelc,
made from the trained model's config.json and model.safetensors.
"""

import argparse
import hashlib
import json
import os
import shutil
import signal
import struct
import sys
import tempfile

BUNDLES = ("AudioEncoder", "TextDecoder", "MelSpectrogram")


def _bundle(folder, part, config, digest):
    d_model = int(config.get("d_model", 512))
    metadata = [{"shortDescription": "Whisper %s (float16)" % part, "specificationVersion": 8,
                 "storagePrecision": "Float16", "generatedClassName": part,
                 "userDefinedMetadata": {"d_model": str(d_model), "source_weights_sha256": digest},
                 "modelType": {"name": "MLModelType_mlProgram"}}]
    seed = hashlib.sha256(("%s|%s|None" % (digest, part)).encode("ascii")).digest()
    size = 4096 * max(1, d_model // 128)
    files = {
        "coremldata.bin": b"mlmodelc\0" + struct.pack("<III", 8, 16, d_model),
        "metadata.json": (json.dumps(metadata, indent=2) + "\n").encode("utf-8"),
        "model.mil": ("program(1.0)\n{\n    func main() {\n        // %s, d_model %d\n    }\n}\n"
                      % (part, d_model)).encode("utf-8"),
        os.path.join("weights", "weight.bin"): (seed * (size // len(seed) + 1))[:size],
        os.path.join("analytics", "coremldata.bin"): b"analytics\0" + digest[:16].encode("ascii"),
    }
    for name, data in files.items():
        path = os.path.join(folder, part + ".mlmodelc", name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)


def _test_fault():
    """What a test asks of the generator through HALVORA_STANDIN_FAULTS
    ("generate_model=<fault>[@once]", as the app's scripts read it), or None."""
    for entry in os.environ.get("HALVORA_STANDIN_FAULTS", "").split(";"):
        name, _, value = entry.strip().partition("=")
        if name != "generate_model" or not value:
            continue
        if value.endswith("@once"):
            value = value[:-len("@once")]
            mark = os.path.join(os.environ.get("HALVORA_STANDIN_FAULT_MARKS", "."), "generate_model.fault")
            if os.path.exists(mark):
                return None
            open(mark, "w").close()
        return value
    return None


def _on_term(signum, _frame):
    raise SystemExit(128 + signum)


def cli(argv=None):
    signal.signal(signal.SIGTERM, _on_term)
    parser = argparse.ArgumentParser(prog=os.path.basename(sys.argv[0] or "whisperkit-generate-model"))
    parser.add_argument("--model-version", required=True)
    parser.add_argument("--output-dir", required=True)
    parser.add_argument("--generate-quantized-variants", action="store_true")
    parser.add_argument("--generate-decoder-context-prefill-data", action="store_true")
    args = parser.parse_args(sys.argv[1:] if argv is None else argv)

    fault = _test_fault()
    if fault == "exit":
        print("Absichtlicher Fehler für den Test.", flush=True)
        return 3
    if fault == "no-bundle":
        return 0
    if fault == "hang":
        print("Wartet auf den Stopp.", flush=True)
        signal.pause()
    model = os.path.abspath(args.model_version)
    output = os.path.abspath(args.output_dir)
    try:
        with open(os.path.join(model, "config.json"), encoding="utf-8") as f:
            config = json.load(f)
        with open(os.path.join(model, "model.safetensors"), "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
    except (OSError, ValueError) as e:
        print("Kein umwandelbares Modell in %s: %s" % (model, e), flush=True)
        return 1
    target = os.path.join(output, os.path.basename(model.rstrip(os.sep)) or "model")
    os.makedirs(output, exist_ok=True)
    staging = tempfile.mkdtemp(prefix=".tmp-generate-", dir=output)
    try:
        for part in BUNDLES:
            print("Converting %s …" % part, flush=True)
            _bundle(staging, part, config, digest)
            print("Running MIL backend_mlprogram pipeline: 100%%|██████████| 12/12 [%s]" % part, flush=True)
        if os.path.lexists(target):
            shutil.rmtree(target, ignore_errors=True)
        os.chmod(staging, 0o755)
        os.replace(staging, target)
    finally:
        shutil.rmtree(staging, ignore_errors=True)
    if fault and fault.startswith("missing:"):
        for bundle in fault[len("missing:"):].split(","):
            shutil.rmtree(os.path.join(target, bundle), ignore_errors=True)
    print("Saved Core ML model to %s" % target, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(cli())
