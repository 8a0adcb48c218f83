/*
 * Exercises the window's actions against its model, the pipeline and the folder manager: start-up
 * tasks, reactions to model and run changes, the stop and close questions, the fallbacks of the
 * error-report mail, folder choices and the placing of finished models. The fixture records in
 * m_calls which start-up hooks run and in what order, and builds the actions lazily so a test can
 * assign other surroundings first. Most tests force pipeline state through a probe; standInRuns()
 * instead makes real runs over small shell scripts, and TearDown then clears the data folder.
 * Dialog answers are queued before the action that asks, and settle() also waits for folder scans.
 */
#include "app/MainViewActions.h"

#include "app/SimpleInputs.h"
#include "environment/DataFolder.h"
#include "platform/Desktop.h"
#include "platform/Dialogs.h"
#include "records/ModelFolders.h"
#include "records/TrainingHistory.h"
#include "sharedfolder/Collections.h"
#include "sharedfolder/PackageStatistics.h"
#include "sharedfolder/SharedFolderPaths.h"
#include "simplemode/StartScreenText.h"

#include "FakeDesktop.h"
#include "SharedFolderFixture.h"
#include "StandInPrograms.h"
#include "TestSupport.h"
#include "WaitUntil.h"
#include "WindowTest.h"
#include "PipelineRunnerProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPromise>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorofuture.h>

#include <gtest/gtest.h>

using namespace Halvora;
using HalvoraTest::Phone;
using HalvoraTest::SharedFolderFixture;
using HalvoraTest::waitUntil;

namespace {

// One window's state and actions over temporary folders, with scripted dialogs and a
// 16 GiB machine whose checks answer at once.
class MainViewActionsTest : public HalvoraTest::WindowServicesTest {
protected:
    // The scripts folder points at a path that does not exist, so any run started here fails at
    // once instead of training.
    void SetUp() override
    {
        RunHooks hooks;
        hooks.scriptsFolder = path(QStringLiteral("no-scripts"));
        m_pipeline->setRunHooks(hooks);
        // The model is built here; the actions only on first use in actions().
        m_model = std::make_unique<MainViewModel>(services());
    }

    void TearDown() override
    {
        // Only tests that made real runs wrote into the shared data folder, so only they clear it.
        if (m_standInRuns)
            forgetRuns();
    }

    // Lets queued work run, and a folder's scan end and be taken over, as a choice waits for it.
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        // QTRY retries while processing events, for up to 20 seconds, until the scan has finished.
        QTRY_VERIFY_WITH_TIMEOUT(!m_folders->isScanning(), 20000);
        // A second round handles what the scan's end posted.
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    MainViewActions::Surroundings surroundings()
    {
        MainViewActions::Surroundings s = quietSurroundings();
        // Each hook appends its name to m_calls, so a test can compare which hooks ran and in what
        // order.
        s.requirementChecks = [this]() -> QCoro::Task<void> {
            m_calls.append(QStringLiteral("requirements"));
            co_return;
        };
        s.systemChecks = [this]() -> QCoro::Task<QList<SystemCheck>> {
            m_calls.append(QStringLiteral("hardware"));
            // One memory finding of 16 GiB, 16 << 30 bytes.
            co_return QList<SystemCheck>{SystemCheck::memory(quint64(16) << 30)};
        };
        s.updateProbe = [this]() -> QCoro::Task<void> {
            m_calls.append(QStringLiteral("update"));
            co_return;
        };
        s.startDataFolder = [this] { m_calls.append(QStringLiteral("data folder")); };
        s.scrollDelay = std::chrono::milliseconds(0);
        // Zero delays let scrolls and sheets happen on the next event-loop pass, which settle()
        // covers.
        s.sheetDelay = std::chrono::milliseconds(0);
        return s;
    }

    MainViewActions &actions()
    {
        // Built once; a test that needs other surroundings assigns m_actions before its first call
        // here.
        if (!m_actions)
            m_actions = std::make_unique<MainViewActions>(*m_model, surroundings());
        return *m_actions;
    }

    static Collection collection(const QString &person, const QStringList &packages = {})
    {
        Collection c;
        c.key = person.toLower();
        c.personName = person;
        for (const QString &package : packages)
            c.packages.append(MireldbFile{package, package, 1.0, std::nullopt});
        return c;
    }

    // A Mac folder on this disk in which Ilse's phone has written.
    QString macFolder(const QString &name = QStringLiteral("Mac"))
    {
        // The fixture writes the phone's device file and item into a folder under the temporary
        // home; its root is returned.
        SharedFolderFixture mac(path(name));
        mac.addDeviceFile(m_ilse);
        mac.addDeviceItem(m_ilse);
        return mac.root();
    }

    // Real runs of the pipeline over stand-in scripts in place of the app's: each training
    // takes a moment, notes its model name in "trained.txt" and leaves a model. Returns
    // the package they train from.
    TrainingSource standInRuns()
    {
        // Set before the first cleanup, so TearDown clears the data folder even if the test fails
        // later.
        m_standInRuns = true;
        forgetRuns();
        const QString scripts = path(QStringLiteral("scripts"));
        HalvoraTest::writeFile(scripts + QStringLiteral("/convert_mireldb.py"),
                               "mkdir -p \"$2\"\necho '{}' > \"$2/manifest.jsonl\"\n");
        // Walks its arguments until it finds --manifest and writes an empty JSON object to the
        // path that follows.
        HalvoraTest::writeFile(scripts + QStringLiteral("/library_import.py"),
                               "while [ $# -gt 0 ]; do case \"$1\" in --manifest) man=$2; shift 2;; *) shift;; esac; done\n"
                               "echo '{}' > \"$man\"\n");
        // Sleeps a second, appends the parent folder of its fourth argument to trained.txt and
        // writes three files into that argument, so every size it trains leaves a model and a
        // line.
        HalvoraTest::writeFile(scripts + QStringLiteral("/train_whisper.py"),
                               "sleep 1\necho \"${4%/*}\" >> '" + path(QStringLiteral("trained.txt")).toUtf8()
                                   + "'\nmkdir -p \"$4\"\n"
                                     "for f in tokenizer.json config.json model.safetensors; do echo '{}' > \"$4/$f\"; done\n");
        const QString converter = path(QStringLiteral("convert.sh"));
        // The converter is run directly, so it needs the shebang and the executable bit set below;
        // it creates three compiled model folders under coreml/model in its working directory.
        HalvoraTest::writeFile(converter, "#!/bin/sh\nfor b in AudioEncoder TextDecoder MelSpectrogram; do mkdir -p "
                                          "coreml/model/$b.mlmodelc; done\n");
        QFile::setPermissions(converter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        RunHooks hooks;
        hooks.trainingPython = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/bin/sh"); };
        hooks.conversionPython = [converter]() -> QCoro::Task<std::optional<QString>> { co_return converter; };
        hooks.physicalMemory = [] { return quint64(16) << 30; };
        // Keeping the machine awake does nothing here.
        hooks.keepAwake = [](const QString &) { return KeepAwake([] {}); };
        hooks.scriptsFolder = scripts;
        // Returns a default future instead of copying a base model.
        hooks.baseModelCopy = [] { return QFuture<void>(); };
        // A 300 ms kill delay keeps the end of a stopped run short.
        hooks.killDelay = std::chrono::milliseconds(300);
        m_pipeline->setRunHooks(hooks);
        const QString package = path(QStringLiteral("Ilse-AB12-ModellTraining-20260301-101500.mireldb"));
        // The package only has to exist; none of the scripts reads it.
        HalvoraTest::writeFile(package, "pkg");
        return TrainingSource::file(package);
    }
    // The data folder outlives a test: the models and history of runs would be known names
    // to the tests after.
    static void forgetRuns()
    {
        for (const QString &folder : {DataFolderNames::work, DataFolderNames::library, DataFolderNames::backups})
            QDir(dataFolderPath() + QLatin1Char('/') + folder).removeRecursively();
        QFile::remove(TrainingHistory::historyFilePath());
    }
    // The work folders the stand-in trainings wrote their models into, in order.
    QStringList trainedModels() const
    {
        QStringList names;
        // Each line holds a model's parent folder; SkipEmptyParts drops the empty piece after the
        // last newline and section(-1) keeps the last path component, so a/work/Name gives Name.
        for (const QString &folder : QString::fromUtf8(HalvoraTest::readFile(path(QStringLiteral("trained.txt"))))
                                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names.append(folder.section(QLatin1Char('/'), -1));
        return names;
    }

    const Phone m_ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    bool m_standInRuns = false;
    QStringList m_calls;
    std::unique_ptr<MainViewModel> m_model;
    std::unique_ptr<MainViewActions> m_actions;
};

} // namespace

// --- Start-up ---

TEST_F(MainViewActionsTest, StartupRunsOnceAndTakesTheChecksInOrder)
{
    m_folders->setCollections({collection(QStringLiteral("Ilse")), collection(QStringLiteral("Bertold"))});
    // A single file is listed too, but with collections present the first collection is selected
    // and no file.
    m_folders->setSingleFiles({MireldbFile{path(QStringLiteral("a.mireldb")), {}, 1, std::nullopt}});

    HalvoraTest::await(actions().runStartupTasks());
    EXPECT_TRUE(m_model->hasCheckedOnce());
    EXPECT_EQ(m_model->selectedCollection(), QStringLiteral("ilse"));
    EXPECT_EQ(m_model->mireldbPath(), std::nullopt);
    EXPECT_EQ(m_model->modelName(), QStringLiteral("Ilse-V1"));
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("data folder"), QStringLiteral("requirements"),
                                    QStringLiteral("hardware"), QStringLiteral("update")}));
    EXPECT_EQ(m_model->systemChecks().size(), 1);

    m_calls.clear();
    // A second call runs none of the hooks again.
    HalvoraTest::await(actions().runStartupTasks());
    EXPECT_TRUE(m_calls.isEmpty());
}

