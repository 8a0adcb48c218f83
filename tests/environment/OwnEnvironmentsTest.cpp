#include "environment/OwnEnvironments.h"
#include "environment/PythonLookup.h"
#include "environment/SetupManager.h"
#include "platform/MacLocation.h"

#include "SetupTestSupport.h"

#include <QDir>
#include <QFile>

using namespace Halvora;
using HalvoraTest::await;
using HalvoraTest::writeFile;
using SetupTest::shellQuoted;

namespace {

// The progress lines the install logs before running pip, compared character for character with
// what the code emits.
const auto kTrainingProgress =
    QStringLiteral("Installiere Trainings-Pakete – das kann beim ersten Mal 10-20 Minuten dauern …");
const auto kConversionProgress = QStringLiteral("Installiere Umwandlungs-Pakete – das kann einige Minuten dauern …");

// Fake interpreters: the base ones make environments whose interpreter answers pip and the
// import checks; markers in the test folder make steps fail.
class OwnEnvironmentsTest : public SetupTest::StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        // pip --version fails while the pip-broken marker exists, which is how an existing
        // environment is made to look half made. pip install prints a line, fails while pip-fails
        // exists, and otherwise touches "installed" one folder above bin. -c then passes only once
        // that file exists.
        const QString environmentPython = QStringLiteral(
            "#!/bin/sh\n%1\n"
            "here=$(dirname \"$0\")\n"
            "if [ \"$1\" = -m ] && [ \"$2\" = pip ]; then\n"
            "  if [ \"$3\" = --version ]; then [ -e %2 ] && exit 1; echo 'pip 23.0.1'; exit 0; fi\n"
            "  echo 'Processing packages'\n"
            "  [ -e %3 ] && { echo 'ERROR: No matching distribution found for torch'; exit 1; }\n"
            "  touch \"$here/../installed\"; exit 0\n"
            "fi\n"
            "if [ \"$1\" = -c ]; then [ -e \"$here/../installed\" ] && exit 0; exit 1; fi\n"
            "exit 0\n")
                                              .arg(recording("environment"), shellQuoted(marker("pip-broken")),
                                                   shellQuoted(marker("pip-fails")));
        writeFile(path("environment-python"), environmentPython.toUtf8());
        // -c always passes. "-m venv [--system-site-packages] DIR" fails while venv-fails exists.
        // Otherwise it creates DIR/bin/python3 from the environment script and a pyvenv.cfg
        // stating whether system packages were requested, then prints "created DIR". Any other
        // call exits with 2.
        const QString base = recording("base") + QStringLiteral(
                                 "\n[ \"$1\" = -c ] && exit 0\n"
                                 "[ \"$1 $2\" = '-m venv' ] || exit 2\n"
                                 "shift 2; system=false\n"
                                 "[ \"$1\" = --system-site-packages ] && { system=true; shift; }\n"
                                 "[ -e %1 ] && { echo 'Error: Command returned non-zero exit status 1.'; exit 1; }\n"
                                 "mkdir -p \"$1/bin\" && cp %2 \"$1/bin/python3\" && chmod +x \"$1/bin/python3\"\n"
                                 "printf 'home = /usr/bin\\ninclude-system-site-packages = %s\\n' $system > \"$1/pyvenv.cfg\"\n"
                                 "echo \"created $1\"")
                                 .arg(shellQuoted(marker("venv-fails")), shellQuoted(path("environment-python")));
        // Both base interpreters get the same script, so the tests pass whichever one the platform
        // uses.
        script("/opt/homebrew/opt/python@3.11/bin/python3.11", base);
        script("/usr/bin/python3", base);

