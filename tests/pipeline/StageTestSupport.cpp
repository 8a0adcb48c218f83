/*
 * Builds the fixture for stage tests. The constructor copies the app's scripts, writes two shell
 * interpreters that record each call and then hand over to the system's python3, and installs run
 * hooks that point the runner at them. Tests steer those interpreters through environment
 * variables and a LoRA state file, and feed the runner a generated phone export. Results are read
 * back from the call record, the waiting record and the run log through the query helpers below.
 * The environment variables are process-wide, so the destructor removes them again.
 */
#include "StageTestSupport.h"

#include "platform/FileServices.h"
#include "platform/MacLocation.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

#include <cmath>

using namespace Halvora;

namespace HalvoraTest {

namespace {

// 0.6 s of a 220 Hz tone, 16 kHz mono, as the phone records it.
QByteArray toneWav()
{
    // 9600 frames at 16000 Hz make 0.6 s. Each sample is a 16-bit little-endian integer, so the
    // PCM data is 19200 bytes, and the amplitude 8000 stays well inside the qint16 range.
    const int rate = 16000;
    const int frames = rate * 6 / 10;
    QByteArray pcm(frames * 2, Qt::Uninitialized);
    for (int i = 0; i < frames; ++i)
        qToLittleEndian<qint16>(qint16(8000 * std::sin(2 * M_PI * 220.0 * i / rate)), pcm.data() + 2 * i);
    QByteArray wav("RIFF");
    const auto u32 = [&wav](quint32 v) { char b[4]; qToLittleEndian(v, b); wav.append(b, 4); };
    const auto u16 = [&wav](quint16 v) { char b[2]; qToLittleEndian(v, b); wav.append(b, 2); };
    // The RIFF size counts everything after its own field. The 4-byte "WAVE", the 24-byte fmt
    // chunk and the 8-byte data header make the 36, and the PCM bytes are added to that.
    u32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    // The fmt fields in order: chunk size 16, PCM format 1, one channel, sample rate, byte rate
    // (16000 × 2 = 32000), block alignment of 2 bytes and 16 bits per sample.
    u32(16); u16(1); u16(1); u32(rate); u32(rate * 2); u16(2); u16(16);
    wav.append("data");
    u32(quint32(pcm.size()));
    return wav + pcm;
}

// Writes `text` to `file`, creating missing parent folders. It throws if the file cannot be opened
// or is written short, so a broken setup stops the test at once instead of failing later inside a
// run. Permissions end as owner read, write and execute only, enough for the runner to launch the
// file.
void executable(const QString &file, const QByteArray &text)
{
    QDir().mkpath(QFileInfo(file).path());
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
        throw std::runtime_error("cannot write " + file.toStdString());
    out.close();
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// Wraps text in single quotes for the shell and turns each quote inside into '\'' (close, escaped
// quote, reopen), so it's becomes 'it'\''s'. Paths with spaces or quotes then reach the generated
// scripts as one word.
QByteArray quoted(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace("'", "'\\''");
    return "'" + bytes + "'";
}

} // namespace

StageTest::StageTest()
{
    qputenv("HALVORA_STANDIN_DELAY", "0");
    qputenv("HALVORA_STANDIN_FAULT_MARKS", path(QStringLiteral("marks")).toUtf8());
    qputenv("HALVORA_STANDIN_FAULTS", "");
    QDir().mkpath(path(QStringLiteral("marks")));
    // The default state lets the LoRA check pass, so runs that never set a state train normally.
    lora("present");

    // Removes scripts left from an earlier test before copying, so each test starts from the app's
    // current scripts.
    QDir(m_scripts).removeRecursively();
    if (!Files::copyItem(resourcePath(QStringLiteral("scripts")), m_scripts))
        throw std::runtime_error("the app's scripts are not beside the test");

    const QByteArray packages = quoted(resourcePath(QStringLiteral("python/packages")));
    // A shell function that appends one line per call to the call record: the interpreter's label,
    // then each argument behind a '|'. For example, "note training -m pip" writes
    // "training|-m|pip".
    const QByteArray note = "note() { n=$1; shift; { printf '%s' \"$n\"; for a in \"$@\"; do printf '|%s' \"$a\"; done; echo; } >> "
        + quoted(m_calls) + "; }\n";
    m_trainingPython = path(QStringLiteral("bin/python-training"));
    executable(m_trainingPython,
               "#!/bin/sh\n" + note + "note training \"$@\"\n"
               "echo \"${1##*/}|${OMP_WAIT_POLICY-}|${OPENBLAS_THREAD_TIMEOUT-}\" >> " + quoted(path(QStringLiteral("waiting.txt"))) + "\n"
               "state=$(cat " + quoted(path(QStringLiteral("lora"))) + ")\n"
               "if [ \"$1 $2\" = '-c import peft' ]; then\n"
               "  case $state in present) ;; check-hangs) echo wartet; while :; do sleep 0.05; done;; *) exit 1;; esac\n"
               "fi\n"
               "if [ \"$1 $2 $3\" = '-m pip install' ]; then\n"
               "  case $state in\n"
               "    missing) echo 'Successfully installed peft-0.22.0'; echo present > " + quoted(path(QStringLiteral("lora"))) + "; exit 0;;\n"
               "    install-hangs) echo wartet; while :; do sleep 0.05; done;;\n"
               "    *) echo 'ERROR: No matching distribution found for peft==0.22.0'; exit 1;;\n"
               "  esac\n"
               "fi\n"
               "PYTHONPATH=" + packages + "/torch:" + packages + "/peft exec /usr/bin/python3 \"$@\"\n");
    m_conversionPython = path(QStringLiteral("bin/python-conversion"));
    // The conversion interpreter only records its call and runs python3 with the whisperkit
    // package folder on its path; it ignores the LoRA state.
    executable(m_conversionPython, "#!/bin/sh\n" + note + "note conversion \"$@\"\nPYTHONPATH=" + packages
                                       + "/whisperkit exec /usr/bin/python3 \"$@\"\n");

    RunHooks &hooks = m_hooks;
    hooks.trainingPython = [python = m_trainingPython] { return found(python); };
    hooks.conversionPython = [python = m_conversionPython] { return found(python); };
    // 16 << 30 bytes, that is 16 GiB, reported as the machine's memory.
    hooks.physicalMemory = [] { return quint64(16) << 30; };
    hooks.keepAwake = [](const QString &) { return KeepAwake(); };
    hooks.scriptsFolder = m_scripts;
    // The runner's kill delay is cut to 2000 ms, which keeps runs with children that ignore a stop
    // short.
    hooks.killDelay = std::chrono::milliseconds(2000);
    m_runner->setRunHooks(hooks);
    // Built after the hooks are set; every stage test uses this export unless it passes its own
    // source.
    m_source = someRecordings();
}

StageTest::~StageTest()
{
    // Removes the three variables so later tests see none of this fixture's settings.
    qunsetenv("HALVORA_STANDIN_DELAY");
    qunsetenv("HALVORA_STANDIN_FAULT_MARKS");
    qunsetenv("HALVORA_STANDIN_FAULTS");
}

void StageTest::faults(const QByteArray &faults)
{
    // The marks folder is emptied too, so marks left under an earlier fault setting cannot carry
    // into the next one.
    qputenv("HALVORA_STANDIN_FAULTS", faults);
    QDir(path(QStringLiteral("marks"))).removeRecursively();
    QDir().mkpath(path(QStringLiteral("marks")));
}

void StageTest::lora(const QByteArray &state)
{
    // The training interpreter reads this file on every call, so a change applies to the very next
    // check or install.
    writeFile(path(QStringLiteral("lora")), state + "\n");
}

TrainingSource StageTest::exportOf(const QList<QPair<QString, QString>> &recordings)
{
    // Static, so the tone is encoded once and reused by every export in the test binary.
    static const QString audio = QString::fromLatin1(toneWav().toBase64());
    QJsonArray samples;
    int index = 0;
    // Ids run s0, s1, … in list order, so repeated texts still become distinct samples.
    for (const auto &[text, category] : recordings) {
        samples.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("s%1").arg(index++)},
                                   {QStringLiteral("text"), text},
                                   {QStringLiteral("category"), category},
                                   {QStringLiteral("createdAt"), QStringLiteral("2026-03-01T10:15:00Z")},
                                   {QStringLiteral("audio"), QJsonObject{{QStringLiteral("encoding"), QStringLiteral("wav")},
                                                                         {QStringLiteral("data"), audio}}}});
    }
    const QJsonObject document{{QStringLiteral("format"), QStringLiteral("talvo-training")},
                               {QStringLiteral("version"), 1},
                               {QStringLiteral("complete"), true},
                               {QStringLiteral("device"), QJsonObject{{QStringLiteral("id"), QStringLiteral("AB12")}}},
                               {QStringLiteral("samples"), samples}};
    return TrainingSource::file(package(QStringLiteral("AB12"), QStringLiteral("20260301-101500"),
                                        QJsonDocument(document).toJson(QJsonDocument::Compact)));
}

