#include "DriverTestSupport.h"

#include "environment/DataFolder.h"
#include "records/TrainingHistory.h"

#include "WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <filesystem>

using namespace Halvora;

namespace HalvoraTest {

namespace {

const QByteArray kDefaultImport =
    "lib=; man=\n"
    "while [ $# -gt 0 ]; do case \"$1\" in --library) lib=$2; shift 2;; --manifest) man=$2; shift 2;; *) shift;; esac; done\n"
    "echo \"importiert: ${man##*/}\"\n"
    "printf '{\"from\":\"%s\"}\\n' \"${man##*/}\" > \"$man\"\n";

} // namespace

QCoro::Task<std::optional<QString>> found(QString path)
{
    co_return path;
}

DriverTest::DriverTest()
{
    // The data folder and the Trash outlive a test when the suite runs in one process.
    m_data = dataFolderPath();
    QFile::remove(TrainingHistory::historyFilePath());
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash");
    for (const QString &folder : {m_data + QStringLiteral("/work"), m_data + QStringLiteral("/library"), trash}) {
        std::error_code error;
        // The error_code overload doesn't throw, so a folder that is already gone is simply passed
        // over.
        std::filesystem::remove_all(QFile::encodeName(folder).toStdString(), error);
    }
    m_scripts = path(QStringLiteral("scripts"));
    m_calls = path(QStringLiteral("calls.txt"));
    // Writes the manifest into the folder given as its second argument.
    script(QStringLiteral("convert_mireldb"), "mkdir -p \"$2\"\necho '{\"from\":\"export\"}' > \"$2/manifest.jsonl\"\n");
    script(QStringLiteral("library_import"), kDefaultImport);
    // What the finishing stage copies into the phone model.
    script(QStringLiteral("train_whisper"), "mkdir -p \"$4\"\necho '{}' > \"$4/tokenizer.json\"\necho '{}' > \"$4/config.json\"\n");

    // Run in the work folder in place of the conversion environment: leaves a complete
    // phone model wherever the conversion asks.
    m_converter = path(QStringLiteral("convert.sh"));
    // Creates the three bundles relative to its working directory, so they only land in a work
    // folder when the script is started there.
    writeFile(m_converter, "#!/bin/sh\nfor b in AudioEncoder TextDecoder MelSpectrogram; do mkdir -p coreml/model/$b.mlmodelc; done\n");
    // Made executable for the owner so that it can be started as the conversion interpreter.
    QFile::setPermissions(m_converter, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    RunHooks hooks;
    hooks.trainingPython = []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/bin/sh"); };
    hooks.conversionPython = [converter = m_converter] { return found(converter); };
    // Read on every call, so a test may change m_memory after the constructor has run.
    hooks.physicalMemory = [this] { return m_memory; };
    // Begins and ends are counted apart; the end is counted through the callback handed to
    // KeepAwake, so a test can compare both counts.
    hooks.keepAwake = [this](const QString &reason) {
        EXPECT_EQ(reason, QStringLiteral("Talvo Sprachmodell wird trainiert"));
        ++m_activityBegins;
        return KeepAwake([this] { ++m_activityEnds; });
    };
    hooks.scriptsFolder = m_scripts;
    hooks.baseModelCopy = [] { return QFuture<void>(); };
    hooks.killDelay = std::chrono::milliseconds(300);
    m_runner->setRunHooks(hooks);
}

void DriverTest::script(const QString &name, const QByteArray &body)
{
    // Every body is preceded by a line that appends "<name> <arguments>" to the calls file, and
    // each $CALLS becomes that same path in single quotes.
    QByteArray text = "echo \"" + name.toUtf8() + " $*\" >> '" + m_calls.toUtf8() + "'\n" + body;
    text.replace("$CALLS", "'" + m_calls.toUtf8() + "'");
    writeFile(m_scripts + QLatin1Char('/') + name + QStringLiteral(".py"), text);
}

QStringList DriverTest::calls()
{
    return QString::fromUtf8(readFile(m_calls)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList DriverTest::callsOf(const QString &name)
{
    QStringList of;
    for (const QString &call : calls()) {
        // The trailing space keeps one name from matching a longer one that starts with it:
        // callsOf("train") doesn't pick up train_whisper lines.
        if (call.startsWith(name + QLatin1Char(' ')))
            of.append(call);
    }
    return of;
}

void DriverTest::runToEnd(const TrainingSource &source, const QString &name, ModelSize size, RunKind kind)
{
    await(m_runner->run(source, name, size, kind));
}

void DriverTest::startRun(const TrainingSource &source, const QString &name)
{
    // Reset before the start, so waitForEnd can't see the previous run's true.
    m_ended = false;
    // The lambda captures nothing: the test pointer and the run's arguments are parameters, which
    // the coroutine frame keeps for as long as it runs.
    auto body = [](DriverTest *test, TrainingSource source, QString name) -> QCoro::Task<void> {
        co_await test->m_runner->run(source, name, ModelSize::base, RunKind::full);
        test->m_ended = true;
    };
    // Kept in m_task so the started coroutine stays alive after startRun returns.
    m_task.emplace(body(this, source, name));
}

bool DriverTest::waitForEnd(int ms)
{
    return waitUntil([this] { return m_ended; }, ms);
}

QStringList DriverTest::logLines() const
{
    return m_runner->log().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

int DriverTest::countInLog(const QString &line) const
{
    // Counts whole lines only; a line that merely contains the text isn't counted.
    return int(logLines().count(line));
}

QString DriverTest::package(const QString &code, const QString &stamp, const QByteArray &contents)
{
    // For code AB12 and stamp S this is
    // shared/ModellTraining/Ilse/Ilse-AB12-ModellTraining-S.mireldb under the test's path.
    const QString file = path(QStringLiteral("shared/ModellTraining/Ilse/Ilse-") + code + QStringLiteral("-ModellTraining-")
                              + stamp + QStringLiteral(".mireldb"));
    writeFile(file, contents);
    return file;
}

} // namespace HalvoraTest