        QDir().mkpath(path("resources"));
        // With resourcesFolder pointing into the test folder, the install reads these requirement
        // files and not the shipped ones.
        m_hooks.resourcesFolder = path("resources");
        writeFile(path("resources/requirements-training.txt"), "torch\n");
        writeFile(path("resources/requirements-coreml.txt"), "torch\n");
    }

    QString marker(const QString &name) const { return path(QStringLiteral("markers/") + name); }
    void set(const QString &name) const { writeFile(marker(name), ""); }
    QString environment(const QString &name) const { return dataFolder() + QLatin1Char('/') + name; }

    // The list is cleared first, so it holds only the lines of this one install.
    bool installTraining()
    {
        m_lines.clear();
        return await(OwnEnvironments::installTraining([this](const QString &line) { m_lines.append(line); }, m_hooks));
    }
    bool installConversion()
    {
        m_lines.clear();
        return await(OwnEnvironments::installConversion([this](const QString &line) { m_lines.append(line); }, m_hooks));
    }
    // Makes an environment as an earlier install would have.
    void existingEnvironment(const QString &name, const QByteArray &config = systemPackagesConfig) const
    {
        // keep-me later shows whether the folder was left alone or rebuilt. A null config writes
        // no pyvenv.cfg at all, which is one of the Linux rebuild cases.
        QDir().mkpath(environment(name) + "/bin");
        QFile::copy(path("environment-python"), environment(name) + "/bin/python3");
        QFile::setPermissions(environment(name) + "/bin/python3", QFile::ReadOwner | QFile::ExeOwner);
        writeFile(environment(name) + "/keep-me", "");
        if (!config.isNull())
            writeFile(environment(name) + "/pyvenv.cfg", config);
    }
    // The default config declares system site packages, so a reused training environment passes
    // the Linux check for them.
    static inline const QByteArray systemPackagesConfig =
        "home = /usr/bin\ninclude-system-site-packages = true\nversion = 3.11.2\n";
    // Keeps only pip install runs, dropping the pip --version probes. value(2) is the third
    // argument, after "-m pip".
    QList<QStringList> pipRuns() const
    {
        QList<QStringList> runs;
        for (const QStringList &run : calls("environment")) {
            if (run.value(2) == QLatin1String("install"))
                runs.append(run);
        }
        return runs;
    }

    SetupHooks m_hooks;
    QStringList m_lines;
};

} // namespace

// A working environment needs no base call and no setup line. Only pip runs, with the requirements
// file, and keep-me survives.
TEST_F(OwnEnvironmentsTest, AWorkingEnvironmentIsReusedUntouched)
{
    existingEnvironment("venv-training");
    EXPECT_TRUE(installTraining());
    EXPECT_EQ(m_lines, (QStringList{kTrainingProgress, "Processing packages"}));
    EXPECT_TRUE(calls("base").isEmpty());
    EXPECT_TRUE(QFile::exists(environment("venv-training/keep-me")));
    EXPECT_EQ(pipRuns(), (QList<QStringList>{{"-m", "pip", "install", "-r", path("resources/requirements-training.txt")}}));
}

// A folder without bin/python3 has a venv created inside it. keep-me survives, so the folder is
// filled, not removed first.
TEST_F(OwnEnvironmentsTest, AFolderWithoutInterpreterIsFilledNotRemoved)
{
    writeFile(environment("venv-coreml/keep-me"), "");
    EXPECT_TRUE(installConversion());
    EXPECT_EQ(m_lines, (QStringList{"Richte eigene Umwandlungs-Umgebung ein …",
                                    "created " + environment("venv-coreml"), kConversionProgress,
                                    "Processing packages"}));
    EXPECT_EQ(calls("base"), (QList<QStringList>{{"-m", "venv", environment("venv-coreml")}}));
    EXPECT_TRUE(QFile::exists(environment("venv-coreml/keep-me")));
}

TEST_F(OwnEnvironmentsTest, AHalfMadeEnvironmentIsRebuiltFromScratch)
{
    existingEnvironment("venv-training");
    set("pip-broken");
    // pip --version fails, so the folder is deleted, losing keep-me, and created again with a
    // single base call.
    EXPECT_TRUE(installTraining());
    EXPECT_EQ(m_lines.first(),
              QStringLiteral("Die Trainings-Umgebung von einem früheren Versuch ist unvollständig – lege sie neu an …"));
    EXPECT_EQ(m_lines.mid(1), (QStringList{"created " + environment("venv-training"), kTrainingProgress,
                                           "Processing packages"}));
    EXPECT_FALSE(QFile::exists(environment("venv-training/keep-me")));
    EXPECT_EQ(calls("base").size(), 1);
}

// A symlink to a missing file is not a usable interpreter. After the install, bin/python3 is a
// real executable again.
TEST_F(OwnEnvironmentsTest, ADanglingInterpreterLinkCountsAsHalfMade)
{
    QDir().mkpath(environment("venv-coreml/bin"));
    QFile::link(path("gone/python3.11"), environment("venv-coreml/bin/python3"));
    EXPECT_TRUE(installConversion());
    EXPECT_TRUE(m_lines.first().startsWith(QStringLiteral("Die Umwandlungs-Umgebung von einem früheren Versuch")));
    EXPECT_TRUE(QFileInfo(environment("venv-coreml/bin/python3")).isExecutable());
}

// Without requirement files, each install names its packages on the command line and upgrades pip
// first.
TEST_F(OwnEnvironmentsTest, WithoutRequirementListsThePackageListsAreUsed)
{
    QFile::remove(path("resources/requirements-training.txt"));
    QFile::remove(path("resources/requirements-coreml.txt"));
    EXPECT_TRUE(installTraining());
    EXPECT_TRUE(installConversion());
    EXPECT_EQ(pipRuns(), (QList<QStringList>{
                             {"-m", "pip", "install", "--upgrade", "pip", "torch", "transformers", "datasets", "evaluate",
                              "accelerate", "jiwer"},
                             {"-m", "pip", "install", "--upgrade", "pip", "torch", "transformers", "coremltools",
                              "whisperkit"},
                         }));
}