TEST_F(MainViewActionsTest, StartupPreselectsAFileOnlyWithoutCollectionsAndNothingWhenChosen)
{
    const QString first = path(QStringLiteral("Talvo-Bertold-Ab12-ModellTraining-20240501-101500.mireldb"));
    // With no collections the first single file is preselected and the proposed name is derived
    // from it.
    m_folders->setSingleFiles({MireldbFile{first, {}, 1, std::nullopt},
                               MireldbFile{path(QStringLiteral("b.mireldb")), {}, 1, std::nullopt}});
    HalvoraTest::await(actions().runStartupTasks());
    EXPECT_EQ(m_model->mireldbPath(), first);
    EXPECT_EQ(m_model->modelName(), QStringLiteral("Bertold-V1"));
}

TEST_F(MainViewActionsTest, StartupKeepsAFileAlreadyChosen)
{
    // A file chosen before start-up stays chosen although a collection appears, and no collection
    // is selected.
    m_model->chooseExportFile(path(QStringLiteral("x.mireldb")));
    m_folders->setCollections({collection(QStringLiteral("Ilse"))});
    HalvoraTest::await(actions().runStartupTasks());
    EXPECT_EQ(m_model->selectedCollection(), std::nullopt);
    EXPECT_EQ(m_model->mireldbPath(), path(QStringLiteral("x.mireldb")));
}

TEST_F(MainViewActionsTest, StartupPreselectsOnceTheFirstScanIsIn)
{
    SharedFolderFixture mac(path(QStringLiteral("Mac")));
    for (const Phone &phone : {m_ilse, Phone{QStringLiteral("Bertold"), QStringLiteral("CD34")}}) {
        mac.addDeviceFile(phone);
        mac.addDeviceItem(phone);
        mac.addPackage(phone, QDateTime(QDate(2026, 3, 1), QTime(10, 15), Qt::UTC));
    }
    // chooseFolder starts an asynchronous scan, and the collections stay empty until it ends, so
    // the preselection has to wait for the first scan.
    m_folders->chooseFolder(mac.root());
    ASSERT_TRUE(m_folders->isScanning());
    ASSERT_TRUE(m_folders->collections().isEmpty());

    HalvoraTest::await(actions().runStartupTasks());
    settle();
    ASSERT_EQ(m_folders->collections().size(), 2);
    const Collection first = m_folders->collections().first();
    EXPECT_EQ(m_model->selectedCollection(), first.key);
    // No model exists yet, so the proposal is the person's name with -V1.
    EXPECT_EQ(m_model->modelName(), first.personName + QStringLiteral("-V1"));
    EXPECT_TRUE(m_calls.contains(QStringLiteral("data folder")));
}

TEST_F(MainViewActionsTest, TheEndOfARunRescansTheSharedFolder)
{
    actions();
    m_folders->chooseFolder(macFolder());
    settle();
    QSignalSpy scans(m_folders.get(), &SharedFolderManager::scanned);
    // A run that starts triggers no rescan; only its end does, once.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    settle();
    EXPECT_EQ(scans.count(), 0);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, false);
    settle();
    EXPECT_EQ(scans.count(), 1);
}

TEST_F(MainViewActionsTest, TheWindowClosesDuringARunOnlyAfterTheStopQuestion)
{
    // The event loops of the later tests must not end with this window.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QWidget window;
    actions().setDialogParent(&window);
    window.show();
    // Without a run the window may close at once and nothing is asked.
    EXPECT_TRUE(actions().mayCloseWindow());
    EXPECT_TRUE(m_dialogs.confirmations().isEmpty());

    // The question comes a moment after the close, outside it; "Weiter trainieren" keeps all.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    m_dialogs.queueConfirmation(false);
    // mayCloseWindow refuses at once and posts the question for later, so nothing is recorded
    // before settle.
    EXPECT_FALSE(actions().mayCloseWindow());
    EXPECT_TRUE(m_dialogs.confirmations().isEmpty());
    settle();
    ASSERT_EQ(m_dialogs.confirmations().size(), 1);
    EXPECT_EQ(m_dialogs.confirmations().first().title, QStringLiteral("Training wirklich stoppen?"));
    EXPECT_FALSE(m_pipeline->wasCancelled());
    EXPECT_TRUE(window.isVisible());

    // Closes before the question opens and while it is open change nothing: one question,
    // and only its answer counts.
    m_dialogs.queueConfirmation(true);
    bool closedMeanwhile = true;
    // This close attempt is made from inside the open question and is expected to be refused as
    // well.
    m_dialogs.duringNextQuestion([&] { closedMeanwhile = actions().mayCloseWindow(); });
    EXPECT_FALSE(actions().mayCloseWindow());
    EXPECT_FALSE(actions().mayCloseWindow());
    settle();
    EXPECT_EQ(m_dialogs.confirmations().size(), 2);
    EXPECT_FALSE(closedMeanwhile);
    EXPECT_TRUE(m_pipeline->wasCancelled());
    EXPECT_TRUE(window.isVisible());
    // The stopped run ends; now the window goes.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, false);
    // The window hides as soon as the cancelled run ends, without any event processing in between.
    EXPECT_FALSE(window.isVisible());
    // Restored so later tests quit as usual.
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

TEST_F(MainViewActionsTest, AStopQuestionGoesWithARunThatEndsWhileItIsOpen)
{
    const auto setRunning = [this](bool running) { PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, running); };
    actions();

    // The stop button's question: taken away, nothing stopped.
    setRunning(true);
    // The run ends while the question is open, so the dialog is withdrawn instead of answered.
    m_dialogs.duringNextQuestion([&] { setRunning(false); });
    m_model->setShowStopConfirmation(true);
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->showStopConfirmation(), 5000);
    ASSERT_EQ(m_dialogs.confirmations().size(), 1);
    // Every question shown was withdrawn again.
    EXPECT_EQ(m_dialogs.withdrawals(), m_dialogs.confirmations());
    EXPECT_FALSE(m_pipeline->wasCancelled());

    // Asked for after the run ended: not shown at all.
    m_model->setShowStopConfirmation(true);
    QTRY_VERIFY_WITH_TIMEOUT(!m_model->showStopConfirmation(), 5000);
    EXPECT_EQ(m_dialogs.confirmations().size(), 1);

    // The close's question: taken away by the run's end, or answered as the run ended, the
    // close goes on at once.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QWidget window;
    actions().setDialogParent(&window);
    // Both answers are tried; either way the run's end during the question lets the close go
    // ahead, and nothing is cancelled.
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Training stoppen" : "taken away");
        window.show();
        setRunning(true);
        m_dialogs.duringNextQuestion([&] { setRunning(false); });
        m_dialogs.queueConfirmation(stop);
        EXPECT_FALSE(actions().mayCloseWindow());
        settle();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(m_dialogs.withdrawals().size(), m_dialogs.confirmations().size());
        EXPECT_FALSE(m_pipeline->wasCancelled());
    }
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

