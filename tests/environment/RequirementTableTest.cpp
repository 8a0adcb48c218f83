/*
 * Tests the built-in table of six requirements that the default SetupManager builds. Each test
 * first places scripted executables under the test root, such as xcode-select, brew and the
 * python3.11 keg. It then reads statuses, the recorded argument lists and the log. The tests cover
 * each item's texts and dependencies, how checks and installs of the command line tools, Homebrew,
 * ffmpeg and Python 3.11 behave, and the polling after the install request. countingHooks swaps
 * the manager's wait for one that records each duration. It can also call m_onWait, so a test can
 * change files partway through a poll.
 */
#include "environment/DataFolder.h"
#include "environment/RequirementTable.h"
#include "environment/SetupManager.h"

#include "SetupTestSupport.h"

#include <QFile>

using namespace Halvora;
using HalvoraTest::await;
using SetupTest::shellQuoted;

namespace {

using namespace std::chrono_literals;

class RequirementTableTest : public SetupTest::StandInTest {
protected:
    // Waits that take no time and are counted.
    SetupHooks countingHooks()
    {
        SetupHooks hooks;
        // The hook captures this, so it is only valid while the fixture lives. Each test builds
        // its manager inside the test body.
        hooks.wait = [this](std::chrono::milliseconds duration) {
            m_waits.append(duration);
            // m_onWait gets the count after appending, so the first wait reports 1.
            if (m_onWait)
                m_onWait(m_waits.size());
            return SetupTest::noWait(duration);
        };
        return hooks;
    }

    Requirement *find(SetupManager &manager, const char *id) { return manager.requirement(QString::fromLatin1(id)); }

    // The interpreter exists at the Homebrew keg path and records its arguments under "python311".
    // It then prints an import error and exits 1. It is present but fails any self-test.
    void pythonThatFails() const
    {
        script("/opt/homebrew/opt/python@3.11/bin/python3.11", recording("python311") + "\necho 'ImportError: pyexpat'\nexit 1");
    }

    // Durations of every wait, in order, across all managers built with countingHooks.
    QList<std::chrono::milliseconds> m_waits;
    // Optional callback given the number of waits so far. Empty means no action.
    std::function<void(int)> m_onWait;
};

} // namespace

