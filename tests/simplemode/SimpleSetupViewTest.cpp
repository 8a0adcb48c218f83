/*
 * Tests the setup wizard view built from Values and Actions, with an optional factory for the log
 * widget. A Recorder turns every action into a logged name, so each test can compare the exact
 * order of calls its clicks caused. settle() sizes and shows the view and runs pending events, and
 * it is called after every setValues before widgets are looked up. The tests cover the preparation
 * page with install progress and retry, the update notice font, the log kept across value changes,
 * the folder page with its person rows and missing pieces, the closing page, and a very long name.
 */
#include "simplemode/SimpleSetupView.h"

#include "mainwindow/MacOSUpdateNotice.h"
#include "simplemode/SetupFolderContent.h"
#include "simplemode/SetupWizardContent.h"
#include "widgets/LinearProgress.h"
#include "widgets/TextStyle.h"

#include "TestSupport.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace Halvora;
using namespace Halvora::SimpleSetup;

namespace {

// The actions of one wizard, each writing its name into the log.
struct Recorder {
    QStringList calls;

    // The lambdas capture this, so the Recorder must outlive the view. The fixture holds it as a
    // member for that reason.
    Actions actions()
    {
        Actions a;
        a.onInstall = [this] { calls.append(QStringLiteral("install")); };
        a.onNoFolder = [this] { calls.append(QStringLiteral("noFolder")); };
        a.onChooseFolder = [this] { calls.append(QStringLiteral("choose")); };
        a.onRescan = [this] { calls.append(QStringLiteral("rescan")); };
        a.onSelectPerson = [this](const QString &key) { calls.append(QStringLiteral("select ") + key); };
        a.onFolderNext = [this] { calls.append(QStringLiteral("next")); };
        a.onBack = [this] { calls.append(QStringLiteral("back")); };
        a.onFinish = [this] { calls.append(QStringLiteral("finish")); };
        a.onAdvanced = [this] { calls.append(QStringLiteral("advanced")); };
        return a;
    }
};

QList<Item> sixItems(int done)
{
    QList<Item> items;
    for (int i = 0; i < 6; ++i)
        items.append({QStringLiteral("Teil %1").arg(i + 1), i < done ? ItemState::done() : i == done ? ItemState::active() : ItemState::todo()});
    return items;
}

// Only labels visible within the view that have non-blank text are collected, so labels from
// hidden pages or empty placeholders do not match.
QStringList texts(const QWidget *view)
{
    QStringList all;
    for (const QLabel *label : view->findChildren<QLabel *>()) {
        if (label->isVisibleTo(view) && !label->text().trimmed().isEmpty())
            all.append(label->text());
    }
    return all;
}

// The flag that is true for Ilse shows as the filled circle in the folder test below.
Values folderValues()
{
    Values values;
    values.step = Step::folder;
    values.folderPath = QStringLiteral("iCloud Drive › Talvo");
    values.people = {{QStringLiteral("ilse"), QStringLiteral("Ilse"), QStringLiteral("2 Pakete"), true},
                     {QStringLiteral("bertold"), QStringLiteral("Bertold"), QStringLiteral("1 Paket"), false}};
    values.backLabel = QStringLiteral("Zurück zu Ömer");
    return values;
}

class SimpleSetupViewTest : public ::testing::Test {
protected:
    void settle(QWidget &view)
    {
        view.resize(860, 900);
        view.show();
        QCoreApplication::processEvents();
        // Deferred deletions are flushed so that any widget queued with deleteLater is gone before
        // the next button() or findChild lookup.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Recorder m_recorder;
};

} // namespace

TEST_F(SimpleSetupViewTest, ThePreparationPageInstallsShowsProgressAndOffersARetry)
{
    Values values;
    values.items = sixItems(0);
    values.items[0].state = ItemState::todo();
    SimpleSetupView view(values, m_recorder.actions(), [] { return new QLabel(QStringLiteral("Protokoll")); });
    settle(view);
    ASSERT_NE(view.button(QStringLiteral("Einrichten")), nullptr);
    view.button(QStringLiteral("Einrichten"))->click();
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("install")});

    values.isInstalling = true;
    values.items = sixItems(3);
    view.setValues(values);
    settle(view);
    EXPECT_EQ(view.button(QStringLiteral("Einrichten")), nullptr);
    const auto *bar = view.findChild<LinearProgress *>(QStringLiteral("installProgress"));
    ASSERT_NE(bar, nullptr);
    // Three of six items are done, giving 0.5. The step line counts the active fourth item, giving
    // "Schritt 4 von 6".
    EXPECT_DOUBLE_EQ(bar->value(), 0.5);
    EXPECT_TRUE(texts(&view).contains(QStringLiteral("Schritt 4 von 6. Bitte den Mac nicht ausschalten.")));
    EXPECT_TRUE(texts(&view).contains(QStringLiteral("Wird eingerichtet …")));

    values.isInstalling = false;
    // The failure names the item ("Teil 4") and its reason. Retrying calls the same install action
    // again, so the log ends with a second "install".
    values.items[3].state = ItemState::failed(QStringLiteral("Kein Netz"));
    view.setValues(values);
    settle(view);
    EXPECT_TRUE(texts(&view).contains(
        QStringLiteral("Das hat nicht geklappt (Teil 4: Kein Netz). Versuch es noch einmal.")));
    ASSERT_NE(view.button(QStringLiteral("Noch einmal versuchen")), nullptr);
    view.button(QStringLiteral("Noch einmal versuchen"))->click();
    EXPECT_EQ(m_recorder.calls.size(), 2);
    EXPECT_EQ(m_recorder.calls.last(), QStringLiteral("install"));
}