TEST_F(MainViewActionsTest, TheCloseQuestionIsAboutTheWholeQueueOfSizes)
{
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const TrainingSource source = standInRuns();
    QWidget window;
    actions().setDialogParent(&window);
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "Training stoppen" : "Weiter trainieren");
        QFile::remove(path(QStringLiteral("trained.txt")));
        window.show();
        const int asked = int(m_dialogs.confirmations().size());
        // Two base sizes are queued under one name; the second size runs under another name, which
        // the test captures.
        QCoro::Task<void> queue = m_pipeline->runQueuedSizes(source, QStringLiteral("Ilse-V1"), {ModelSize::base, ModelSize::base});
        // The question is asked only once the first size is training.
        ASSERT_TRUE(waitUntil([&] { return m_pipeline->currentStage() == PipelineStage::train; }));
        // The question stays open while the first size ends and the second begins.
        QString second;
        // The answer waits until the second size is training, so it applies to the queue as a
        // whole and not just to the first run.
        m_dialogs.duringNextQuestion([&] {
            EXPECT_TRUE(waitUntil([&] {
                return m_pipeline->isRunning() && m_pipeline->lastModelName() != QStringLiteral("Ilse-V1")
                    && m_pipeline->currentStage() == PipelineStage::train;
            }));
            second = m_pipeline->lastModelName().value_or(QString());
        });
        m_dialogs.queueConfirmation(stop);
        EXPECT_FALSE(actions().mayCloseWindow());

        // Up to 20 seconds for the whole queue to end; the log is printed on failure.
        ASSERT_TRUE(waitUntil([&] { return !m_pipeline->runIsOn(); }, 20000)) << m_pipeline->log().toStdString();
        settle();
        EXPECT_EQ(m_dialogs.confirmations().size(), asked + 1);
        // Nothing was withdrawn: the question outlived the change of size.
        EXPECT_TRUE(m_dialogs.withdrawals().isEmpty());
        EXPECT_FALSE(second.isEmpty());
        EXPECT_EQ(m_pipeline->wasCancelled(), stop);
        // Stopped: the second size ends unfinished and the window goes after it. Kept: it
        // trains to its end and the window stays.
        EXPECT_EQ(window.isVisible(), !stop);
        // Stopped, only the first size wrote trained.txt; kept, both did.
        const QStringList trained = stop ? QStringList{QStringLiteral("Ilse-V1")} : QStringList{QStringLiteral("Ilse-V1"), second};
        EXPECT_EQ(trainedModels(), trained);
    }
    QGuiApplication::setQuitOnLastWindowClosed(true);
}

TEST_F(MainViewActionsTest, TrainingStoppenAsTheFirstSizeEndsTrainsNoSecondSize)
{
    const TrainingSource source = standInRuns();
    // The first size's finishing waits in its backup until the answer has been taken.
    QSemaphore answered;
    // The probe is called while the first size finishes; it blocks for up to 10 seconds until the
    // semaphore is released and then reports 1 << 40 bytes free.
    m_pipeline->setFreeSpaceProbe([&answered](const QString &) {
        answered.tryAcquire(1, 10000);
        return qint64(1) << 40;
    });
    actions();
    QCoro::Task<void> queue = m_pipeline->runQueuedSizes(source, QStringLiteral("Ilse-V1"), {ModelSize::base, ModelSize::base});
    ASSERT_TRUE(waitUntil([&] { return m_pipeline->currentStage() == PipelineStage::train; }));
    // The click comes while the first size places its model, which no stop ends.
    m_dialogs.duringNextQuestion([&] {
        EXPECT_TRUE(waitUntil([&] { return m_pipeline->currentStage() == PipelineStage::finish; }));
        EXPECT_EQ(m_pipeline->lastModelName(), QStringLiteral("Ilse-V1"));
        // The release is posted to the pipeline's event loop with a zero-delay timer, so it
        // happens after the answer has been taken.
        QTimer::singleShot(0, m_pipeline.get(), [&answered] { answered.release(); });
    });
    m_dialogs.queueConfirmation(true);
    // Raising the flag asks the stop question, as the stop button does.
    m_model->setShowStopConfirmation(true);

    ASSERT_TRUE(waitUntil([&] { return m_dialogs.confirmations().size() == 1 && !m_pipeline->runIsOn(); }, 20000))
        << m_pipeline->log().toStdString();
    settle();
    EXPECT_TRUE(m_dialogs.withdrawals().isEmpty());
    EXPECT_EQ(trainedModels(), QStringList{QStringLiteral("Ilse-V1")});
    EXPECT_EQ(m_pipeline->lastModelName(), QStringLiteral("Ilse-V1")) << "no second run began";
    EXPECT_EQ(m_pipeline->finishedModelName(), QStringLiteral("Ilse-V1"));
    // The pending second size was dropped from the queue.
    EXPECT_TRUE(m_pipeline->queuedSizes().isEmpty());
}

TEST_F(MainViewActionsTest, AMailNoProgramTookSaysWhereToWriteAndWhereTheLogLies)
{
    // Each row sets which desktop programs exist and work and the answer to the one question, then
    // expects an alert title, a number of questions and a number of reveals.
    struct Case {
        const char *what;
        bool mailProgram;
        bool linkHandler;
        bool fileManager;
        bool revealWorks;
        bool showAsked;
        QString alert; // the title of the one alert; empty: none
        int questions;
        int revealed;
    };
    const QString noMail = QStringLiteral("Kein E-Mail-Programm gefunden");
    const QString noFileManager = QStringLiteral("Kein Dateimanager gefunden");
    // With a mail program nothing more happens; a link handler alone shows the log beside the
    // mail, or alerts if that fails; with neither the user is asked whether to show the log, and a
    // failing or missing file manager ends in an alert.
    const Case cases[] = {
        {"a mail program", true, false, true, true, false, {}, 0, 0},
        {"only a link handler: the copy is shown beside the mail", false, true, true, true, false, {}, 0, 1},
        {"only a link handler, the copy not shown", false, true, true, false, false, QStringLiteral("Protokoll selbst anhängen"), 0, 1},
        {"neither, with a file manager", false, false, true, true, true, {}, 1, 1},
        {"neither, the copy not wanted", false, false, true, true, false, {}, 1, 0},
        {"neither, and the file manager fails when asked", false, false, true, false, true, noFileManager, 1, 1},
        {"neither, and no file manager", false, false, false, true, false, noMail, 0, 0},
    };
    QDir().mkpath(path(QStringLiteral("work")));
    // One log line and an error message give the report something to attach and to mention.
    m_pipeline->openLogFile(path(QStringLiteral("work")), QStringLiteral("Ilse-V1"), RunLog::Start::fresh);
    m_pipeline->appendLog(QStringLiteral("Training fehlgeschlagen"));
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::errorMessage, QStringLiteral("Das Basismodell konnte nicht geladen werden."));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto desktop = std::make_shared<HalvoraTest::FakeDesktop>();
        desktop->hasMailProgram = c.mailProgram;
        desktop->hasLinkHandler = c.linkHandler;
        desktop->hasFileManager = c.fileManager;
        desktop->revealWorks = c.revealWorks;
        m_pipeline->setDesktop(desktop);
        // Each case gets its own dialogs and actions, so the counts start at zero; the model and
        // the pipeline are shared between cases.
        ScriptedDialogs dialogs;
        dialogs.queueConfirmation(c.showAsked);
        MainViewActions::Surroundings s = surroundings();
        s.dialogs = &dialogs;
        MainViewActions actions(*m_model, s);

        HalvoraTest::await(actions.sendErrorReport());
        EXPECT_EQ(dialogs.alerts().size(), c.alert.isEmpty() ? 0 : 1);
        // The title is read only when an alert exists, so a failed count does not also index an
        // empty list.
        if (!c.alert.isEmpty() && !dialogs.alerts().isEmpty()) {
            EXPECT_EQ(dialogs.alerts().first().title, c.alert);
        }
        EXPECT_EQ(dialogs.confirmations().size(), c.questions);
        EXPECT_EQ(desktop->revealed.size(), c.revealed);
        // Every notice says where the log copy lies; the one about the whole mail to whom.
        QStringList told;
        for (const Confirmation &question : dialogs.confirmations())
            told.append(question.detail);
        for (const AlertText &alert : dialogs.alerts())
            told.append(alert.detail);
        for (const QString &detail : told)
            EXPECT_TRUE(detail.contains(QStringLiteral("Fehlerberichte"))) << detail.toStdString();
        // Without any mail path, the first notice has to name the support address.
        if (!c.mailProgram && !c.linkHandler) {
            ASSERT_FALSE(told.isEmpty());
            EXPECT_TRUE(told.first().contains(QStringLiteral("support@talvo.app"))) << told.first().toStdString();
        }
        if (c.questions > 0) {
            EXPECT_EQ(dialogs.confirmations().first().title, noMail);
            EXPECT_EQ(dialogs.confirmations().first().confirmButton, QStringLiteral("Im Dateimanager zeigen"));
        }
    }
}

