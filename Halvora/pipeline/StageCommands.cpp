/*
 * Builds the command lines of the training, comparison, conversion, LoRA and recording-check
 * children as plain string lists. Nothing is started here. Path and name values go through option,
 * so a value beginning with "-" is joined to its flag and cannot be read as a flag of its own.
 * Training adds arguments that depend on the model size. Conversion picks between the quantising
 * script and an inline generator call. speechModelEnvironment supplies the variables the
 * speech-model children get on top of the arguments.
 */
#include "StageCommands.h"

namespace Halvora::StageCommands {

QStringList option(const QString &name, const QString &value)
{
    // Only the value is checked: option("--output", "-m") gives ["--output=-m"], while "models/a"
    // gives ["--output", "models/a"].
    if (value.startsWith(QLatin1Char('-')))
        return {name + QLatin1Char('=') + value};
    return {name, value};
}

QStringList training(const QString &script, const QString &manifest, const QString &modelFolder, ModelSize size)
{
    QStringList arguments{script};
    // The base model id is appended directly, not through option.
    arguments << option(QStringLiteral("--manifest"), manifest) << option(QStringLiteral("--output"), modelFolder)
              << QStringLiteral("--base-model") << huggingFaceID(size);
    switch (size) {
    // The base size adds no arguments beyond the common ones.
    case ModelSize::base:
        break;
    case ModelSize::small:
        arguments << QStringLiteral("--batch-size") << QStringLiteral("1") << QStringLiteral("--grad-accum")
                  << QStringLiteral("8") << QStringLiteral("--checkpointing") << QStringLiteral("--epochs")
                  << QStringLiteral("8");
        break;
    case ModelSize::turbo:
        arguments << QStringLiteral("--lora") << QStringLiteral("--batch-size") << QStringLiteral("1")
                  << QStringLiteral("--grad-accum") << QStringLiteral("8") << QStringLiteral("--epochs")
                  << QStringLiteral("3");
        break;
    }
    return arguments;
}

QStringList loraCheck()
{
    // Meant for the interpreter: "-c" runs the import, and an import error makes it exit with a
    // non-zero status.
    return {QStringLiteral("-c"), QStringLiteral("import peft")};
}

QStringList loraInstall(const QString &wheelsFolder)
{
    QStringList arguments{QStringLiteral("-m"), QStringLiteral("pip"), QStringLiteral("install")};
#ifdef Q_OS_MACOS
    Q_UNUSED(wheelsFolder);
#else
    arguments << QStringLiteral("--no-index") << QStringLiteral("--find-links") << wheelsFolder;
#endif
    arguments << QStringLiteral("peft==0.22.0");
    return arguments;
}

QStringList comparison(const QString &script, const QString &manifest, const QString &newModel,
                       const QString &oldModel, const QString &newName, const QString &oldName)
{
    QStringList arguments{script};
    arguments << option(QStringLiteral("--manifest"), manifest) << option(QStringLiteral("--new"), newModel)
              << option(QStringLiteral("--old"), oldModel) << option(QStringLiteral("--new-name"), newName)
              << option(QStringLiteral("--old-name"), oldName);
    return arguments;
}

QStringList conversion(std::optional<int> bits, const QString &quantizingScript)
{
    QStringList arguments;
    if (bits) {
        // The bit count follows the script as a positional argument: 4 gives [script, "4",
        // "--model-version", "model", "--output-dir", "coreml"].
        arguments << quantizingScript << QString::number(*bits);
    } else {
        // Without bits, the interpreter runs an inline program that sets argv[0] to the
        // generator's name before calling its cli.
        arguments << QStringLiteral("-c")
                  << QStringLiteral("import sys; sys.argv[0] = 'whisperkit-generate-model'; "
                                    "from scripts.generate_model import cli; sys.exit(cli())");
    }
    // Both branches share these trailing arguments. "coreml" is relative, so the output lands in
    // the working directory the child is started in.
    arguments << QStringLiteral("--model-version") << QStringLiteral("model") << QStringLiteral("--output-dir")
              << QStringLiteral("coreml");
    return arguments;
}

QStringList recordingCheck(const QString &script, const QString &manifest, const QString &modelFolder)
{
    QStringList arguments{script};
    arguments << option(QStringLiteral("--manifest"), manifest) << option(QStringLiteral("--model"), modelFolder)
              << QStringLiteral("--limit") << QStringLiteral("15");
    return arguments;
}

QHash<QString, QString> speechModelEnvironment()
{
    return {
        {QStringLiteral("OMP_WAIT_POLICY"), QStringLiteral("PASSIVE")},
        // 2^n cycles of waiting for work; 4, the least, lets OpenBLAS's own workers sleep at
        // once (the default, 28, keeps them yielding for about a tenth of a second).
        {QStringLiteral("OPENBLAS_THREAD_TIMEOUT"), QStringLiteral("4")},
    };
}

} // namespace Halvora::StageCommands