TEST_F(SimpleSetupViewTest, TheUpdateNoticeSpeaksInThePagesSize)
{
    Values values;
    values.items = sixItems(0);
    values.macOSUpdate = QStringLiteral("macOS Sonoma 14.7.1");
    SimpleSetupView view(values, m_recorder.actions());
    settle(view);
    const auto *notice = view.findChild<MacOSUpdateNotice *>();
    ASSERT_NE(notice, nullptr);
    // The notice is expected to use the page's 18-point system font for the title, message and
    // button alike, with the title DemiBold.
    const qreal page = systemFont(view.font(), 18).pointSizeF();
    EXPECT_DOUBLE_EQ(notice->titleLabel()->font().pointSizeF(), page);
    EXPECT_EQ(notice->titleLabel()->font().weight(), QFont::DemiBold);
    EXPECT_DOUBLE_EQ(notice->messageLabel()->font().pointSizeF(), page);
    EXPECT_DOUBLE_EQ(notice->openButton()->font().pointSizeF(), page);
}

TEST_F(SimpleSetupViewTest, TheDetailsShowTheOneLogThroughChanges)
{
    Values values;
    values.isChecking = true;
    values.items = sixItems(1);
    int made = 0;
    // The factory counts its calls, to show that the log widget is built once and kept through
    // setValues.
    SimpleSetupView view(values, m_recorder.actions(), [&made] {
        ++made;
        return new QLabel(QStringLiteral("Protokoll"));
    });
    settle(view);
    // While checking there is no button, only the details.
    EXPECT_EQ(view.button(QStringLiteral("Einrichten")), nullptr);
    EXPECT_FALSE(view.logContent()->isVisibleTo(&view));
    view.button(QStringLiteral("Details"))->click();
    settle(view);
    EXPECT_TRUE(view.showDetails());
    EXPECT_TRUE(view.logContent()->isVisibleTo(&view));

    values.isChecking = false;
    values.items = sixItems(2);
    view.setValues(values);
    settle(view);
    EXPECT_TRUE(view.logContent()->isVisibleTo(&view));
    EXPECT_EQ(made, 1);
    view.button(QStringLiteral("Details verbergen"))->click();
    settle(view);
    EXPECT_FALSE(view.logContent()->isVisibleTo(&view));
    // Opening and closing the details calls none of the wizard's actions.
    EXPECT_TRUE(m_recorder.calls.isEmpty());
}

TEST_F(SimpleSetupViewTest, TheFolderPageChoosesAPersonGoesOnAndBack)
{
    SimpleSetupView view(folderValues(), m_recorder.actions());
    settle(view);
    QWidget *bertold = view.findChild<QWidget *>(QStringLiteral("person:bertold"));
    ASSERT_NE(bertold, nullptr);
    // The click lands near the row's right edge, away from the name, to show that the whole row is
    // clickable.
    QTest::mouseClick(bertold, Qt::LeftButton, {}, QPoint(bertold->width() - 5, bertold->height() / 2));
    // A click on the name inside the row counts for the row.
    QLabel *name = nullptr;
    for (QLabel *label : bertold->findChildren<QLabel *>())
        name = label->text() == QStringLiteral("Bertold") ? label : name;
    ASSERT_NE(name, nullptr);
    QTest::mouseClick(name, Qt::LeftButton);
    ASSERT_NE(view.button(QStringLiteral("Weiter")), nullptr);
    EXPECT_TRUE(view.button(QStringLiteral("Weiter"))->isEnabled());
    view.button(QStringLiteral("Weiter"))->click();
    view.button(QStringLiteral("Zurück zu Ömer"))->click();
    view.button(QStringLiteral("Ordner wählen …"))->click();
    // Both clicks on Bertold report "select bertold". Then "Weiter", the back link and the folder
    // choice each call their action once, in that order.
    EXPECT_EQ(m_recorder.calls, (QStringList{QStringLiteral("select bertold"), QStringLiteral("select bertold"),
                                             QStringLiteral("next"), QStringLiteral("back"), QStringLiteral("choose")}));
    EXPECT_TRUE(texts(&view).contains(QStringLiteral("Gefunden")));
    // The chosen person shows a filled circle, the others an open one.
    auto symbolOf = [&view](const QString &row) {
        for (const QLabel *label : view.findChild<QWidget *>(row)->findChildren<QLabel *>()) {
            if (!label->accessibleName().isEmpty())
                return label->accessibleName();
        }
        return QString();
    };
    EXPECT_EQ(symbolOf(QStringLiteral("person:ilse")), QStringLiteral("largecircle.fill.circle"));
    EXPECT_EQ(symbolOf(QStringLiteral("person:bertold")), QStringLiteral("circle"));
}