// The desktop that `./build.sh run` leaves: xdg-utils without a mail program, browser or
// file manager, where every program starts and exits 3.
TEST_F(MainViewActionsTest, TheSupportMailOnADesktopWithoutProgramsIsNotSilent)
{
    const struct {
        const char *what;
        QByteArray folderHandler; // what xdg-mime names for folders
        QStringList titles;       // of the dialogs, in order
    } cases[] = {
        {"no file manager registered", "", {QStringLiteral("Kein E-Mail-Programm gefunden")}},
        {"a file manager registered that does not open",
         "org.example.Dateien.desktop",
         {QStringLiteral("Kein E-Mail-Programm gefunden"), QStringLiteral("Kein Dateimanager gefunden")}},
    };
    QDir().mkpath(path(QStringLiteral("work")));
    m_pipeline->openLogFile(path(QStringLiteral("work")), QStringLiteral("Ilse-V1"), RunLog::Start::fresh);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::errorMessage, QStringLiteral("Kaputt"));
    HalvoraTest::StandInPrograms programs;
    // Programs placed in front of the xdg tools that exit with status 3, as on the desktop
    // described above.
    programs.add(QStringLiteral("xdg-email"), "exit 3");
    programs.add(QStringLiteral("xdg-open"), "exit 3");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Replaced for each case to print the folder handler; an empty line means none is
        // registered.
        programs.add(QStringLiteral("xdg-mime"), "echo " + c.folderHandler);
        // The real Desktop class is used, so the outcome depends on how it reads these exits.
        auto desktop = std::make_shared<Desktop>();
        desktop->setGracePeriod(std::chrono::seconds(30)); // a busy machine's slow exit is still an exit
        m_pipeline->setDesktop(desktop);
        ScriptedDialogs dialogs;
        // The one question is answered yes, so a file manager is tried.
        dialogs.queueConfirmation(true);
        MainViewActions::Surroundings s = surroundings();
        s.dialogs = &dialogs;
        MainViewActions actions(*m_model, s);

        HalvoraTest::await(actions.sendErrorReport());
        QStringList titles;
        for (const Confirmation &question : dialogs.confirmations())
            titles.append(question.title);
        for (const AlertText &alert : dialogs.alerts())
            titles.append(alert.title);
        // Questions are listed before alerts, and the expected titles follow that order.
        EXPECT_EQ(titles, c.titles);
    }
}

TEST_F(MainViewActionsTest, ALogOrModelNoFileManagerShowedIsNamedWithItsPlace)
{
    QDir().mkpath(path(QStringLiteral("work")));
    m_pipeline->openLogFile(path(QStringLiteral("work")), QStringLiteral("Ilse-V1"), RunLog::Start::fresh);
    const QString model = path(QStringLiteral("Sicherung/Ilse/Ilse-V1"));
    // Revealing both works and fails; on failure each reveal raises its own alert naming the
    // place.
    for (const bool works : {true, false}) {
        SCOPED_TRACE(works ? "shown" : "not shown");
        auto desktop = std::make_shared<HalvoraTest::FakeDesktop>();
        desktop->revealWorks = works;
        m_pipeline->setDesktop(desktop);
        ScriptedDialogs dialogs;
        MainViewActions::Surroundings s = surroundings();
        s.dialogs = &dialogs;
        MainViewActions actions(*m_model, s);

        HalvoraTest::await(actions.revealLogFile());
        HalvoraTest::await(actions.revealModel(model));
        // Both reveals reach the desktop with their exact paths, whether or not they work.
        EXPECT_EQ(desktop->revealed, (QStringList{*m_pipeline->logFilePath(), model}));
        if (works) {
            EXPECT_TRUE(dialogs.alerts().isEmpty());
            continue;
        }
        ASSERT_EQ(dialogs.alerts().size(), 2);
        EXPECT_EQ(dialogs.alerts()[0].title, QStringLiteral("Kein Dateimanager gefunden"));
        EXPECT_TRUE(dialogs.alerts()[0].detail.startsWith(QStringLiteral("Das Protokoll liegt unter „")));
        // The detail names the model's folder in a readable form, with › between the folders.
        EXPECT_TRUE(dialogs.alerts()[1].detail.contains(QStringLiteral("Sicherung › Ilse › Ilse-V1“."))) << dialogs.alerts()[1].detail.toStdString();
    }
}

TEST_F(MainViewActionsTest, ASlowRequirementCheckKeepsTheHardwareFindingsBack)
{
    // A started promise that is not yet finished gives a future the requirement check waits on
    // until gate.finish().
    QPromise<void> gate;
    gate.start();
    QFuture<void> opened = gate.future();
    MainViewActions::Surroundings s = surroundings();
    s.requirementChecks = [this, opened]() -> QCoro::Task<void> {
        m_calls.append(QStringLiteral("requirements begin"));
        co_await opened;
        m_calls.append(QStringLiteral("requirements end"));
    };
    m_actions = std::make_unique<MainViewActions>(*m_model, s);

    bool ended = false;
    // The lambda captures nothing and takes its state as parameters, so the coroutine frame keeps
    // valid references after the lambda object is gone; the task starts as soon as it is called.
    auto task = [](MainViewActions &a, bool &done) -> QCoro::Task<void> {
        co_await a.runStartupTasks();
        done = true;
    }(*m_actions, ended);
    settle();
    // All three began together; the findings wait for the requirements.
    EXPECT_EQ(m_calls, (QStringList{QStringLiteral("data folder"), QStringLiteral("requirements begin"),
                                    QStringLiteral("hardware"), QStringLiteral("update")}));
    // The findings are held back until the requirement check ends.
    EXPECT_TRUE(m_model->systemChecks().isEmpty());
    EXPECT_FALSE(ended);

    gate.finish();
    HalvoraTest::await(std::move(task));
    EXPECT_TRUE(ended);
    EXPECT_EQ(m_model->systemChecks().size(), 1);
}

// --- Change handlers ---

TEST_F(MainViewActionsTest, ChangingTheCollectionProposesNameThenSizeAndResetsRunBoth)
{
    m_folders->setCollections({collection(QStringLiteral("Ilse")), collection(QStringLiteral("Bertold"))});
    actions();
    // The size recommended for a 16 GiB Mac without phone data; the test starts from the other
    // size, so the change is visible.
    const ModelSize recommended = recommendedModelSize(std::nullopt, std::nullopt, 16).size;
    m_model->setRunBoth(false);
    m_model->setModelSize(recommended == ModelSize::base ? ModelSize::small : ModelSize::base);
    QStringList order;
    // Both signals append to one list, which records their order.
    QObject::connect(m_model.get(), &MainViewModel::modelNameChanged, [&] { order.append(QStringLiteral("name")); });
    QObject::connect(m_model.get(), &MainViewModel::modelSizeChanged, [&] { order.append(QStringLiteral("size")); });

    m_model->selectCollection(QStringLiteral("bertold"));
    EXPECT_EQ(m_model->modelName(), QStringLiteral("Bertold-V1"));
    EXPECT_EQ(m_model->modelSize(), recommended);
    EXPECT_TRUE(m_model->runBoth());
    EXPECT_EQ(order, (QStringList{QStringLiteral("name"), QStringLiteral("size")}));
}