TrainingSource StageTest::someRecordings()
{
    const QString sentence = QStringLiteral("trainingSentence");
    const QString word = QStringLiteral("trainingWord");
    const QString test = QStringLiteral("testSet");
    // Four sentences, three words and four test items. Two test items repeat training texts and
    // two do not.
    return exportOf({{QStringLiteral("Der Hund läuft über die Wiese"), sentence},
                     {QStringLiteral("Bitte schließ die Tür hinter dir"), sentence},
                     {QStringLiteral("Morgen fahren wir mit dem Zug nach Bremen"), sentence},
                     {QStringLiteral("Die Katze schläft auf dem warmen Ofen"), sentence},
                     {QStringLiteral("Apfel"), word},
                     {QStringLiteral("Schmetterling"), word},
                     {QStringLiteral("Eichhörnchen"), word},
                     {QStringLiteral("Schmetterling"), test},
                     {QStringLiteral("Brücke"), test},
                     {QStringLiteral("Der Hund läuft über die Wiese"), test},
                     {QStringLiteral("Ich hätte gern Tee"), test}});
}

void StageTest::runSize(ModelSize size, const QString &name, RunKind kind)
{
    runToEnd(m_source, name, size, kind);
}

void StageTest::startSized(const TrainingSource &source, ModelSize size, const QString &name)
{
    m_ended = false;
    // The lambda captures nothing and takes its arguments by value, so the coroutine frame owns
    // copies that outlive this call. Captured values would dangle once the temporary lambda is
    // destroyed.
    auto body = [](StageTest *test, TrainingSource source, QString name, ModelSize size) -> QCoro::Task<void> {
        co_await test->m_runner->run(source, name, size, RunKind::full);
        test->m_ended = true;
    };
    // m_task keeps the started coroutine alive after startSized returns. m_ended turns true only
    // once run() has finished.
    m_task.emplace(body(this, source, name, size));
}