TEST_F(SimpleSetupViewTest, TheFolderPageOffersWhatIsMissing)
{
    // Nothing chosen: the first choice and the AirDrop offer; "Weiter" waits.
    Values values;
    values.step = Step::folder;
    SimpleSetupView view(values, m_recorder.actions());
    settle(view);
    // With no folder and no people, "Weiter" stays disabled, and neither the rescan button nor the
    // found section exists.
    EXPECT_FALSE(view.button(QStringLiteral("Weiter"))->isEnabled());
    view.button(QStringLiteral("Ordner auswählen …"))->click();
    view.button(FolderTexts::airDropOffer)->click();
    EXPECT_EQ(view.button(QStringLiteral("Neu suchen")), nullptr);
    EXPECT_EQ(view.findChild<QWidget *>(QStringLiteral("foundSection")), nullptr);

    // Working without a folder, nothing arrived: the hint and "Neu suchen".
    values.noFolderMode = true;
    view.setValues(values);
    settle(view);
    EXPECT_TRUE(texts(&view).contains(FolderTexts::airDropActive));
    EXPECT_TRUE(texts(&view).contains(FolderTexts::nothingArrived));
    view.button(QStringLiteral("Neu suchen"))->click();

    // Exactly one person: found, not clickable, and "Weiter" goes on.
    values.people = {{QStringLiteral("ilse"), QStringLiteral("Ilse"), QStringLiteral("1 Paket"), false}};
    view.setValues(values);
    settle(view);
    QWidget *ilse = view.findChild<QWidget *>(QStringLiteral("person:ilse"));
    ASSERT_NE(ilse, nullptr);
    // With a single person the row reacts to no click, since the recorded calls below hold no
    // "select". "Weiter" is enabled anyway.
    QTest::mouseClick(ilse, Qt::LeftButton);
    EXPECT_TRUE(view.button(QStringLiteral("Weiter"))->isEnabled());
    EXPECT_EQ(m_recorder.calls,
              (QStringList{QStringLiteral("choose"), QStringLiteral("noFolder"), QStringLiteral("rescan")}));
}

TEST_F(SimpleSetupViewTest, TheClosingPageFinishesWithoutABackLink)
{
    Values values = folderValues();
    values.step = Step::done;
    SimpleSetupView view(values, m_recorder.actions());
    settle(view);
    // The back label from folderValues is present in the values, yet the closing page shows no
    // back button.
    EXPECT_EQ(view.button(QStringLiteral("Zurück zu Ömer")), nullptr);
    EXPECT_TRUE(texts(&view).contains(QStringLiteral("Alles bereit")));
    view.button(QStringLiteral("Zum Training"))->click();
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("finish")});
}

TEST_F(SimpleSetupViewTest, ALongNameNeitherWidensTheFolderPageNorGoesUnsaid)
{
    // A hundred "Ö", the longest name the phone sends, with no place to break.
    const QString name(100, QChar(0x00D6));
    Values values = folderValues();
    values.people.append({name.toLower(), name, QStringLiteral("1 Paket"), false});
    values.backLabel = QStringLiteral("Zurück zu ") + name;
    SimpleSetupView view(values, m_recorder.actions());
    // The minimum width must fit the narrowest window of 700, however long the name.
    EXPECT_LE(view.minimumSizeHint().width(), 700) << "the narrowest window still holds the page";
    EXPECT_LE(view.sizeHint().width(), 860);
    view.resize(700, 900);
    view.show();
    QCoreApplication::processEvents();
    QPushButton *back = nullptr;
    for (QPushButton *button : view.findChildren<QPushButton *>()) {
        if (button->text().startsWith(QStringLiteral("Zurück zu ")))
            back = button;
    }
    ASSERT_NE(back, nullptr);
    // The back button's text is shortened to fit, and the full name moves into its tooltip.
    EXPECT_TRUE(back->text().contains(QChar(0x2026)));
    EXPECT_TRUE(back->toolTip().contains(name));
    // The row's object name uses the lowercase name as its key, the same way folderValues uses
    // "ilse" for "Ilse".
    QWidget *row = view.findChild<QWidget *>(QStringLiteral("person:") + name.toLower());
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->toolTip().contains(name)) << "the row the mouse reaches tells the whole name";
    // The shortened button still calls the back action once.
    back->click();
    EXPECT_EQ(m_recorder.calls, QStringList{QStringLiteral("back")});
}