TEST_F(MainViewActionsTest, TheRecommendedSizeFollowsTheSelectedPhonesOnlyWhenTheirMemoryOrModelChanges)
{
    const auto package = [](int day) {
        // The day is padded to two digits, so day 3 gives 20240503 in the label.
        const QString label = QStringLiteral("Talvo-Ilse-AB12-ModellTraining-202405%1-120000").arg(day, 2, 10, QLatin1Char('0'));
        return MireldbFile{QStringLiteral("/Mac/ModellTraining/Ilse/") + label + QStringLiteral(".mireldb"), label, 1,
                           QDateTime(QDate(2024, 5, day), QTime(12, 0), Qt::UTC)};
    };
    Collection ilse = collection(QStringLiteral("Ilse"));
    // Listed newest first.
    ilse.packages = {package(3), package(2), package(1)};
    ilse.index = SharedFolder::indexPackages(ilse);
    m_folders->setCollections({ilse});
    actions();
    m_model->selectCollection(QStringLiteral("ilse"));
    const double mac = actions().macMemoryGiB();
    // Returns a size other than the given one, so an override by the recommendation shows.
    const auto otherThan = [](ModelSize size) { return size == ModelSize::base ? ModelSize::small : ModelSize::base; };
    const auto batch = [this](const MireldbFile &file, double memory, const QString &phoneModel) {
        // Stores statistics for one package under its key; the last two fields carry the phone's
        // memory and model.
        m_folders->setPackageStatsEntry(SharedFolder::statsKey(file), PackageStats{1, 1, 0, 0, memory, phoneModel});
    };

    // The middle package is the first to tell the phone: the size follows it.
    const ModelSize forTheMiddle = recommendedModelSize(3.0, QStringLiteral("iPhone10,1"), mac).size;
    m_model->setModelSize(otherThan(forTheMiddle));
    batch(ilse.packages[1], 3.0, QStringLiteral("iPhone10,1"));
    EXPECT_EQ(m_model->modelSize(), forTheMiddle);

    // An older package changes nothing the rules read: the person's choice stays.
    m_model->setModelSize(otherThan(forTheMiddle));
    // The package is older than the one that already speaks for the phone, so what the
    // recommendation reads stays the same.
    batch(ilse.packages[2], 8.0, QStringLiteral("iPhone16,1"));
    EXPECT_EQ(m_model->modelSize(), otherThan(forTheMiddle));

    // The newest package speaks for the phone from now on.
    const ModelSize forTheNewest = recommendedModelSize(8.0, QStringLiteral("iPhone16,1"), mac).size;
    m_model->setModelSize(otherThan(forTheNewest));
    batch(ilse.packages[0], 8.0, QStringLiteral("iPhone16,1"));
    EXPECT_EQ(m_model->modelSize(), forTheNewest);
}

TEST_F(MainViewActionsTest, RunChangesScrollButNameAndSizeDoNot)
{
    // Name and size changes ask for no scroll.
    QSignalSpy requests(&actions(), &MainViewActions::scrollRequested);
    m_model->setModelName(QStringLiteral("Ilse-V4"));
    m_model->setModelSize(ModelSize::small);
    EXPECT_EQ(requests.count(), 0);

    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::currentStage, PipelineStage::train);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, false);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::saveError, QStringLiteral("kaputt"));
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::reviewSentences, {});
    // These five forced changes are expected to yield four requests.
    EXPECT_EQ(requests.count(), 4);

    // The scrolls themselves are deferred: after settle there is one for each request.
    QSignalSpy scrolls(&actions(), &MainViewActions::scrollToBottom);
    settle();
    EXPECT_EQ(scrolls.count(), 4);
}

TEST_F(MainViewActionsTest, OpenedDetailsScrollTheirButtonBackIntoTheWindowClosedOnesStay)
{
    QSignalSpy requests(&actions(), &MainViewActions::scrollRequested);
    // Closing details asks for nothing; opening asks for one scroll.
    actions().followDetails(false);
    EXPECT_EQ(requests.count(), 0);
    actions().followDetails(true);
    EXPECT_EQ(requests.count(), 1);
}

TEST_F(MainViewActionsTest, AFinishedRunProposesTheNextVersion)
{
    const QString mac = macFolder();
    m_folders->setFolderPath(mac);
    m_folders->setCollections({collection(QStringLiteral("Ilse"))});
    m_model->selectCollection(QStringLiteral("ilse"));
    // No model exists yet, so the first version is proposed.
    actions().suggestModelName();
    EXPECT_EQ(m_model->modelName(), QStringLiteral("Ilse-V1"));

    const QString work = dataFolderPath() + QStringLiteral("/work/Ilse-V1");
    // A trained model in the work folder under the current name makes that name taken.
    HalvoraTest::writeFile(work + QStringLiteral("/model/model.safetensors"), "trained");
    // Reporting a finished folder makes the actions propose the next free version.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedFolder, mac + QStringLiteral("/WhisperModelle/Ilse/WhisperModell-Ilse-V1"));
    EXPECT_EQ(m_model->modelName(), QStringLiteral("Ilse-V2"));
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedFolder, std::nullopt);
    // Clearing it again keeps the proposal.
    EXPECT_EQ(m_model->modelName(), QStringLiteral("Ilse-V2"));
}

