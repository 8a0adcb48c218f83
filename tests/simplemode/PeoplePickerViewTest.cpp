/*
 * Tests for the people picker view and its text helpers: the model date text, the card border
 * values, the removal confirmation texts, removal through scripted dialogs, the card context menu,
 * and picking a person by clicking a card. Picker records each callback the view makes, and entry
 * builds the cards.
 */
#include "simplemode/PeoplePickerView.h"
#include "simplemode/SimpleSurface.h"

#include "TestSupport.h"

#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolButton>

using namespace Halvora;
using PeoplePicker::Entry;

namespace {

// The id is the lowercased name joined to a fixed path, so "Anna" gives "anna|/Users/x/Talvo/Anna"
// and each name gets its own id; openFolder marks the entry as both the open folder and the
// current one.
Entry entry(const QString &name, bool openFolder = false)
{
    Entry e;
    e.id = name.toLower() + QStringLiteral("|/Users/x/Talvo/") + name;
    e.name = name;
    e.path = QStringLiteral("iCloud Drive › Talvo › ") + name;
    e.detail = QStringLiteral("noch kein Modell · nichts Neues");
    e.isOpenFolder = openFolder;
    e.isCurrent = openFolder;
    return e;
}

// The picker with its callbacks recorded.
struct Picker {
    // Answers each confirmation from the queue and records every confirmation and alert it was
    // asked to show, so tests can count them.
    ScriptedDialogs dialogs;
    QStringList picked;
    QStringList removed;
    int newPerson = 0;

    // With removable false, onRemove stays empty; the view is then expected to offer no removal at
    // all, neither a menu item nor a tool button.
    std::unique_ptr<PeoplePickerView> make(const QList<Entry> &entries, bool removable = true)
    {
        PeoplePickerView::Pick onRemove;
        if (removable)
            onRemove = [this](const QString &id) { removed.append(id); };
        return std::make_unique<PeoplePickerView>(
            entries, [this](const QString &id) { picked.append(id); }, [this] { ++newPerson; }, onRemove, dialogs);
    }
};

QStringList actionTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts.append(action->text());
    return texts;
}

} // namespace

// The expected texts show the month written out in full for May and abbreviated as "Dez." for
// December, and the time of day never appears.
TEST(PeoplePicker, ModelDateAndBorder)
{
    EXPECT_EQ(PeoplePicker::modelDateText(QDateTime(QDate(2024, 5, 3), QTime(14, 5))),
              QStringLiteral(" (aktuelles Modell vom 3. Mai 2024)"));
    EXPECT_EQ(PeoplePicker::modelDateText(QDateTime(QDate(2025, 12, 24), QTime(9, 0))),
              QStringLiteral(" (aktuelles Modell vom 24. Dez. 2025)"));
    EXPECT_EQ(PeoplePicker::cardBorder(true), (PeoplePicker::Border{0.5, 1.5}));
    EXPECT_EQ(PeoplePicker::cardBorder(false), (PeoplePicker::Border{0.18, 1}));
}

TEST(PeoplePicker, RemovalTexts)
{
    const Confirmation confirmation = PeoplePicker::removalConfirmation(entry(QStringLiteral("Ilse")));
    EXPECT_EQ(confirmation.title, QStringLiteral("„Ilse“ aus der Liste entfernen?"));
    EXPECT_EQ(confirmation.detail,
              QStringLiteral("Das Profil verschwindet nur aus dieser Mac-App. Der Ordner „iCloud Drive › Talvo › Ilse“ "
                             "und alles darin bleiben unberührt, es wird nichts gelöscht. Mit „Profil hinzufügen …“ "
                             "öffnest du es jederzeit wieder."));
    EXPECT_EQ(confirmation.confirmButton, QStringLiteral("Aus der Liste entfernen"));
    EXPECT_EQ(confirmation.cancelButton, QStringLiteral("Abbrechen"));
    EXPECT_TRUE(confirmation.destructive);
    EXPECT_EQ(PeoplePicker::blockedRemovalAlert(),
              (AlertText{QStringLiteral("Das Profil ist gerade geöffnet"),
                         QStringLiteral("Öffne zuerst ein anderes Profil, dann lässt sich dieses aus der Liste "
                                        "entfernen.")}));
}

