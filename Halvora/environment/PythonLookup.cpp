#include "PythonLookup.h"

#include "DataFolder.h"
#include "platform/FileServices.h"

#include <QDir>

namespace Halvora {

namespace {

QString legacyFolder()
{
    return QDir::homePath() + QStringLiteral("/EigeneApps/MirelSprache-Training");
}

} // namespace

QString legacyTrainingPython()
{
    return legacyFolder() + QStringLiteral("/venv/bin/python3");
}

QString legacyConversionPython()
{
    return legacyFolder() + QStringLiteral("/venv-coreml/bin/python3");
}

namespace PythonLookup {

const QString trainingImportCheck = QStringLiteral("import torch, transformers, datasets, evaluate");
const QString conversionImportCheck =
    QStringLiteral("import torch, transformers, coremltools, whisperkit, scripts.generate_model");

QStringList trainingCandidates()
{
    return {dataFolderPath() + QLatin1Char('/') + DataFolderNames::trainingEnvironment + QStringLiteral("/bin/python3"),
            legacyTrainingPython()};
}

QStringList conversionCandidates()
{
    return {dataFolderPath() + QLatin1Char('/') + DataFolderNames::conversionEnvironment + QStringLiteral("/bin/python3"),
            legacyConversionPython()};
}

QCoro::Task<ShellRunner::Result> runCheck(QString executable, QStringList arguments)
{
    // The check's output, a traceback included, tells the caller nothing it needs.
    ShellRunner::Command check{executable, arguments};
    co_return co_await ShellRunner::run(std::move(check), {});
}

QCoro::Task<std::optional<QString>> firstUsable(QStringList candidates, QString importCheck,
                                                CheckRunner runner)
{
    for (const QString &candidate : candidates) {
        if (!Files::isExecutableFile(candidate))
            continue;
        const QStringList arguments{QStringLiteral("-c"), importCheck};
        const ShellRunner::Result result = co_await runner(candidate, arguments);
        if (result.exitCode == 0)
            co_return candidate;
    }
    co_return std::nullopt;
}

} // namespace PythonLookup

QCoro::Task<std::optional<QString>> trainingPython()
{
    co_return co_await PythonLookup::firstUsable(PythonLookup::trainingCandidates(),
                                                 PythonLookup::trainingImportCheck);
}

QCoro::Task<std::optional<QString>> conversionPython()
{
    co_return co_await PythonLookup::firstUsable(PythonLookup::conversionCandidates(),
                                                 PythonLookup::conversionImportCheck);
}

} // namespace Halvora