TEST_F(MainViewActionsTest, AfterARunStoppedOnceTrainedTheStartScreenShowsItsModelAndProposesTheNextVersion)
{
    const QString work = dataFolderPath() + QStringLiteral("/work/");
    // Run before and after the test, so these work folders in the shared data folder neither shape
    // nor outlast it.
    const auto clearWork = [&work] {
        for (const char *name : {"Bertold-V4", "Bertold-V5"})
            QDir(work + QString::fromUtf8(name)).removeRecursively();
    };
    clearWork();
    const QString mac = macFolder();
    SharedFolderFixture(mac).addPhoneWithOnePackage(Phone{QStringLiteral("Bertold"), QStringLiteral("CD34")},
                                                    QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    // An existing V3 in the models folder makes V4 the next name.
    QDir().mkpath(mac + QStringLiteral("/WhisperModelle/Bertold/Bertold-V3"));
    m_folders->setFolderPath(mac);
    m_folders->refresh();
    settle();
    m_model->selectCollection(QStringLiteral("bertold"));
    ASSERT_TRUE(m_model->selectedCollectionEntry());
    actions().suggestModelName();
    ASSERT_EQ(m_model->modelName(), QStringLiteral("Bertold-V4"));

    // Stopped while comparing: trained into its work folder, never finished or placed.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    HalvoraTest::writeFile(work + QStringLiteral("Bertold-V4/model/model.safetensors"), "trained");
    // Cancelled and then stopped: the run counts as stopped after it trained.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::wasCancelled, true);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, false);
    settle();

    const auto shownLines = [this] {
        // Builds the start-screen inputs anew on each call, so they follow the current state.
        const SimpleStartInputs in = SimpleInputs::startInputs(*m_model, actions());
        return SimpleStart::modelInfoLines(in.currentModel, in.freshSummary, in.personName, in.sampleCount, in.modelName);
    };
    QStringList lines = shownLines();
    EXPECT_EQ(lines.first(), QStringLiteral("Das aktuelle Modell von Bertold ist: Bertold-V4."));
    EXPECT_EQ(lines.last(), QStringLiteral("Das nächste Modell bekommt den Namen Bertold-V5."));
    // The next run takes the name shown.
    EXPECT_EQ(m_model->modelName(), QStringLiteral("Bertold-V5"));

    // A name typed by hand is kept while the models move on.
    m_model->setModelName(QStringLiteral("Bertold-Sommer-V1"));
    HalvoraTest::writeFile(work + QStringLiteral("Bertold-V5/model/model.safetensors"), "trained");
    lines = shownLines();
    EXPECT_EQ(lines.first(), QStringLiteral("Das aktuelle Modell von Bertold ist: Bertold-V5."));
    EXPECT_EQ(lines.last(), QStringLiteral("Das nächste Modell bekommt den Namen Bertold-Sommer-V1."));
    clearWork();
}

// --- Training actions ---

TEST_F(MainViewActionsTest, TrainingSourcePrefersTheListedCollection)
{
    const QString file = path(QStringLiteral("x.mireldb"));
    m_folders->setCollections({collection(QStringLiteral("Ilse"), {QStringLiteral("/p/1"), QStringLiteral("/p/2")})});
    // Nothing selected and no file: there is no source.
    EXPECT_EQ(actions().currentTrainingSource(), std::nullopt);

    m_model->chooseExportFile(file);
    EXPECT_EQ(actions().currentTrainingSource(), TrainingSource::file(file));

    // Selecting the collection takes precedence over the chosen file.
    m_model->selectCollection(QStringLiteral("ilse"));
    EXPECT_EQ(actions().currentTrainingSource(),
              TrainingSource::collection(QStringLiteral("ilse"), {QStringLiteral("/p/1"), QStringLiteral("/p/2")}));

    m_model->selectCollection(QStringLiteral("weg")); // stale key
    EXPECT_EQ(actions().currentTrainingSource(), std::nullopt);
}

TEST_F(MainViewActionsTest, StartReturnsFirstAndTheRunTakesTheNameItFindsThen)
{
    m_model->chooseExportFile(path(QStringLiteral("x.mireldb")));
    m_model->setModelName(QStringLiteral("Ilse-V1"));
    // The result is dismissed before the start.
    m_model->dismissResult();

    // startTraining returns before the run begins; the run reads the model name only when it
    // actually starts, so the rename below is the one used.
    actions().startTraining();
    EXPECT_FALSE(m_model->resultDismissed());
    EXPECT_EQ(m_pipeline->lastModelName(), std::nullopt);
    m_model->setModelName(QStringLiteral("Eva-V3"));
    settle();
    // The run starts and ends at once: the scripts are missing.
    EXPECT_EQ(m_pipeline->lastModelName(), QStringLiteral("Eva-V3"));
    EXPECT_TRUE(m_pipeline->errorMessage());
}

TEST_F(MainViewActionsTest, AStartWithoutASourceSaysWhyAndKeepsTheState)
{
    m_model->selectCollection(QStringLiteral("weg"));
    m_model->dismissResult();
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::errorMessage, QStringLiteral("Fehler vom letzten Mal"));

    actions().startTraining();
    // Both start paths raise the same alert, two in all.
    actions().startPlannedTraining();
    settle();
    ASSERT_EQ(m_dialogs.alerts().size(), 2);
    EXPECT_EQ(m_dialogs.alerts().first().title, QStringLiteral("Training kann nicht starten"));
    // Nothing is reset: the result stays dismissed, the old error message stays and no run is
    // recorded.
    EXPECT_TRUE(m_model->resultDismissed());
    EXPECT_EQ(m_pipeline->errorMessage(), QStringLiteral("Fehler vom letzten Mal"));
    EXPECT_EQ(m_pipeline->lastModelName(), std::nullopt);
}

TEST_F(MainViewActionsTest, PlannedTrainingQueuesThePlanOnlyWhenBothAreWanted)
{
    QList<QList<ModelSize>> queued;
    MainViewActions::Surroundings s = surroundings();
    // Records each queued plan instead of running it.
    s.runQueuedSizes = [&queued](TrainingSource, QString, QList<ModelSize> sizes) -> QCoro::Task<void> {
        queued.append(sizes);
        co_return;
    };
    m_actions = std::make_unique<MainViewActions>(*m_model, s);
    m_model->chooseExportFile(path(QStringLiteral("x.mireldb")));
    m_model->setModelSize(ModelSize::small);

    // Without phones the plan holds only the chosen size, the same as with runBoth off.
    m_actions->startPlannedTraining(); // no phones: no plan
    m_model->setRunBoth(false);
    m_actions->startPlannedTraining();
    settle();
    EXPECT_EQ(queued, (QList<QList<ModelSize>>{{ModelSize::small}, {ModelSize::small}}));
}

TEST_F(MainViewActionsTest, AConversionPlacesForTheModelsOwnPersonWithoutAnySelection)
{
    m_folders->setCollections({collection(QStringLiteral("Ilse"), {QStringLiteral("/p/Talvo-Ilse-AB12-ModellTraining-20240501-101500.mireldb")}),
                               collection(QStringLiteral("Bertold"), {QStringLiteral("/p/Talvo-Bertold-EF56-ModellTraining-20240501-101500.mireldb")})});
    m_model->selectCollection(QStringLiteral("bertold"));
    // The source follows the person in the model's name, not the selected collection.
    EXPECT_EQ(actions().conversionSource(QStringLiteral("Ilse-V3")),
              TrainingSource::collection(QStringLiteral("ilse"), {QStringLiteral("/p/Talvo-Ilse-AB12-ModellTraining-20240501-101500.mireldb")}));
    // A person without a collection gives an empty collection source under the lowercase name.
    EXPECT_EQ(actions().conversionSource(QStringLiteral("Otto-V1")),
              TrainingSource::collection(QStringLiteral("otto"), {}));

    m_model->chooseExportFile(path(QStringLiteral("x.mireldb")));
    m_model->chooseExportFile(path(QStringLiteral("x.mireldb")));
    actions().convertSavedModel(QStringLiteral("Ilse-V3"), ModelSize::small);
    settle();
    EXPECT_TRUE(m_dialogs.alerts().isEmpty());
    EXPECT_EQ(m_pipeline->lastModelName(), QStringLiteral("Ilse-V3"));
    // The device IDs come from that person's packages.
    EXPECT_EQ(m_pipeline->trainedDeviceIDs(), QStringList{QStringLiteral("AB12")});
}

// --- Folder choice through the dialogs ---

TEST_F(MainViewActionsTest, AFolderChoiceIsCheckedInOrder)
{
    const QString mac = macFolder();
    const QString empty = path(QStringLiteral("Leer"));
    QDir().mkpath(empty);
    QDir().mkpath(mac + QStringLiteral("/TelefonAustausch"));

    struct Case {
        const char *name;
        QString folder;
        MainViewActions::EmptyFolderCheck emptyCheck;
        QString alertTitle;       // an alert, or
        QString confirmationTitle; // a question (refused by the script)
        std::optional<QString> adopted;
    };
    using Check = MainViewActions::EmptyFolderCheck;
    // The home folder is refused with an alert; an empty folder gets an alert when checked and a
    // question, refused by the script, when not; the Mac folder and its exchange subfolder are
    // both adopted as the Mac folder.
    const Case cases[] = {
        {"home folder", QDir::homePath(), Check::skip, QStringLiteral("Das ist nicht der Mac-Ordner"), {}, std::nullopt},
        {"empty folder, checked", empty, Check::ask, QStringLiteral("Hier liegt noch kein Profil"), {}, std::nullopt},
        {"empty folder, unchecked", empty, Check::skip, {}, QStringLiteral("Dieser Ordner ist nicht geteilt"), std::nullopt},
        {"the Mac folder", mac, Check::ask, {}, {}, mac},
        {"its exchange subfolder", mac + QStringLiteral("/TelefonAustausch"), Check::ask, {}, {}, mac},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh actions and, through SetUp, a fresh model for each case.
        m_actions.reset();
        SetUp();
        // Fresh dialogs, so the counts start at zero.
        m_dialogs = ScriptedDialogs();
        actions().applyFolderChoice(c.folder, c.emptyCheck);
        if (m_folders->isScanning()) {
            QSignalSpy scanned(m_folders.get(), &SharedFolderManager::scanned);
            ASSERT_TRUE(scanned.wait(10000));
        }
        settle();
        EXPECT_EQ(m_dialogs.alerts().size(), c.alertTitle.isEmpty() ? 0 : 1);
        if (!c.alertTitle.isEmpty() && !m_dialogs.alerts().isEmpty()) {
            EXPECT_EQ(m_dialogs.alerts().first().title, c.alertTitle);
        }
        EXPECT_EQ(m_dialogs.confirmations().size(), c.confirmationTitle.isEmpty() ? 0 : 1);
        if (!c.confirmationTitle.isEmpty() && !m_dialogs.confirmations().isEmpty()) {
            EXPECT_EQ(m_dialogs.confirmations().first().title, c.confirmationTitle);
        }
        EXPECT_EQ(m_folders->folderPath().has_value(), c.adopted.has_value());
        if (c.adopted && m_folders->folderPath()) {
            // isSameFile compares the files, not the spelling of the paths.
            EXPECT_TRUE(SharedFolder::isSameFile(*m_folders->folderPath(), *c.adopted));
        }
        // No case leaves a pending step, problem or folder behind.
        EXPECT_FALSE(m_model->folderChoiceProblem());
        EXPECT_FALSE(m_model->pendingFolderStep());
        EXPECT_FALSE(m_model->pendingFolder());
    }
}

