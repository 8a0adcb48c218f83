#pragma once

#include "PipelineTestSupport.h"

#include <QStringList>

namespace HalvoraTest {

// A runner whose runs use "/bin/sh" as the training interpreter and tiny shell scripts
// written by the test as the app's scripts, in a data folder emptied for each test. Every script
// notes its name and arguments as one line in calls().
// An interpreter look-up that finds `path`. The path is copied into the coroutine: a
// coroutine lambda's own captures don't outlive the call.
QCoro::Task<std::optional<QString>> found(QString path);

class DriverTest : public RunnerTest {
protected:
    DriverTest();

    // Replaces the body of the script `name` ("library_import", …); "$CALLS" in it is the
    // file of the calls.
    void script(const QString &name, const QByteArray &body);
    // The lines the scripts noted, each "<name> <arguments…>".
    QStringList calls();
    // Only the calls of the script `name`.
    QStringList callsOf(const QString &name);

    // Runs to the end.
    void runToEnd(const Halvora::TrainingSource &source, const QString &name = QStringLiteral("Ilse-V1"),
                  Halvora::ModelSize size = Halvora::ModelSize::base,
                  Halvora::RunKind kind = Halvora::RunKind::full);
    // Starts a run and returns at once; `ended` tells when it is over.
    void startRun(const Halvora::TrainingSource &source, const QString &name = QStringLiteral("Ilse-V1"));
    // Waits (up to `ms`) until the started run has ended.
    bool waitForEnd(int ms = 10000);

    QStringList logLines() const;
    int countInLog(const QString &line) const;

    // A package file "<person>-<code>-ModellTraining-<stamp>.mireldb" in the shared folder.
    QString package(const QString &code, const QString &stamp = QStringLiteral("20260301-101500"),
                    const QByteArray &contents = "pkg");

    QString m_data;
    QString m_scripts;
    QString m_calls;
    // The conversion interpreter: makes "coreml/model" with its three bundles.
    QString m_converter;
    quint64 m_memory = quint64(16) << 30;
    int m_activityBegins = 0;
    int m_activityEnds = 0;
    bool m_ended = true;
    std::optional<QCoro::Task<void>> m_task;
};

} // namespace HalvoraTest