// With default hooks the requirement paths come from resourcePath, the shipped resources.
TEST_F(OwnEnvironmentsTest, TheShippedListsAreUsedByDefault)
{
    EXPECT_EQ(OwnEnvironments::pipArguments(OwnEnvironments::training()),
              (QStringList{"-m", "pip", "install", "-r", resourcePath("requirements-training.txt")}));
    EXPECT_EQ(OwnEnvironments::pipArguments(OwnEnvironments::conversion()),
              (QStringList{"-m", "pip", "install", "-r", resourcePath("requirements-coreml.txt")}));
}

// The venv error line reaches the progress lines and the install reports false, and no pip install
// follows.
TEST_F(OwnEnvironmentsTest, AFailedVenvStopsBeforePip)
{
    set("venv-fails");
    EXPECT_FALSE(installConversion());
    EXPECT_EQ(m_lines, (QStringList{"Richte eigene Umwandlungs-Umgebung ein …",
                                    "Error: Command returned non-zero exit status 1."}));
    EXPECT_TRUE(pipRuns().isEmpty());
}

// Removing the base interpreter makes the start itself fail. The second line is the
// could-not-start message followed by that interpreter's path.
TEST_F(OwnEnvironmentsTest, WithoutItsBaseInterpreterTheTrainingEnvironmentFailsAtTheVenvStep)
{
    QFile::remove(OwnEnvironments::trainingBaseInterpreter());
    EXPECT_FALSE(installTraining());
    ASSERT_EQ(m_lines.size(), 2);
    EXPECT_EQ(m_lines.at(0), QStringLiteral("Richte eigene Trainings-Umgebung ein …"));
    EXPECT_TRUE(m_lines.at(1).startsWith(QStringLiteral("⚠️ Konnte nicht gestartet werden: ")
                                         + OwnEnvironments::trainingBaseInterpreter()));
}

#ifndef Q_OS_MACOS
// Here the training base is the system python3 and its venv gets --system-site-packages, while the
// conversion venv does not. The third install reuses the training environment, so the base call
// count stays at two.
TEST_F(OwnEnvironmentsTest, OnLinuxTheTrainingEnvironmentSeesTheSystemsPyTorch)
{
    EXPECT_EQ(OwnEnvironments::trainingBaseInterpreter(), root("/usr/bin/python3"));
    EXPECT_TRUE(installTraining());
    EXPECT_TRUE(installConversion());
    EXPECT_EQ(calls("base"), (QList<QStringList>{{"-m", "venv", "--system-site-packages", environment("venv-training")},
                                                 {"-m", "venv", environment("venv-coreml")}}));
    // What the training environment was made with is kept the next time.
    EXPECT_TRUE(installTraining());
    EXPECT_EQ(calls("base").size(), 2);
}

