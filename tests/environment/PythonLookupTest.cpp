/*
 * Tests the lookup that picks a Python interpreter for training or conversion. The environments in
 * the data folder are tried before the legacy ones below the home folder, and the first candidate
 * whose import check passes wins. Each fake interpreter appends its path and arguments to one
 * shared log, so started() shows which candidates ran and in what order. SetUp points the data
 * folder setting into the temporary folder and clears the legacy folder; TearDown undoes both,
 * because both lie outside the test folder.
 */
#include "environment/PythonLookup.h"
#include "environment/DataFolder.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>

using namespace Halvora;
using HalvoraTest::await;
using HalvoraTest::readFile;
using HalvoraTest::writeFile;

namespace {

// Answers an import check like Python would: exit 0 when every module named after
// "import" is listed in the file "installed" beside it, otherwise a traceback and 1.
// Every call is appended to the shared log.
QByteArray fakeInterpreter(const QString &log)
{
    // sed removes "import " and turns commas into spaces, so "import torch, transformers" checks
    // torch and then transformers, each as a whole line with grep -x. The first missing module
    // ends the script with 1.
    return "#!/bin/sh\n"
           "echo \"$0|$*\" >> '" + log.toUtf8() + "'\n"
           "[ \"$1\" = \"-c\" ] || exit 2\n"
           "for m in $(echo \"$2\" | sed 's/^import //; s/,/ /g'); do\n"
           "  grep -qx \"$m\" \"$(dirname \"$0\")/installed\" 2>/dev/null || {\n"
           "    echo 'Traceback (most recent call last):'; echo \"ModuleNotFoundError: No module named '$m'\"; exit 1; }\n"
           "done\n";
}

// The modules each check needs. Conversion also needs scripts.generate_model, which the training
// list lacks.
const QByteArray kTraining = "torch\ntransformers\ndatasets\nevaluate\n";
const QByteArray kConversion = "torch\ntransformers\ncoremltools\nwhisperkit\nscripts.generate_model\n";

class PythonLookupTest : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        // With dataFolder.path set, ownTraining() and ownConversion() lie below this test's
        // folder.
        QSettings().setValue(QStringLiteral("dataFolder.path"), path(QStringLiteral("data")));
        // The legacy environments sit below the real home folder. Clearing them before and after
        // each test keeps leftovers from deciding which candidate wins.
        QDir(legacyRoot()).removeRecursively();
    }
    void TearDown() override
    {
        QSettings().remove(QStringLiteral("dataFolder.path"));
        QDir(legacyRoot()).removeRecursively();
    }

    static QString legacyRoot() { return QDir::homePath() + QStringLiteral("/EigeneApps"); }
    QString log() const { return path(QStringLiteral("calls.log")); }

    // An interpreter at `interpreter` whose environment has the given packages.
    void install(const QString &interpreter, const QByteArray &packages, bool executable = true)
    {
        // The installed list goes beside the interpreter, which is where the fake reads it.
        // executable=false leaves out the execute bit.
        writeFile(interpreter, fakeInterpreter(log()));
        writeFile(QFileInfo(interpreter).absolutePath() + QStringLiteral("/installed"), packages);
        QFile::setPermissions(interpreter, executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                      : QFile::ReadOwner | QFile::WriteOwner);
    }

    QString ownTraining() const { return path(QStringLiteral("data/venv-training/bin/python3")); }
    QString ownConversion() const { return path(QStringLiteral("data/venv-coreml/bin/python3")); }

    // The interpreters that were started, in order.
    QStringList started() const
    {
        // The part of each log line before '|' is $0, the path of the interpreter that was
        // started.
        QStringList programs;
        const QString text = QString::fromUtf8(readFileIfAny(log()));
        for (const QString &line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            programs.append(line.section(QLatin1Char('|'), 0, 0));
        return programs;
    }

    static QByteArray readFileIfAny(const QString &file)
    {
        return QFile::exists(file) ? readFile(file) : QByteArray();
    }
};

} // namespace

TEST_F(PythonLookupTest, LegacyPathsLieBelowTheHomeFolder)
{
    EXPECT_EQ(legacyTrainingPython(), QDir::homePath() + "/EigeneApps/MirelSprache-Training/venv/bin/python3");
    EXPECT_EQ(legacyConversionPython(), QDir::homePath() + "/EigeneApps/MirelSprache-Training/venv-coreml/bin/python3");
}

// The own environment passes, so the legacy one is never started. The single log line shows the
// exact import command.
TEST_F(PythonLookupTest, CompleteOwnEnvironmentWinsWithoutTryingTheLegacyOne)
{
    install(ownTraining(), kTraining);
    install(legacyTrainingPython(), kTraining);
    EXPECT_EQ(await(trainingPython()), ownTraining());
    EXPECT_EQ(started(), QStringList{ownTraining()});
    EXPECT_EQ(readFile(log()).trimmed(),
              (ownTraining() + "|-c import torch, transformers, datasets, evaluate").toUtf8());
}

TEST_F(PythonLookupTest, OwnEnvironmentMissingAPackageFallsBackToLegacy)
{
    install(ownTraining(), "torch\ntransformers\ndatasets\n");
    install(legacyTrainingPython(), kTraining);
    EXPECT_EQ(await(trainingPython()), legacyTrainingPython());
    EXPECT_EQ(started(), (QStringList{ownTraining(), legacyTrainingPython()}));
}

