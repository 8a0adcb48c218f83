/*
 * Tests how the simple error screen picks a case from the facts of a failed run, which texts and
 * actions it offers, and that the error view connects its buttons to the given callbacks. A helper
 * fills Facts with a message, a failed size, a folder name and a size check that has no reason
 * against any size. The tests then change single fields and call errorCase, content, smallerSize
 * or previousModelName. The view test builds a screen, clicks each button, then sets new inputs
 * that add a second button.
 */
#include "simplemode/SimpleErrorContent.h"
#include "simplemode/SimpleErrorView.h"

#include "TestSupport.h"

#include <QPushButton>

using namespace Halvora;
using namespace Halvora::SimpleError;

namespace {

// Baseline facts: the failed size is small, and reasonFor gives no reason against any size, so no
// size is ruled out.
Facts facts(const QString &message)
{
    Facts f;
    f.errorMessage = message;
    f.failedSize = ModelSize::small;
    f.folderName = QStringLiteral("Talvo");
    f.reasonFor = [](ModelSize) -> std::optional<QString> { return std::nullopt; };
    return f;
}

} // namespace

// Conversion wins over offline and memory, but only with a last model name; without one the case
// falls to other. Next, a network error means offline, before the message is searched for the
// memory word, which matches case-sensitively. Anything else is other.
TEST(SimpleErrorContent, CasesInTheirOrder)
{
    struct Case {
        const char *name;
        bool canConvert;
        std::optional<QString> lastModel;
        std::optional<QString> network;
        const char *message;
        SimpleError::Case expected;
    };
    const QString name = QStringLiteral("Ilse-V4");
    const QString offline = QStringLiteral("offline");
    const Case cases[] = {
        {"conversion even when offline too", true, name, offline, "Arbeitsspeicher", SimpleError::Case::conversion},
        {"conversion without a model name", true, std::nullopt, std::nullopt, "x", SimpleError::Case::other},
        {"offline before memory", false, name, offline, "zu wenig Arbeitsspeicher", SimpleError::Case::offline},
        {"memory", false, name, std::nullopt, "zu wenig Arbeitsspeicher", SimpleError::Case::memory},
        {"memory is case-sensitive", false, name, std::nullopt, "arbeitsspeicher", SimpleError::Case::other},
        {"anything else", false, name, std::nullopt, "Kaputt", SimpleError::Case::other},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Facts f = facts(QString::fromUtf8(c.message));
        f.canConvertAgain = c.canConvert;
        f.lastModelName = c.lastModel;
        f.networkError = c.network;
        EXPECT_EQ(errorCase(f), c.expected);
    }
}

// From turbo it offers small, falls back to base when small has a reason against it, and gives
// nullopt when every size has one. From small or base it offers nothing.
TEST(SimpleErrorContent, SmallerSizeStartsFromTheFailedRunsSize)
{
    const auto none = [](ModelSize) -> std::optional<QString> { return std::nullopt; };
    const auto noSmall = [](ModelSize size) -> std::optional<QString> {
        return size == ModelSize::small ? std::optional<QString>(QStringLiteral("nein")) : std::nullopt;
    };
    const auto nothing = [](ModelSize) -> std::optional<QString> { return QStringLiteral("nein"); };
    EXPECT_EQ(smallerSize(ModelSize::turbo, none), ModelSize::small);
    EXPECT_EQ(smallerSize(ModelSize::turbo, noSmall), ModelSize::base);
    EXPECT_EQ(smallerSize(ModelSize::turbo, nothing), std::nullopt);
    EXPECT_EQ(smallerSize(ModelSize::small, none), std::nullopt);
    EXPECT_EQ(smallerSize(ModelSize::base, none), std::nullopt);
}

// After a turbo run, the help offers small, the main action trains it and the second leaves. The
// model note names the previous model and the folder.
TEST(SimpleErrorContent, MemoryCaseOffersTheSmallerSizeOrSaysNoneFits)
{
    Facts f = facts(QStringLiteral("Nicht genug Arbeitsspeicher."));
    f.failedSize = ModelSize::turbo;
    f.previousModel = QStringLiteral("Ilse-V3");
    Content c = content(f);
    EXPECT_EQ(c.help, QStringLiteral("Wähle eine kleinere Größe. Small läuft ab 8 GB Arbeitsspeicher und dauert etwa 2 "
                                     "Stunden."));
    EXPECT_EQ(c.mainTitle, QStringLiteral("Small trainieren"));
    EXPECT_EQ(c.main, Action::trainSmaller);
    EXPECT_EQ(c.smallerSize, ModelSize::small);
    EXPECT_EQ(c.secondTitle, QStringLiteral("Andere Größe wählen"));
    EXPECT_EQ(c.second, Action::leave);
    EXPECT_EQ(c.whatHappened, QStringLiteral("Nicht genug Arbeitsspeicher."));
    EXPECT_EQ(c.aboutModel, QStringLiteral("Es wurde nichts verändert. Das bisherige Modell Ilse-V3 ist unverändert und "
                                           "liegt im Ordner Talvo. Das iPhone benutzt es weiter."));

    // Small has no smaller size, so the help says none fits and the main action becomes leave.
    f.failedSize = ModelSize::small;
    c = content(f);
    EXPECT_TRUE(c.help.startsWith(QStringLiteral("Auf diesem Mac passt keine kleinere Größe.")));
    EXPECT_TRUE(c.help.contains(QStringLiteral("Mac mit mehr Arbeitsspeicher")));
    EXPECT_EQ(c.mainTitle, QStringLiteral("Zum Start"));
    EXPECT_EQ(c.main, Action::leave);
    EXPECT_EQ(c.secondTitle, QStringLiteral("Andere Größe wählen"));
}