TEST(PeoplePicker, RemovalFlowThroughTheDialogs)
{
    struct Case {
        const char *name;
        bool openFolder;
        bool confirm;
        bool removed;
        int confirmations;
        int alerts;
    };
    // For the open-folder case a true answer is queued, yet nothing is removed: no confirmation is
    // shown, only the blocking alert.
    const Case cases[] = {
        {"confirmed", false, true, true, 1, 0},
        {"cancelled", false, false, false, 1, 0},
        {"open folder", true, true, false, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Picker picker;
        const Entry bertold = entry(QStringLiteral("Bertold"), c.openFolder);
        auto view = picker.make({entry(QStringLiteral("Anna")), bertold});
        picker.dialogs.queueConfirmation(c.confirm);
        view->requestRemoval(bertold);
        EXPECT_EQ(picker.removed, c.removed ? QStringList{bertold.id} : QStringList{});
        EXPECT_EQ(picker.dialogs.confirmations().size(), c.confirmations);
        EXPECT_EQ(picker.dialogs.alerts().size(), c.alerts);
        // After each case, whether it was confirmed, cancelled or blocked, no removal may stay
        // pending or blocked on the view.
        EXPECT_FALSE(view->pendingRemoval());
        EXPECT_FALSE(view->blockedRemoval());
    }
}

TEST(PeoplePicker, ACancelledRemovalCanBeAskedAgain)
{
    Picker picker;
    const Entry anna = entry(QStringLiteral("Anna"));
    auto view = picker.make({anna, entry(QStringLiteral("Bertold"))});
    // The answers are used in queue order, so the first request is cancelled and the second one,
    // for the same entry, removes it.
    picker.dialogs.queueConfirmation(false);
    picker.dialogs.queueConfirmation(true);
    view->requestRemoval(anna);
    view->requestRemoval(anna);
    EXPECT_EQ(picker.dialogs.confirmations().size(), 2);
    EXPECT_EQ(picker.removed, QStringList{anna.id});
}

TEST(PeoplePicker, MenuItemsOnlyWithRemoval)
{
    Picker picker;
    const Entry anna = entry(QStringLiteral("Anna"));
    auto removable = picker.make({anna});
    QMenu *menu = removable->cardMenu(anna, removable.get());
    EXPECT_EQ(actionTexts(menu), (QStringList{QStringLiteral("Training öffnen"),
                                              QStringLiteral("Profil aus der Liste entfernen …")}));
    // The first action picks the person. The second goes through a confirmation, so a true answer
    // is queued before it is triggered.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(picker.picked, QStringList{anna.id});
    picker.dialogs.queueConfirmation(true);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(picker.removed, QStringList{anna.id});

    auto fixed = picker.make({anna}, false);
    EXPECT_TRUE(fixed->cardMenu(anna, fixed.get())->actions().isEmpty());
    EXPECT_TRUE(fixed->findChildren<QToolButton *>().isEmpty());
}

TEST(PeoplePicker, ClickingACardPicksThePerson)
{
    Picker picker;
    const Entry anna = entry(QStringLiteral("Anna"));
    const Entry bertold = entry(QStringLiteral("Bertold"));
    auto view = picker.make({anna, bertold}, false);
    // The view is given a size and shown so its cards have real geometry; the two ClickableSurface
    // children are the two cards, and the click point lies inside the second one.
    view->resize(860, 600);
    view->show();
    const QList<ClickableSurface *> cards = view->findChildren<ClickableSurface *>();
    ASSERT_EQ(cards.size(), 2);
    QTest::mouseClick(cards.at(1), Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(picker.picked, QStringList{bertold.id});
}