TEST_F(MainViewActionsTest, AnUnsharedFolderIsAdoptedOnlyWhenTheUserSaysSo)
{
    const QString empty = path(QStringLiteral("Leer"));
    QDir().mkpath(empty);

    // Yes to the question whether to use the unshared folder.
    m_dialogs.queueConfirmation(true);
    actions().applyFolderChoice(empty, MainViewActions::EmptyFolderCheck::skip);
    settle();
    ASSERT_TRUE(m_folders->folderPath());
    EXPECT_TRUE(SharedFolder::isSameFile(*m_folders->folderPath(), empty));
    EXPECT_TRUE(m_model->assistantFolderConfirmed());
}

TEST_F(MainViewActionsTest, AnotherFolderOpensThePanelWithoutTheCreateButton)
{
    const QString empty = path(QStringLiteral("Leer"));
    QDir().mkpath(empty);

    m_dialogs.queueConfirmation(false); // "Anderen wählen …"
    // The panel that follows is then cancelled.
    m_dialogs.queueFolder(std::nullopt);
    actions().applyFolderChoice(empty, MainViewActions::EmptyFolderCheck::skip);
    settle();
    ASSERT_EQ(m_dialogs.folderRequests().size(), 1);
    EXPECT_FALSE(m_dialogs.folderRequests().first().canCreateFolders);
    EXPECT_EQ(m_dialogs.folderRequests().first().prompt, QStringLiteral("Profil öffnen"));
    EXPECT_FALSE(m_folders->folderPath());
}

TEST_F(MainViewActionsTest, ChoosingTheFirstFolderThroughThePanelSkipsTheEmptyCheck)
{
    const QString empty = path(QStringLiteral("Leer"));
    QDir().mkpath(empty);
    // The folder chosen in the panel is empty; the empty check is skipped, so only the sharing
    // question comes.
    m_dialogs.queueFolder(empty);
    actions().chooseMacFolder(NewFolder::notOffered);
    settle();
    ASSERT_EQ(m_dialogs.confirmations().size(), 1);
    EXPECT_EQ(m_dialogs.confirmations().first().title, QStringLiteral("Dieser Ordner ist nicht geteilt"));
}

TEST_F(MainViewActionsTest, AMoveNoteThatNamesAWrongFolderFallsBackToThePanel)
{
    MoveNote::Content note;
    note.newPath = QStringLiteral("Benutzerordner");
    m_folders->setMoveNote(note);
    m_dialogs.queueFolder(std::nullopt);

    // The note's path names no usable folder, so the panel opens with that path in its message.
    actions().followMovedFolder();
    ASSERT_EQ(m_dialogs.folderRequests().size(), 1);
    EXPECT_EQ(m_dialogs.folderRequests().first().prompt, QStringLiteral("Dorthin folgen"));
    EXPECT_EQ(m_dialogs.folderRequests().first().message, QStringLiteral("Wähle den neuen Ordner: Benutzerordner"));
    EXPECT_FALSE(m_folders->folderPath());
}

TEST_F(MainViewActionsTest, TheStopQuestionStopsOnlyWhenConfirmed)
{
    actions();
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::isRunning, true);
    // No answer is queued here, and the test expects no stop.
    m_model->setShowStopConfirmation(true);
    settle();
    ASSERT_EQ(m_dialogs.confirmations().size(), 1);
    EXPECT_EQ(m_dialogs.confirmations().first().confirmButton, QStringLiteral("Training stoppen"));
    EXPECT_EQ(m_dialogs.confirmations().first().cancelButton, QStringLiteral("Weiter trainieren"));
    // The flag is cleared once the question has been asked.
    EXPECT_FALSE(m_model->showStopConfirmation());
    EXPECT_FALSE(m_pipeline->wasCancelled());
}

TEST_F(MainViewActionsTest, AnExportFileFromThePickerReplacesTheCollection)
{
    m_model->selectCollection(QStringLiteral("ilse"));
    m_dialogs.queueFile(path(QStringLiteral("x.mireldb")));
    actions();
    // The import picker shows the file dialog once; the chosen file replaces the selection and the
    // picker state closes.
    m_model->openPicker(MainViewModel::PickerKind::mireldbImport);
    settle();
    EXPECT_EQ(m_dialogs.filePickersShown(), 1);
    EXPECT_EQ(m_model->mireldbPath(), path(QStringLiteral("x.mireldb")));
    EXPECT_EQ(m_model->selectedCollection(), std::nullopt);
    EXPECT_FALSE(m_model->showPicker());
}

// --- Start problems ---

TEST_F(MainViewActionsTest, StartProblemsReadTheLiveState)
{
    EXPECT_EQ(actions().missingPrerequisites(),
              QStringList{QStringLiteral("Die Voraussetzungen werden noch geprüft …")});
    EXPECT_EQ(actions().dataProblem(),
              QStringLiteral("Keine Trainingsdaten gewählt – bitte oben eine Sammlung oder Datei auswählen."));
    EXPECT_EQ(actions().phoneTargetNote(),
              QStringLiteral("Für dieses Telefon ist kein Mac-Ordner festgelegt – das fertige Modell musst du von "
                             "Hand ablegen."));
    // Nothing chosen and no name, so the start is not allowed.
    EXPECT_FALSE(actions().startAllowed());
    m_model->selectCollection(QStringLiteral("weg"));
    m_model->setModelName(QStringLiteral("Ilse-V1"));
    EXPECT_TRUE(actions().startAllowed()); // a stale key still counts here
    EXPECT_FALSE(actions().showsStartFooter());
}

TEST_F(MainViewActionsTest, TheAddProfileSheetChecksItsFolderOnlyAfterItClosed)
{
    const QString empty = path(QStringLiteral("Leer"));
    QDir().mkpath(empty);
    m_model->openAddProfile();
    // The sheet closes at once; the folder check and its alert come on a later pass.
    actions().useProfileFolder(empty);
    EXPECT_FALSE(m_model->showAddProfile());
    EXPECT_TRUE(m_dialogs.alerts().isEmpty());
    settle();
    ASSERT_EQ(m_dialogs.alerts().size(), 1);
    EXPECT_EQ(m_dialogs.alerts().first().title, QStringLiteral("Hier liegt noch kein Profil"));

    m_model->openAddProfile();
    // Choosing the folder oneself opens the panel without the create button.
    actions().chooseProfileFolderMyself();
    settle();
    ASSERT_EQ(m_dialogs.folderRequests().size(), 1);
    EXPECT_FALSE(m_dialogs.folderRequests().first().canCreateFolders);
}

TEST_F(MainViewActionsTest, AMoveNoteNamingAnExistingCloudFolderIsFollowedWithoutAPanel)
{
    const QString name = QStringLiteral("Talvo-Umzug");
    // A folder under the home's cloud documents location, outside the temporary folder, hence
    // removed at the end.
    const QString cloud = QDir::homePath() + QStringLiteral("/Library/Mobile Documents/com~apple~CloudDocs/") + name;
    SharedFolderFixture moved(cloud);
    moved.addDeviceFile(m_ilse);
    moved.addDeviceItem(m_ilse);
    MoveNote::Content note;
    // The note names the folder by a readable path; it exists, so it is followed without a panel.
    note.newPath = QStringLiteral("iCloud Drive \u203a ") + name;
    m_folders->setFolderPath(macFolder());
    m_folders->setMoveNote(note);

    actions().followMovedFolder();
    EXPECT_TRUE(m_dialogs.folderRequests().isEmpty());
    ASSERT_TRUE(m_folders->folderPath());
    EXPECT_TRUE(SharedFolder::isSameFile(*m_folders->folderPath(), cloud));
    QDir(cloud).removeRecursively();
}