// The conversion case puts the model name and size in the subtitle. A network error gives the
// offline case, with a planned retry, no second button, and help that follows isOnline. Without a
// network error or model name, the other case shows only the size and passes the message through.
TEST(SimpleErrorContent, TextsOfTheOtherCases)
{
    Facts f = facts(QStringLiteral("Kaputt."));
    f.canConvertAgain = true;
    f.lastModelName = QStringLiteral("Ilse-V4");
    Content c = content(f);
    EXPECT_EQ(c.subtitle, QStringLiteral("Ilse-V4 · Small"));
    EXPECT_EQ(c.aboutModel, QStringLiteral("Auf dem iPhone ändert sich nichts. Das neue Modell ist trainiert und auf "
                                           "diesem Mac gespeichert."));
    EXPECT_EQ(c.mainTitle, QStringLiteral("Umwandlung wiederholen"));
    EXPECT_EQ(c.main, Action::convertAgain);
    EXPECT_EQ(c.secondTitle, QStringLiteral("Neu trainieren"));
    EXPECT_EQ(c.second, Action::trainAgain);

    f.canConvertAgain = false;
    f.networkError = QStringLiteral("Zeitüberschreitung");
    f.isOnline = false;
    c = content(f);
    EXPECT_TRUE(c.whatHappened.endsWith(QStringLiteral("und das ging nicht.\n\nMeldung: Zeitüberschreitung")));
    EXPECT_TRUE(c.help.startsWith(QStringLiteral("Der Mac ist gerade noch offline. Sobald das WLAN")));
    EXPECT_EQ(c.aboutModel, QStringLiteral("Auf dem iPhone ändert sich nichts."));
    EXPECT_EQ(c.mainTitle, QStringLiteral("WLAN ist wieder da – noch einmal versuchen"));
    EXPECT_EQ(c.main, Action::retryPlanned);
    EXPECT_EQ(c.secondTitle, std::nullopt);
    f.isOnline = true;
    EXPECT_TRUE(content(f).help.startsWith(QStringLiteral("Der Mac ist jetzt wieder online. ")));

    f.networkError = std::nullopt;
    f.lastModelName = std::nullopt;
    c = content(f);
    EXPECT_EQ(c.subtitle, QStringLiteral("Small"));
    EXPECT_EQ(c.mainTitle, QStringLiteral("Noch einmal versuchen"));
    EXPECT_EQ(c.main, Action::retryPlanned);
    EXPECT_EQ(c.whatHappened, QStringLiteral("Kaputt."));
}

// Names are matched after trimming, with a blank matching a hyphen, and then the highest version
// wins: v12 beats V3, and of the two v12 names the first in the list is kept. Longer names, names
// without a version and unknown names don't count, and an empty list gives nullopt.
TEST(SimpleErrorContent, PreviousModelIsThePersonsHighestVersion)
{
    const QStringList names{QStringLiteral("Ilse-V3"), QStringLiteral("Bertold-V20"), QStringLiteral("ilse_v12"),
                            QStringLiteral("Ilse-V12"), QStringLiteral("Ilse"), QStringLiteral("Ilse-Marie-V30")};
    EXPECT_EQ(previousModelName(names, QStringLiteral(" Ilse ")), QStringLiteral("ilse_v12"));
    EXPECT_EQ(previousModelName(names, QStringLiteral("Ilse Marie")), QStringLiteral("Ilse-Marie-V30"));
    EXPECT_EQ(previousModelName(names, QStringLiteral("Zoë")), std::nullopt);
    EXPECT_EQ(previousModelName({}, QStringLiteral("Ilse")), std::nullopt);
}

// With no second title the view has no second button. setInputs on the same view adds it and
// connects the new callback.
TEST(SimpleErrorView, ButtonsCallTheirActions)
{
    QStringList calls;
    SimpleErrorInputs in;
    in.mainTitle = QStringLiteral("Noch einmal versuchen");
    in.onMain = [&calls] { calls.append(QStringLiteral("main")); };
    in.onSupport = [&calls] { calls.append(QStringLiteral("support")); };
    in.onBack = [&calls] { calls.append(QStringLiteral("back")); };
    SimpleErrorView view(in);
    EXPECT_EQ(view.secondButton(), nullptr);
    view.mainButton()->click();
    view.supportButton()->click();
    view.backButton()->click();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("main"), QStringLiteral("support"), QStringLiteral("back")}));
    in.secondTitle = QStringLiteral("Neu trainieren");
    in.onSecond = [&calls] { calls.append(QStringLiteral("second")); };
    view.setInputs(in);
    ASSERT_NE(view.secondButton(), nullptr);
    view.secondButton()->click();
    EXPECT_EQ(calls.last(), QStringLiteral("second"));
}
