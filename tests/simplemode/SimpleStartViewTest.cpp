/*
 * Drives the start view through its public choice methods and its clickable cards, with every
 * input callback replaced by a recorder. The tests check which writes reach the callbacks and in
 * what order, and what the view's own copy of the inputs holds afterwards. One test also collects
 * every label's text to find the sentences built from those inputs.
 */
#include "simplemode/SimpleStartView.h"
#include "simplemode/SimpleSurface.h"

#include "TestSupport.h"

#include <QLabel>

using namespace Halvora;
using namespace Halvora::SimpleStart;

namespace {

// The screen with a plan of two sizes and every write recorded in order.
struct Screen {
    QStringList writes;
    std::unique_ptr<SimpleStartView> view;

    // Two people, two devices and a two-size plan with runBoth on and small chosen; turboPossible
    // false makes reasonFor refuse turbo, which the view's size choice has to respect.
    explicit Screen(bool turboPossible = true)
    {
        SimpleStartInputs in;
        in.people = {{QStringLiteral("ilse"), QStringLiteral("Ilse"), std::nullopt},
                     {QStringLiteral("bertold"), QStringLiteral("Bertold"), std::nullopt}};
        in.selectedKey = QStringLiteral("ilse");
        in.personName = QStringLiteral("Ilse");
        in.devices = {{QStringLiteral("a"), QStringLiteral("iPhone 13 mini"), QStringLiteral("A15"), 4, ModelSize::small},
                      {QStringLiteral("b"), QStringLiteral("iPad mini"), std::nullopt, 3, ModelSize::base}};
        in.plan = {ModelSize::base, ModelSize::small};
        in.runBoth = true;
        in.size = ModelSize::small;
        in.macMemoryGiB = 16;
        in.reasonFor = [turboPossible](ModelSize size) -> std::optional<QString> {
            if (size == ModelSize::turbo && !turboPossible)
                return QStringLiteral("zu wenig Speicher");
            return std::nullopt;
        };
        // Each setter appends one line, so a test compares the whole ordered list of writes at
        // once.
        in.setSize = [this](ModelSize size) { writes.append(QStringLiteral("size ") + toString(size)); };
        in.setRunBoth = [this](bool on) { writes.append(QStringLiteral("runBoth %1").arg(on)); };
        in.setSelectedKey = [this](const QString &key) { writes.append(QStringLiteral("key ") + key); };
        in.modelName = QStringLiteral("Ilse-V4");
        view = std::make_unique<SimpleStartView>(in);
        view->resize(860, 1000);
        view->show();
    }

    ClickableSurface *card(const QString &name) const
    {
        // A card matches by accessible name and must be visible within the view, so hidden cards
        // with the same name are skipped; nullptr means none is shown.
        for (ClickableSurface *surface : view->findChildren<ClickableSurface *>()) {
            if (surface->accessibleName() == name && surface->isVisibleTo(view.get()))
                return surface;
        }
        return nullptr;
    }
};

} // namespace

TEST(SimpleStartView, ASizeCardWritesTheSizeThenEndsRunBoth)
{
    Screen screen;
    ASSERT_NE(screen.card(QStringLiteral("Turbo")), nullptr);
    screen.card(QStringLiteral("Turbo"))->click();
    // The size is written first, then runBoth is switched off, as two separate writes.
    EXPECT_EQ(screen.writes, (QStringList{QStringLiteral("size turbo"), QStringLiteral("runBoth 0")}));
    // Base and small stay recommended; the choice brings them back without touching the size.
    screen.writes.clear();
    // chooseRunBoth writes only runBoth and leaves the chosen size at turbo.
    screen.view->chooseRunBoth();
    EXPECT_EQ(screen.writes, QStringList{QStringLiteral("runBoth 1")});
    EXPECT_EQ(screen.view->inputs().size, ModelSize::turbo);
    screen.writes.clear();
    // A second call while runBoth is already on writes nothing.
    screen.view->chooseRunBoth();
    EXPECT_TRUE(screen.writes.isEmpty());
}

TEST(SimpleStartView, AnImpossibleCardChangesNothing)
{
    Screen screen(false);
    // With turbo refused by reasonFor, choosing it writes nothing and both the size and runBoth
    // keep their values.
    screen.view->chooseSize(ModelSize::turbo);
    EXPECT_TRUE(screen.writes.isEmpty());
    EXPECT_EQ(screen.view->inputs().size, ModelSize::small);
    EXPECT_TRUE(screen.view->inputs().runBoth);
}

TEST(SimpleStartView, APersonRowSelectsItsKey)
{
    Screen screen;
    // Selecting a person both writes the key through the callback and updates the view's inputs.
    screen.view->selectPerson(QStringLiteral("bertold"));
    EXPECT_EQ(screen.writes, QStringList{QStringLiteral("key bertold")});
    EXPECT_EQ(screen.view->inputs().selectedKey, QStringLiteral("bertold"));
}

TEST(SimpleStartView, ShowsTheSentencesItIsGiven)
{
    Screen screen;
    QStringList texts;
    for (const QLabel *label : screen.view->findChildren<QLabel *>())
        texts.append(label->text());
    // Each expected text must equal one label's whole text, so the memory line shows up as two
    // labels, "16 GB" and " Arbeitsspeicher".
    for (const char *expected : {"Training für Ilse", "Profile im Ordner", "16 GB", " Arbeitsspeicher", "bis Small",
                                 "Empfehlung", "für iPhone", "für iPad", "Beide nacheinander trainieren (empfohlen)",
                                 "Das erste Modell bekommt den Namen Ilse-V4."}) {
        SCOPED_TRACE(expected);
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected)));
    }
}