// Both checks fail, and both interpreters were started, one after the other.
TEST_F(PythonLookupTest, NothingUsableGivesNone)
{
    install(ownTraining(), "torch\n");
    install(legacyTrainingPython(), "");
    EXPECT_EQ(await(trainingPython()), std::nullopt);
    EXPECT_EQ(started().size(), 2);
}

// With no interpreter files at all, firstUsable never calls the runner: missing candidates are
// passed over without starting anything.
TEST_F(PythonLookupTest, NoInterpreterAnywhereStartsNoProcess)
{
    int runs = 0;
    const PythonLookup::CheckRunner counting = [&runs](QString executable, QStringList arguments) {
        ++runs;
        return PythonLookup::runCheck(executable, arguments);
    };
    EXPECT_EQ(await(PythonLookup::firstUsable(PythonLookup::trainingCandidates(),
                                              PythonLookup::trainingImportCheck, counting)),
              std::nullopt);
    EXPECT_EQ(await(PythonLookup::firstUsable(PythonLookup::conversionCandidates(),
                                              PythonLookup::conversionImportCheck, counting)),
              std::nullopt);
    EXPECT_EQ(runs, 0);
    // Building the first candidate creates the data folder.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("data"))).isDir());
}

// The own interpreter lacks the execute bit, so it is passed over without calling the runner, and
// only the legacy one is tried.
TEST_F(PythonLookupTest, NonExecutableInterpreterIsSkippedUnstarted)
{
    install(ownTraining(), kTraining, /*executable=*/false);
    install(legacyTrainingPython(), kTraining);
    QStringList tried;
    const PythonLookup::CheckRunner recording = [&tried](QString executable, QStringList arguments) {
        tried.append(executable);
        return PythonLookup::runCheck(executable, arguments);
    };
    EXPECT_EQ(await(PythonLookup::firstUsable(PythonLookup::trainingCandidates(),
                                              PythonLookup::trainingImportCheck, recording)),
              legacyTrainingPython());
    EXPECT_EQ(tried, QStringList{legacyTrainingPython()});
}

// A directory at the interpreter's path is not started, and the lookup moves on to the legacy
// candidate.
TEST_F(PythonLookupTest, AFolderNamedLikeTheInterpreterIsSkipped)
{
    QDir().mkpath(ownTraining());
    install(legacyTrainingPython(), kTraining);
    EXPECT_EQ(await(trainingPython()), legacyTrainingPython());
    EXPECT_EQ(started(), QStringList{legacyTrainingPython()});
}

// Without scripts.generate_model the conversion check fails. Adding it makes the same interpreter
// usable.
TEST_F(PythonLookupTest, ConversionNeedsTheModelGenerationScripts)
{
    install(ownConversion(), "torch\ntransformers\ncoremltools\nwhisperkit\n");
    EXPECT_EQ(await(conversionPython()), std::nullopt);
    EXPECT_EQ(started(), QStringList{ownConversion()});

    install(ownConversion(), kConversion);
    EXPECT_EQ(await(conversionPython()), ownConversion());
}

// The legacy conversion interpreter passes first, so the legacy training one, though it would also
// pass, is never started.
TEST_F(PythonLookupTest, ConversionFallsBackToTheLegacyConversionEnvironment)
{
    install(ownConversion(), kTraining);
    install(legacyConversionPython(), kConversion);
    install(legacyTrainingPython(), kConversion);
    EXPECT_EQ(await(conversionPython()), legacyConversionPython());
    EXPECT_EQ(started(), (QStringList{ownConversion(), legacyConversionPython()}));
}

// An interpreter that cannot even start counts as a failed check, and the lookup moves on to the
// next candidate.
TEST_F(PythonLookupTest, AnInterpreterThatCannotStartCountsAsFailed)
{
    // Executable, but its interpreter line names nothing that exists.
    writeFile(ownTraining(), "#!/nonexistent/python\n");
    QFile::setPermissions(ownTraining(), QFile::ReadOwner | QFile::ExeOwner);
    install(legacyTrainingPython(), kTraining);
    EXPECT_EQ(await(trainingPython()), legacyTrainingPython());
}

// Nothing is remembered between calls. The first call finds no file and starts nothing, and the
// two later calls each start the interpreter, giving 2.
TEST_F(PythonLookupTest, EveryCallChecksAgain)
{
    EXPECT_EQ(await(trainingPython()), std::nullopt);
    install(ownTraining(), kTraining);
    EXPECT_EQ(await(trainingPython()), ownTraining());
    EXPECT_EQ(await(trainingPython()), ownTraining());
    EXPECT_EQ(started().size(), 2);
}

// The training environment's check and the prefetch ask at the same moment at start-up.
TEST_F(PythonLookupTest, ALookupAskedForWhileTheSameRunsSharesItsAnswer)
{
    // The two training lookups are made while the first is still running, so they share one check
    // and ownTraining starts once. The conversion lookup runs its own check. Once they are done, a
    // new call checks again, bringing the count to 2.
    install(ownTraining(), kTraining);
    install(ownConversion(), kConversion);
    auto first = trainingPython();
    auto second = trainingPython();
    auto conversion = conversionPython();
    EXPECT_EQ(await(std::move(second)), ownTraining());
    EXPECT_EQ(await(std::move(first)), ownTraining());
    EXPECT_EQ(await(std::move(conversion)), ownConversion());
    EXPECT_EQ(started().count(ownTraining()), 1);
    EXPECT_EQ(started().count(ownConversion()), 1);

    EXPECT_EQ(await(trainingPython()), ownTraining());
    EXPECT_EQ(started().count(ownTraining()), 2);
}
