#include "PythonLookup.h"

#include "DataFolder.h"
#include "platform/FileServices.h"

#include <QDir>
#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>

namespace Halvora {

namespace {

using Answer = std::optional<QString>;

QString legacyFolder()
{
    return QDir::homePath() + QStringLiteral("/EigeneApps/MirelSprache-Training");
}

// A lookup asked for while the same one is under way takes that one's answer: it would
// start the same interpreter with the same question at the same moment (the training
// environment's check and the prefetch do so at start-up). Once it has ended, the next
// lookup checks again.
QCoro::Task<Answer> joinOrLookUp(QFuture<Answer> &underway, QStringList candidates, QString importCheck)
{
    if (underway.isRunning()) {
        QFuture<Answer> answer = underway;
        co_return co_await answer;
    }
    QPromise<Answer> promise;
    underway = promise.future();
    promise.start();
    const Answer found = co_await PythonLookup::firstUsable(std::move(candidates), std::move(importCheck));
    promise.addResult(found);
    promise.finish();
    co_return found;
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
    static QFuture<Answer> underway;
    co_return co_await joinOrLookUp(underway, PythonLookup::trainingCandidates(), PythonLookup::trainingImportCheck);
}

QCoro::Task<std::optional<QString>> conversionPython()
{
    static QFuture<Answer> underway;
    co_return co_await joinOrLookUp(underway, PythonLookup::conversionCandidates(),
                                    PythonLookup::conversionImportCheck);
}

} // namespace Halvora