TEST_F(OwnEnvironmentsTest, OnLinuxATrainingEnvironmentBlindToTheSystemsPyTorchIsRebuilt)
{
    const QByteArray standIn = "\"\"\"Offline stand-in for torch.\"\"\"\n\n__version__ = \"2.5.1\"\nSTANDIN = True\n";
    const QByteArray real = "\"\"\"The tensor package.\"\"\"\n__version__ = \"1.13.0a0\"\n";
    const struct {
        const char *name;
        QByteArray config;
        QByteArray torch;
        bool rebuilt;
    } cases[] = {
        {"made without system packages", "home = /usr/bin\ninclude-system-site-packages = false\n", {}, true},
        {"no pyvenv.cfg", QByteArray(), {}, true},
        {"the stand-in torch inside", systemPackagesConfig, standIn, true},
        {"a torch of its own", systemPackagesConfig, real, false},
        {"system packages, spelled loosely", "Include-System-Site-Packages=TRUE\r\n", {}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so a torch file left by the previous case cannot
        // affect it.
        QDir(environment("venv-training")).removeRecursively();
        existingEnvironment("venv-training", c.config);
        if (!c.torch.isEmpty())
            writeFile(environment("venv-training/lib/python3.11/site-packages/torch/__init__.py"), c.torch);
        const int before = calls("base").size();
        EXPECT_TRUE(installTraining());
        // The difference in call counts shows whether this case alone called the base interpreter.
        EXPECT_EQ(calls("base").size() - before, c.rebuilt ? 1 : 0);
        EXPECT_EQ(QFile::exists(environment("venv-training/keep-me")), !c.rebuilt);
        if (c.rebuilt) {
            EXPECT_EQ(m_lines.value(0), QStringLiteral("Die Trainings-Umgebung von einem früheren Versuch ist "
                                                       "unvollständig – lege sie neu an …"));
        }
    }
    // The conversion environment keeps to itself whatever its pyvenv.cfg says.
    existingEnvironment("venv-coreml", "include-system-site-packages = false\n");
    EXPECT_TRUE(installConversion());
    EXPECT_TRUE(QFile::exists(environment("venv-coreml/keep-me")));
}
#endif

TEST_F(OwnEnvironmentsTest, EnsureVenvAnswersWithoutLoggingForAWorkingEnvironment)
{
    // For an environment that already works, ensureVenv only runs pip --version and logs nothing.
    existingEnvironment("venv-coreml");
    QStringList lines;
    EXPECT_TRUE(await(SetupManager::ensureVenv(QStringLiteral("Umwandlungs-Umgebung"), OwnEnvironments::conversionBaseInterpreter(),
                                               environment("venv-coreml"), environment("venv-coreml/bin/python3"),
                                               [&](const QString &line) { lines.append(line); })));
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_EQ(calls("environment"), (QList<QStringList>{{"-m", "pip", "--version"}}));
}

class OwnEnvironmentsPassTest : public OwnEnvironmentsTest {
protected:
    void SetUp() override
    {
        OwnEnvironmentsTest::SetUp();
        script("/usr/bin/xcode-select", "exit 0");
        script("/opt/homebrew/bin/brew", "exit 0");
        script("/opt/homebrew/bin/ffmpeg", "exit 0");
    }
};

TEST_F(OwnEnvironmentsPassTest, AFullPassBuildsBothEnvironmentsAndFindsThem)
{
    // The log has a header per built requirement, then the venv, progress and pip lines, then
    // "Alles bereit (6/6)". Afterwards the lookups find the new interpreters.
    SetupManager manager(m_hooks);
    await(manager.installMissing());
    EXPECT_TRUE(manager.allReady()) << manager.log().toStdString();
    EXPECT_EQ(manager.log(),
              "\n— Trainings-Umgebung —\nRichte eigene Trainings-Umgebung ein …\ncreated " + environment("venv-training")
                  + "\n" + kTrainingProgress + "\nProcessing packages\n\n— Umwandlungs-Umgebung —\nRichte eigene "
                  "Umwandlungs-Umgebung ein …\ncreated " + environment("venv-coreml") + "\n" + kConversionProgress
                  + "\nProcessing packages\n\nAlles bereit (6/6).\n");
    EXPECT_EQ(await(trainingPython()), environment("venv-training/bin/python3"));
    EXPECT_EQ(await(conversionPython()), environment("venv-coreml/bin/python3"));

    // A reset removes both; the next check finds them missing and a pass builds them again.
    await(manager.resetOwnEnvironments());
    // After the reset both requirements report missing, and the next pass builds them again.
    EXPECT_EQ(manager.requirement("venv-training")->status(), RequirementStatus::missing());
    EXPECT_EQ(manager.requirement("venv-coreml")->status(), RequirementStatus::missing());
    await(manager.installMissing());
    EXPECT_TRUE(manager.allReady());
}

TEST_F(OwnEnvironmentsPassTest, APipFailureShowsTheHintAndTheOutput)
{
    set("pip-fails");
    // With pip-fails set, both pip installs fail. Each requirement gets the failed status, the pip
    // error and a move-on message reach the log, and the summary counts 4 of 6 ready with the next
    // step named.
    SetupManager manager(m_hooks);
    await(manager.installMissing());
    const RequirementStatus failed =
        RequirementStatus::failed(QStringLiteral("Installation fehlgeschlagen – Details im Log oben."));
    EXPECT_EQ(manager.requirement("venv-training")->status(), failed);
    EXPECT_EQ(manager.requirement("venv-coreml")->status(), failed);
    EXPECT_TRUE(manager.log().contains(kTrainingProgress + "\nProcessing packages\nERROR: No matching distribution "
                                                           "found for torch\n„Trainings-Umgebung“ konnte nicht "
                                                           "eingerichtet werden – mache mit dem nächsten Punkt weiter.\n"))
        << manager.log().toStdString();
    EXPECT_TRUE(manager.log().endsWith(
        "\n4 von 6 bereit. Fehlgeschlagen: Trainings-Umgebung, Umwandlungs-Umgebung.\nNächster Schritt – "
        "Trainings-Umgebung: Installation fehlgeschlagen – Details im Log oben.\nDanach „Fehlendes installieren“ "
        "erneut antippen.\n"));

    // The next pass finds the half-filled environments working and only runs pip again.
    QFile::remove(marker("pip-fails"));
    // With the marker gone, the next pass finds both venvs working, since pip --version passes,
    // and only runs pip again, so the base call count does not grow.
    const int before = calls("base").size();
    await(manager.installMissing());
    EXPECT_TRUE(manager.allReady());
    EXPECT_EQ(calls("base").size(), before);
}