QString StageTest::work(const QString &relative, const QString &model) const
{
    // With an empty relative path the model's work folder itself is returned; work("model") gives
    // "<data>/work/<model>/model".
    const QString folder = m_data + QStringLiteral("/work/") + model;
    return relative.isEmpty() ? folder : folder + QLatin1Char('/') + relative;
}

QStringList StageTest::waitingSettings(const QString &script)
{
    QStringList found;
    // Reads the lines the training interpreter appended. For script "x", a line "x.py|a|b" yields
    // "a b". The trailing empty line has one field and is skipped.
    for (const QString &line : QString::fromUtf8(readFile(path(QStringLiteral("waiting.txt")))).split(QLatin1Char('\n'))) {
        QStringList parts = line.split(QLatin1Char('|'));
        if (parts.size() == 3 && parts.takeFirst() == script + QStringLiteral(".py"))
            found.append(parts.join(QLatin1Char(' ')));
    }
    return found;
}

QList<QStringList> StageTest::callsBy(const QString &interpreter)
{
    QList<QStringList> result;
    for (const QString &call : calls()) {
        QStringList parts = call.split(QLatin1Char('|'));
        // takeFirst removes the label, so each result holds only the arguments.
        if (parts.takeFirst() == interpreter)
            result.append(parts);
    }
    return result;
}

QList<QStringList> StageTest::scriptCalls(const QString &script)
{
    QList<QStringList> result;
    // Training calls come before conversion calls in the result, each group in the order it was
    // recorded.
    for (const QString &interpreter : {QStringLiteral("training"), QStringLiteral("conversion")}) {
        for (const QStringList &arguments : callsBy(interpreter)) {
            if (!arguments.isEmpty() && arguments.first().endsWith(QLatin1Char('/') + script + QStringLiteral(".py")))
                result.append(arguments);
        }
    }
    return result;
}

int StageTest::logIndex(const QString &line) const
{
    // Gives -1 when the line is not in the log, which callers rule out with ASSERT_GE(…, 0).
    return int(logLines().indexOf(line));
}

} // namespace HalvoraTest