// The table's order, texts and dependency graph. clt is the root. brew depends on clt, ffmpeg and
// python311 depend on brew, venv-training depends on python311, and venv-coreml depends on clt.
TEST_F(RequirementTableTest, SixItemsWithTheirTextsAndDependencies)
{
    SetupManager manager;
    struct Row {
        const char *id;
        const char *title;
        QStringList dependsOn;
        const char *detail;
        const char *hint;
    };
    const Row rows[] = {
        {"clt", "Xcode Command Line Tools", {}, "Basis-Werkzeuge von Apple, die Homebrew & Python zum Bauen brauchen.",
         "Die Apple-Werkzeuge sind noch nicht fertig. Im Apple-Fenster auf „Installieren“ tippen, warten bis es fertig "
         "ist, dann „Fehlendes installieren“ erneut antippen."},
        {"brew", "Homebrew", {"clt"}, "Installiert die restlichen Werkzeuge (Python, ffmpeg) automatisch.",
         "Homebrew wurde nicht installiert. Dafür braucht es einmal das Passwort eines Administrators dieses Macs."},
        {"ffmpeg", "ffmpeg", {"brew"}, "Wandelt die Aufnahmen aus der App in das Trainingsformat um.",
         "Installation fehlgeschlagen – Details im Log oben."},
        {"python311", "Python 3.11 (fürs Training)", {"brew"},
         "Wird für das eigentliche Fine-Tuning des Sprachmodells gebraucht.",
         "Python 3.11 lässt sich nicht starten. Meist ist macOS nicht aktuell: bitte über Systemeinstellungen → "
         "Allgemein → Softwareupdate aktualisieren und den Mac neu starten."},
        {"venv-training", "Trainings-Umgebung", {"python311"},
         "Eigener, abgeschotteter Bereich mit allen Paketen fürs Fine-Tuning (PyTorch, transformers, …). Eine schon "
         "vorhandene, von Hand eingerichtete Umgebung wird automatisch erkannt und wiederverwendet.",
         "Installation fehlgeschlagen – Details im Log oben."},
        {"venv-coreml", "Umwandlungs-Umgebung", {"clt"},
         "Eigener Bereich mit den Werkzeugen, die das fertige Modell fürs iPhone aufbereiten. Eine schon vorhandene, "
         "von Hand eingerichtete Umgebung wird automatisch erkannt und wiederverwendet.",
         "Installation fehlgeschlagen – Details im Log oben."},
    };
    // ASSERT rather than EXPECT, because the loop indexes requirements() up to 5.
    ASSERT_EQ(manager.requirements().size(), 6);
    for (int i = 0; i < 6; ++i) {
        const Row &row = rows[i];
        const Requirement *requirement = manager.requirements().at(i);
        SCOPED_TRACE(row.id);
        EXPECT_EQ(requirement->id(), QString::fromLatin1(row.id));
        EXPECT_EQ(requirement->title(), QString::fromUtf8(row.title));
        EXPECT_EQ(requirement->dependsOn(), row.dependsOn);
        EXPECT_EQ(requirement->detail(), QString::fromUtf8(row.detail));
        EXPECT_EQ(requirement->failureHint(), QString::fromUtf8(row.hint));
        // Only python311 has the installed-but-broken probe.
        EXPECT_EQ(requirement->hasInstalledButBroken(), requirement->id() == QStringLiteral("python311"));
        EXPECT_EQ(requirement->status(), RequirementStatus::unknown());
    }
}

// Nothing of the toolchain is there and Apple's installer window is never confirmed.
TEST_F(RequirementTableTest, BareMachineWhereTheCommandLineToolsNeverArrive)
{
    // This xcode-select exits 0 only for --install and 2 for everything else. So "-p" never
    // reports the tools as present, however long the poll runs.
    script("/usr/bin/xcode-select", recording("xcode-select") + "\n[ \"$1\" = --install ] && exit 0\nexit 2");
    SetupManager manager(countingHooks());
    await(manager.installMissing());

    // The root item fails with its own failure hint.
    EXPECT_EQ(find(manager, "clt")->status(), RequirementStatus::failed(find(manager, "clt")->failureHint()));
    // Each dependant waits on the title of its direct dependency, not on the root failure. ffmpeg,
    // for example, waits on "Homebrew".
    const char *waitsFor[][2] = {{"brew", "Xcode Command Line Tools"},
                                 {"ffmpeg", "Homebrew"},
                                 {"python311", "Homebrew"},
                                 {"venv-training", "Python 3.11 (fürs Training)"},
                                 {"venv-coreml", "Xcode Command Line Tools"}};
    for (const auto &row : waitsFor)
        EXPECT_EQ(find(manager, row[0])->status(), RequirementStatus::waiting(QString::fromUtf8(row[1]))) << row[0];

    // 180 waits of 5 s each are 900 s, or fifteen minutes, of polling. None of it is slept,
    // because the hook returns at once.
    EXPECT_EQ(m_waits.size(), 180);
    EXPECT_TRUE(std::all_of(m_waits.cbegin(), m_waits.cend(), [](auto wait) { return wait == 5s; }));
    const QList<QStringList> runs = calls("xcode-select");
    // The pass's test, the install request, 180 polls.
    ASSERT_EQ(runs.size(), 182);
    // Index 0 is the pass's check with "-p" and index 1 is the install request. The final poll is
    // at index 181, which is 2 + 180 − 1.
    EXPECT_EQ(runs.at(0), QStringList{"-p"});
    EXPECT_EQ(runs.at(1), QStringList{"--install"});
    EXPECT_EQ(runs.at(181), QStringList{"-p"});

    // The clt entry starts with a blank line and its header. It then asks the user to confirm the
    // installer window, and ends with the line saying the pass moves on.
    EXPECT_TRUE(manager.log().startsWith(QStringLiteral(
        "\n— Xcode Command Line Tools —\nÖffne die Apple-Installation für die Command Line Tools …\nBitte im "
        "aufpoppenden Fenster auf \"Installieren\" tippen und warten, bis es fertig ist.\n„Xcode Command Line Tools“ "
        "konnte nicht eingerichtet werden – mache mit dem nächsten Punkt weiter.\n")))
        << manager.log().toStdString();
    // The summary counts 0 of 6 ready and lists the failed and waiting items in pass order. Its
    // next step quotes clt's failure hint.
    EXPECT_TRUE(manager.log().endsWith(QStringLiteral(
        "\n0 von 6 bereit. Fehlgeschlagen: Xcode Command Line Tools. Wartet noch: Homebrew, ffmpeg, Python 3.11 (fürs "
        "Training), Trainings-Umgebung, Umwandlungs-Umgebung.\nNächster Schritt – Xcode Command Line Tools: Die "
        "Apple-Werkzeuge sind noch nicht fertig. Im Apple-Fenster auf „Installieren“ tippen, warten bis es fertig ist, "
        "dann „Fehlendes installieren“ erneut antippen.\nDanach „Fehlendes installieren“ erneut antippen.\n")))
        << manager.log().toStdString();
}

