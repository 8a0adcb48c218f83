#pragma once

#include "DriverTestSupport.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

namespace HalvoraTest {

// Runs against the app's own stand-in scripts, copied beside the test, with the system's
// Python behind two small interpreters: the training one finds the shipped stand-ins of
// torch (so the scripts simulate their work) and of the LoRA package, the conversion one
// the model generator. Both note every call in
// calls() as "<training|conversion>|<argument>|<argument>…". Faults are asked of the
// scripts through their test switch.
class StageTest : public DriverTest {
protected:
    StageTest();
    ~StageTest() override;

    // "<script>=<fault>[@once];…", as the stand-in scripts read it.
    void faults(const QByteArray &faults);
    // How the training interpreter answers the LoRA package's check and install:
    // "present" (the default), "missing", "install-fails", "check-hangs", "install-hangs".
    void lora(const QByteArray &state);

    // A phone export with these recordings (text, category), each a short clear tone.
    Halvora::TrainingSource exportOf(const QList<QPair<QString, QString>> &recordings);
    // Sentences, words and a test list, enough for every stage to have something to do.
    Halvora::TrainingSource someRecordings();

    void runSize(Halvora::ModelSize size, const QString &name = QStringLiteral("Ilse-V1"),
                 Halvora::RunKind kind = Halvora::RunKind::full);
    // Starts a run of `size` and returns at once.
    void startSized(const Halvora::TrainingSource &source, Halvora::ModelSize size, const QString &name = QStringLiteral("Ilse-V1"));

    QString work(const QString &relative = {}, const QString &model = QStringLiteral("Ilse-V1")) const;
    // The calls of one interpreter, each as its list of arguments.
    QList<QStringList> callsBy(const QString &interpreter);
    // "<OMP_WAIT_POLICY> <OPENBLAS_THREAD_TIMEOUT>" as each call of the training
    // interpreter with "<script>.py" found them.
    QStringList waitingSettings(const QString &script);
    // The argument lists whose first argument ends with "/<script>.py".
    QList<QStringList> scriptCalls(const QString &script);
    int logIndex(const QString &line) const;

    Halvora::RunHooks m_hooks;
    QString m_trainingPython;
    QString m_conversionPython;
    Halvora::TrainingSource m_source;
};

} // namespace HalvoraTest
