#!/usr/bin/env python3
"""Converts a trained model to Core ML and quantises its weights (stand-in).

    convert_quantized.py <bits> --model-version <model folder> --output-dir <folder>

Writes the unquantised conversion to <output-dir>/model and the quantised one to
<output-dir>/model_<size>MB, each holding AudioEncoder.mlmodelc, TextDecoder.mlmodelc
and MelSpectrogram.mlmodelc. <size> is the weight size the quantised model has on
the phone, in megabytes. Relative paths are taken from the working directory.
"""

import argparse
import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import script_support as s  # noqa: E402
import stand_in  # noqa: E402


def main(argv):
    s.setup_process()
    fault = s.test_fault("convert_quantized")
    parser = argparse.ArgumentParser(prog="convert_quantized.py")
    parser.add_argument("bits", type=int)
    parser.add_argument("--model-version", required=True)
    parser.add_argument("--output-dir", required=True)
    args = parser.parse_args(argv)
    if not 1 <= args.bits <= 8:
        return s.fail("Quantisierung mit %d Bit wird nicht unterstützt (1 bis 8)." % args.bits, 2)

    if fault == "no-bundle":
        s.say("Nichts umgewandelt (Test).")
        return 0
    model = os.path.abspath(args.model_version)
    output = os.path.abspath(args.output_dir)
    try:
        config, digest = stand_in.read_trained_model(model)
    except ValueError as e:
        return s.fail("Umwandeln nicht möglich: %s." % e)
    s.say("Lade %s (d_model %s) …" % (model, config.get("d_model")))
    stand_in.write_coreml_folder(config, digest, os.path.join(output, "model"))
    megabytes = round(stand_in.estimated_parameters(config) * args.bits / 8 / 1e6)
    s.say("Verkleinere die Gewichte auf %d Bit …" % args.bits)
    target = os.path.join(output, "model_%dMB" % megabytes)
    stand_in.write_coreml_folder(config, digest, target, bits=args.bits)
    if fault and fault.startswith("missing:"):
        for bundle in fault[len("missing:"):].split(","):
            shutil.rmtree(os.path.join(target, bundle), ignore_errors=True)
    s.say("Fertig: %s" % target)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