TEST_F(RequirementTableTest, CommandLineToolsArrivingDuringTheWaitEndThePoll)
{
    const QString marker = path("tools-installed");
    // "-p" succeeds only once the marker file exists, so the test controls when the tools count as
    // arrived.
    script("/usr/bin/xcode-select", recording("xcode-select") + "\n[ \"$1\" = -p ] && [ -e " + shellQuoted(marker)
                                        + " ] && exit 0\nexit 1");
    // The marker is written during the third wait, so the poll right after it succeeds.
    m_onWait = [&](int wait) {
        if (wait == 3)
            HalvoraTest::writeFile(marker, "");
    };
    SetupManager manager(countingHooks());
    Requirement *clt = find(manager, "clt");
    // Calls install directly rather than through a pass, so there is no preceding "-p" check. That
    // gives the request plus three polls, and the poll ends after 3 waits.
    EXPECT_TRUE(await(clt->install(manager.logSink())));
    EXPECT_EQ(m_waits.size(), 3);
    EXPECT_EQ(calls("xcode-select").size(), 4); // the install request and three polls
}

// For clt, only the exit status of xcode-select matters. Exit 0 counts as ready even with binary
// bytes and 3000 'x' characters on stdout. A nonzero exit, a kill, a missing file or a file
// without the execute bit all read as missing.
TEST_F(RequirementTableTest, ToolsThatAreMissingFailOrPrintOddThings)
{
    struct Case {
        const char *name;
        const char *body; // empty: no xcode-select at all
        RequirementStatus expected;
    };
    const Case cases[] = {
        {"missing", nullptr, RequirementStatus::missing()},
        {"fails", "exit 1", RequirementStatus::missing()},
        {"silent success", "exit 0", RequirementStatus::ready()},
        {"garbage", "printf '\\377\\376\\000\\033[31m%s' zzz; head -c 3000 /dev/zero | tr '\\0' 'x'; exit 0",
         RequirementStatus::ready()},
        {"garbage and failure", "printf '\\377\\377\\r\\r\\n\\n'; exit 7", RequirementStatus::missing()},
        {"killed", "kill -9 $$", RequirementStatus::missing()},
        {"not executable", "", RequirementStatus::missing()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's script so each case starts with no xcode-select.
        QFile::remove(root("/usr/bin/xcode-select"));
        if (c.body)
            script("/usr/bin/xcode-select", QString::fromLatin1(c.body));
        // An empty body still writes the script, then leaves only owner read and write, with no
        // execute bit.
        if (c.body && !*c.body)
            QFile::setPermissions(root("/usr/bin/xcode-select"), QFile::ReadOwner | QFile::WriteOwner);
        SetupManager manager(countingHooks());
        await(manager.checkAll());
        EXPECT_EQ(find(manager, "clt")->status(), c.expected);
        // checkAll never writes the log, whatever the tool prints.
        EXPECT_TRUE(manager.log().isEmpty());
    }
}

// With no brew under either prefix, the prefix falls back to /opt/homebrew under the test root.
// ffmpeg is then looked for in its bin directory.
TEST_F(RequirementTableTest, WithoutHomebrewFfmpegIsLookedForUnderOptHomebrewAndNotInstalled)
{
    SetupManager manager;
    Requirement *ffmpeg = find(manager, "ffmpeg");
    EXPECT_EQ(brewPrefix(), root("/opt/homebrew"));
    EXPECT_FALSE(await(ffmpeg->check()));
    script("/opt/homebrew/bin/ffmpeg", "exit 0");
    EXPECT_TRUE(await(ffmpeg->check()));

    QStringList lines;
    // Without brew, both installs fail at once and send nothing to the line sink.
    EXPECT_FALSE(await(ffmpeg->install([&](const QString &line) { lines.append(line); })));
    EXPECT_TRUE(lines.isEmpty());

    Requirement *python = find(manager, "python311");
    EXPECT_FALSE(await(python->install([&](const QString &line) { lines.append(line); })));
    EXPECT_TRUE(lines.isEmpty());
}

TEST_F(RequirementTableTest, HomebrewUnderUsrLocalMovesThePrefix)
{
    // A brew in /usr/local/bin records its arguments. When run, it writes an executable ffmpeg
    // next to itself, which makes the check pass afterwards.
    script("/usr/local/bin/brew", recording("brew") + "\nmkdir -p \"$(dirname \"$0\")\" && printf '#!/bin/sh\\nexit 0\\n' > \"$(dirname \"$0\")/ffmpeg\" && chmod +x \"$(dirname \"$0\")/ffmpeg\"");
    script("/opt/homebrew/bin/ffmpeg", "exit 0"); // under the other prefix: does not count
    SetupManager manager;
    Requirement *ffmpeg = find(manager, "ffmpeg");
    // The prefix follows where brew was found.
    EXPECT_EQ(brewPrefix(), root("/usr/local"));
    EXPECT_FALSE(await(ffmpeg->check()));

    QStringList lines;
    EXPECT_TRUE(await(ffmpeg->install([&](const QString &line) { lines.append(line); })));
    // Exactly one brew run, with "install ffmpeg".
    EXPECT_EQ(calls("brew"), (QList<QStringList>{{"install", "ffmpeg"}}));
    EXPECT_TRUE(await(ffmpeg->check()));
    // The interpreter path is derived from the moved prefix.
    EXPECT_EQ(RequirementTable::python311Path(), root("/usr/local/opt/python@3.11/bin/python3.11"));
}

TEST_F(RequirementTableTest, FfmpegInstallFailureShowsBrewOutput)
{
    // brew exists, so the brew item counts as ready. Running it prints an error and exits 1.
    // xcode-select exits 0, so clt is ready and the pass reaches ffmpeg.
    script("/opt/homebrew/bin/brew", "echo 'Error: no bottle'; exit 1");
    script("/usr/bin/xcode-select", "exit 0");
    SetupManager manager;
    await(manager.installMissing());
    // A failed ffmpeg install shows its generic hint. The brew output is logged under the ffmpeg
    // header, before the line saying the pass moves on.
    EXPECT_EQ(find(manager, "ffmpeg")->status(),
              RequirementStatus::failed(QStringLiteral("Installation fehlgeschlagen – Details im Log oben.")));
    EXPECT_TRUE(manager.log().contains(QStringLiteral("\n— ffmpeg —\nError: no bottle\n„ffmpeg“ konnte nicht "
                                                      "eingerichtet werden – mache mit dem nächsten Punkt weiter.\n")))
        << manager.log().toStdString();
}

TEST_F(RequirementTableTest, BrokenPython311IsFailedNotMissingAndIsNotReinstalled)
{
    script("/opt/homebrew/bin/brew", recording("brew") + "\nexit 0");
    pythonThatFails();
    SetupManager manager;
    Requirement *python = find(manager, "python311");
    // The failing self-test makes python311 failed with its hint instead of missing.
    await(manager.checkAll());
    EXPECT_EQ(python->status(), RequirementStatus::failed(python->failureHint()));
    // The self-test runs python with -c and imports pyexpat. value(0) gives an empty list when
    // nothing was recorded, so a missing run shows up as a mismatch.
    EXPECT_EQ(calls("python311").value(0),
              (QStringList{"-c", "import platform, pyexpat; assert platform.mac_ver()[0]"}));

    QStringList lines;
    // An installed-but-broken interpreter is not reinstalled: brew never runs. The sink gets one
    // warning line pointing to a macOS update.
    EXPECT_FALSE(await(python->install([&](const QString &line) { lines.append(line); })));
    EXPECT_TRUE(calls("brew").isEmpty());
    EXPECT_EQ(lines, QStringList{QStringLiteral(
                         "⚠️ Python 3.11 ist installiert, kann aber Apples XML-Bibliothek nicht laden. Homebrews Python "
                         "ist für das aktuelle macOS gebaut – auf einem älteren Stand (z.B. macOS 26.2) fehlt eine "
                         "Funktion darin. Ein macOS-Update behebt das.")});
}

TEST_F(RequirementTableTest, Python311InstallRunsHomebrewWhenTheInterpreterIsMissing)
{
    const QString keg = root("/opt/homebrew/opt/python@3.11/bin");
    // This brew prints one line, then creates an executable python3.11 that exits 0. It finishes
    // with exit 3.
    script("/opt/homebrew/bin/brew", recording("brew") + "\necho 'Pouring python@3.11'\nmkdir -p " + shellQuoted(keg)
                                          + "\nprintf '#!/bin/sh\\nexit 0\\n' > " + shellQuoted(keg + "/python3.11")
                                          + "\nchmod +x " + shellQuoted(keg + "/python3.11") + "\nexit 3");
    SetupManager manager;
    Requirement *python = find(manager, "python311");
    QStringList lines;
    // Homebrew's exit code does not matter; the interpreter and its self-test do.
    EXPECT_TRUE(await(python->install([&](const QString &line) { lines.append(line); })));
    // brew's stdout reaches the install's line sink.
    EXPECT_EQ(lines, QStringList{"Pouring python@3.11"});
    EXPECT_EQ(calls("brew"), (QList<QStringList>{{"install", "python@3.11"}}));
    EXPECT_TRUE(await(python->check()));
}

// brew exits 0 but creates no interpreter. The install fails after one brew run and sends nothing
// to the sink.
TEST_F(RequirementTableTest, Python311InstallFailsWhenHomebrewLeavesNoInterpreter)
{
    script("/opt/homebrew/bin/brew", recording("brew") + "\nexit 0");
    SetupManager manager;
    QStringList lines;
    EXPECT_FALSE(await(find(manager, "python311")->install([&](const QString &line) { lines.append(line); })));
    EXPECT_EQ(calls("brew").size(), 1);
    EXPECT_TRUE(lines.isEmpty());
}

// The brew check only requires the executable to exist. It gives false before the script is placed
// and true after.
TEST_F(RequirementTableTest, HomebrewCheckFollowsTheExecutable)
{
    SetupManager manager;
    Requirement *brew = find(manager, "brew");
    EXPECT_FALSE(await(brew->check()));
    script("/opt/homebrew/bin/brew", "exit 1"); // its answer does not matter, only that it is there
    EXPECT_TRUE(await(brew->check()));
}
