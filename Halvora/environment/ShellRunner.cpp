#include "ShellRunner.h"

#include "DataFolder.h"
#include "LineBuffer.h"
#include "platform/MacLocation.h"

#include <QProcess>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace Halvora::ShellRunner {

namespace {

void deliver(const QStringList &lines, const OutputCallback &onOutput)
{
    if (!onOutput)
        return;
    for (const QString &line : lines)
        onOutput(line);
}

} // namespace

QProcessEnvironment composeEnvironment(const QProcessEnvironment &own,
                                       const QHash<QString, QString> &overrides)
{
    QProcessEnvironment environment = own;
    for (const QString &name : own.keys()) {
        if (name.startsWith(QLatin1String("MTL_")) || name.startsWith(QLatin1String("METAL_"))
            || name.startsWith(QLatin1String("DYLD_")))
            environment.remove(name);
    }

    const QString homebrew = macLocation(QStringLiteral("/opt/homebrew/bin")) + QLatin1Char(':')
        + macLocation(QStringLiteral("/opt/homebrew/sbin")) + QLatin1Char(':')
        + macLocation(QStringLiteral("/usr/local/bin")) + QLatin1Char(':');
    const QString inherited = own.contains(QStringLiteral("PATH"))
        ? own.value(QStringLiteral("PATH"))
        : QStringLiteral("/usr/bin:/bin:/usr/sbin:/sbin");
    environment.insert(QStringLiteral("PATH"), homebrew + inherited);

    const QHash<QString, QString> dataFolder = childProcessEnvironment();
    for (auto it = dataFolder.cbegin(); it != dataFolder.cend(); ++it)
        environment.insert(it.key(), it.value());
    for (auto it = overrides.cbegin(); it != overrides.cend(); ++it)
        environment.insert(it.key(), it.value());
    return environment;
}

QCoro::Task<Result> run(QString executable,
                        ProcessCallback onProcess,
                        QStringList arguments,
                        QHash<QString, QString> environment,
                        std::optional<QString> workingDirectory,
                        OutputCallback onOutput)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(executable);
    process->setArguments(arguments);
    if (workingDirectory)
        process->setWorkingDirectory(*workingDirectory);
    process->setProcessEnvironment(composeEnvironment(QProcessEnvironment::systemEnvironment(), environment));
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setInputChannelMode(QProcess::ForwardedInputChannel);

    LineBuffer buffer;
    QObject::connect(process.get(), &QProcess::readyReadStandardOutput, process.get(),
                     [&buffer, &onOutput, raw = process.get()] {
                         deliver(buffer.append(raw->readAllStandardOutput()), onOutput);
                     });

    process->start(QIODevice::ReadOnly);
    // The exec result arrives through a pipe right after the fork, so this returns at once.
    if (!process->waitForStarted(-1)) {
        const QString line = QStringLiteral("⚠️ Konnte nicht gestartet werden: ") + executable
            + QStringLiteral(" – ") + process->errorString();
        deliver({line}, onOutput);
        co_return Result{-1};
    }
    if (onProcess)
        onProcess(process.get());

    if (process->state() != QProcess::NotRunning)
        co_await qCoro(process.get(), &QProcess::finished);

    QObject::disconnect(process.get(), &QProcess::readyReadStandardOutput, nullptr, nullptr);
    deliver(buffer.append(process->readAllStandardOutput()), onOutput);
    if (const std::optional<QString> rest = buffer.flush())
        deliver({*rest}, onOutput);

    // Qt reports the terminating signal as the exit code of a crashed child.
    co_return Result{process->exitCode()};
}

} // namespace Halvora::ShellRunner