TEST_F(MainViewActionsTest, AProfileWithoutRecordingsKeepsTheFolderInUse)
{
    const QString mac = macFolder();
    // The current folder has a package, so its profile has recordings.
    SharedFolderFixture(mac).addPackage(m_ilse, QDateTime(QDate(2024, 5, 1), QTime(10, 15), Qt::UTC));
    QSignalSpy scanned(m_folders.get(), &SharedFolderManager::scanned);
    ASSERT_FALSE(m_folders->chooseFolder(mac).refused());
    ASSERT_TRUE(scanned.wait(10000));
    ASSERT_FALSE(m_folders->collections().isEmpty());
    m_model->selectCollection(QStringLiteral("ilse"));

    SharedFolderFixture other(path(QStringLiteral("Bertold")));
    const Phone bertold{QStringLiteral("Bertold"), QStringLiteral("EF56")};
    other.addDeviceFile(bertold);
    other.addDeviceItem(bertold);
    // Adopting a folder whose phone has no recordings keeps the current folder and selection and
    // only records the added profile.
    HalvoraTest::await(actions().adoptFolder(other.root()));
    ASSERT_TRUE(m_folders->folderPath());
    EXPECT_TRUE(SharedFolder::isSameFile(*m_folders->folderPath(), mac));
    EXPECT_EQ(m_model->selectedCollection(), QStringLiteral("ilse"));
    ASSERT_TRUE(m_model->addedWithoutData());
    EXPECT_EQ(m_model->addedWithoutData()->path, SharedFolder::readablePath(other.root()));
    // The notice comes on a later pass and then clears that record.
    settle();
    ASSERT_EQ(m_dialogs.alerts().size(), 1);
    EXPECT_EQ(m_dialogs.alerts().first().title, QStringLiteral("„Bertold“ ist hinzugefügt"));
    EXPECT_FALSE(m_model->addedWithoutData());
}

// --- Saving elsewhere and going back to another person ---

TEST_F(MainViewActionsTest, AModelSavedElsewhereIsPlacedAndShownOrSaysWhyNot)
{
    const QString model = path(QStringLiteral("work/Ilse-V4/coreml"));
    for (const QString &file : ModelFolders::requiredFiles())
        HalvoraTest::writeFile(model + QLatin1Char('/') + file, "x");
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedFolder, model);
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::finishedModelName, QStringLiteral("Ilse-V4"));
    QStringList revealed;
    MainViewActions::Surroundings s = surroundings();
    // Records reveals instead of opening a file manager.
    s.revealInFileManager = [&revealed](const QString &folder) { revealed.append(folder); };
    m_actions = std::make_unique<MainViewActions>(*m_model, s);
    const QString target = macFolder(QStringLiteral("Elsewhere"));

    // A cancelled picker changes nothing.
    m_dialogs.queueFolder(std::nullopt);
    m_model->openPicker(MainViewModel::PickerKind::exportDestination);
    settle();
    ASSERT_EQ(m_dialogs.folderRequests().size(), 1);
    EXPECT_TRUE(m_dialogs.folderRequests()[0].canCreateFolders);
    EXPECT_FALSE(m_model->showPicker());
    EXPECT_TRUE(revealed.isEmpty());

    // A chosen folder gets the model where the phone looks, and is shown.
    PipelineRunnerProbe::set(*m_pipeline, &PipelineState::saveError, QStringLiteral("alt"));
    m_dialogs.queueFolder(target);
    m_model->openPicker(MainViewModel::PickerKind::exportDestination);
    ASSERT_TRUE(waitUntil([&] { return !revealed.isEmpty(); }, 10000));
    EXPECT_EQ(revealed, QStringList{target});
    // The model is placed under the models folder of the person named in it.
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/WhisperModelle/Ilse/Ilse-V4")));
    EXPECT_EQ(m_pipeline->saveError(), std::nullopt);

    // A model that lost a part is not placed; the reason stays on screen.
    QFile::remove(model + QLatin1Char('/') + ModelFolders::requiredFiles().first());
    m_dialogs.queueFolder(target);
    m_model->openPicker(MainViewModel::PickerKind::exportDestination);
    ASSERT_TRUE(waitUntil([&] { return m_pipeline->saveError().has_value(); }, 10000));
    EXPECT_TRUE(m_pipeline->saveError()->contains(ModelFolders::requiredFiles().first()));
    // No further reveal happened.
    EXPECT_EQ(revealed.size(), 1);
}

TEST_F(MainViewActionsTest, BackToAnotherPersonLeavesTheWizardAndOffersThePickerForSeveral)
{
    // The data folder is cleared, so no earlier work folders shape the names.
    QDir(dataFolderPath()).removeRecursively();
    // Ilse's folder is open; Bertold and Carla each have an export waiting in theirs.
    const QString ilse = macFolder(QStringLiteral("Ilse"));
    QMap<QString, QString> folders{{QStringLiteral("AB12"), ilse}};
    QMap<QString, QString> names{{QStringLiteral("AB12"), QStringLiteral("Ilse")}};
    for (const auto &[name, code] : {std::pair{QStringLiteral("Bertold"), QStringLiteral("CD34")},
                                     std::pair{QStringLiteral("Carla"), QStringLiteral("EF56")}}) {
        const QString folder = path(name);
        HalvoraTest::writeFile(folder + QStringLiteral("/ModellTraining/") + name + QStringLiteral("/Talvo-") + name
                                   + QLatin1Char('-') + code + QStringLiteral("-ModellTraining-20240501-120000.mireldb"),
                               "{}");
        folders.insert(code, folder);
        names.insert(code, name);
    }
    // Three phone folders are known, but only two of them hold an export.
    m_folders->setDeviceFolders(folders);
    m_folders->setDeviceNames(names);
    m_dialogs.queueFolder(ilse);
    // The folder is chosen through the panel, with new folders offered.
    actions().chooseMacFolder(NewFolder::offered);
    // The folder is adopted once its scan is taken over.
    ASSERT_TRUE(waitUntil([this] { return m_model->assistantFolderConfirmed(); }, 10000));
    ASSERT_EQ(m_folders->folderPath(), ilse);
    // The wizard state is entered and the picker closed, so the back action has something to
    // leave.
    m_model->setAssistantActive(true);
    m_model->setAssistantFolderConfirmed(true);
    m_model->setShowPeoplePicker(false);
    ASSERT_EQ(m_model->backToPeopleLabel(), QStringLiteral("Zurück zur Profilliste"));

    // With two others holding data, back opens the first and then offers the picker.
    actions().backToOtherProfile();
    EXPECT_EQ(m_folders->folderPath(), path(QStringLiteral("Bertold")));
    EXPECT_EQ(m_model->selectedCollection(), QStringLiteral("bertold"));
    EXPECT_FALSE(m_model->assistantActive());
    EXPECT_FALSE(m_model->assistantFolderConfirmed());
    EXPECT_TRUE(m_model->showPeoplePicker());

    // From Bertold only Carla has data beside Ilse's empty folder: no picker follows.
    m_folders->setDeviceFolders({{QStringLiteral("AB12"), ilse},
                                 {QStringLiteral("CD34"), path(QStringLiteral("Bertold"))},
                                 {QStringLiteral("EF56"), path(QStringLiteral("Carla"))}});
    m_model->setShowPeoplePicker(false);
    ASSERT_EQ(m_model->backToPeopleLabel(), QStringLiteral("Zurück zu Carla"));
    // With one other holding data, back goes straight to it.
    actions().backToOtherProfile();
    EXPECT_EQ(m_folders->folderPath(), path(QStringLiteral("Carla")));
    EXPECT_FALSE(m_model->showPeoplePicker());
}
