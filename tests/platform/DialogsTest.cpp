#include "platform/Dialogs.h"

#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

using namespace Halvora;

namespace {

// Runs `check` on the message box once it is open, then presses the button named `press`.
void whenBoxOpens(std::function<void(QMessageBox &)> check, QString press)
{
    QTimer::singleShot(0, [check = std::move(check), press = std::move(press)] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        check(*box);
        for (QAbstractButton *button : box->buttons()) {
            if (QString(button->text()).remove(QLatin1Char('&')) == press) {
                button->click();
                break;
            }
        }
        if (box->isVisible())
            box->done(0);
    });
}

} // namespace

TEST(Dialogs, AlertShowsNamesAsPlainText)
{
    whenBoxOpens(
        [](QMessageBox &box) {
            for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
                const auto *label = box.findChild<QLabel *>(QString::fromLatin1(name));
                ASSERT_NE(label, nullptr) << name;
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
            }
            EXPECT_EQ(box.text(), QStringLiteral("Das ist nicht der Mac-Ordner"));
            EXPECT_EQ(box.informativeText(), QStringLiteral("„<b>Anna</b>“ sieht wie ein Ordner zum Teilen aus"));
        },
        QStringLiteral("OK"));
    StandardDialogs().alert(nullptr, {QStringLiteral("Das ist nicht der Mac-Ordner"),
                                      QStringLiteral("„<b>Anna</b>“ sieht wie ein Ordner zum Teilen aus")});
}

TEST(Dialogs, ConfirmationAnswersWithTheButtonPressed)
{
    const Confirmation question{QStringLiteral("Profil entfernen?"), QStringLiteral("Die Daten bleiben."),
                                QStringLiteral("Entfernen"), QStringLiteral("Abbrechen"), true};
    whenBoxOpens([](QMessageBox &) {}, QStringLiteral("Entfernen"));
    EXPECT_TRUE(StandardDialogs().confirm(nullptr, question));
    whenBoxOpens([](QMessageBox &) {}, QStringLiteral("Abbrechen"));
    EXPECT_FALSE(StandardDialogs().confirm(nullptr, question));
}

TEST(Dialogs, AWithdrawnQuestionClosesAsRefused)
{
    const Confirmation question{QStringLiteral("Training wirklich stoppen?"), QStringLiteral("Der laufende Schritt wird beendet."),
                                QStringLiteral("Training stoppen"), QStringLiteral("Weiter trainieren"), true};
    Confirmation another = question;
    another.title = QStringLiteral("Profil entfernen?");
    StandardDialogs dialogs;
    dialogs.withdraw(question); // none open: nothing to close
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        dialogs.withdraw(another);
        EXPECT_TRUE(box->isVisible());
        dialogs.withdraw(question);
        EXPECT_FALSE(box->isVisible());
        if (box->isVisible())
            box->done(0);
    });
    EXPECT_FALSE(dialogs.confirm(nullptr, question));
    // The next question of the same kind is asked as usual.
    whenBoxOpens([](QMessageBox &) {}, QStringLiteral("Training stoppen"));
    EXPECT_TRUE(dialogs.confirm(nullptr, question));
}

TEST(Dialogs, ScriptedAnswersInOrderAndRecordsTheQuestions)
{
    ScriptedDialogs dialogs;
    dialogs.queueFolder(QStringLiteral("/a"));
    dialogs.queueFolder(std::nullopt);
    dialogs.queueConfirmation(true);
    const FolderRequest request{QStringLiteral("Ordner für Ilse"), QStringLiteral("Ordner wählen"), QStringLiteral("/"),
                                true};
    EXPECT_EQ(dialogs.chooseFolder(nullptr, request), QStringLiteral("/a"));
    EXPECT_EQ(dialogs.chooseFolder(nullptr, request), std::nullopt);
    EXPECT_EQ(dialogs.chooseFolder(nullptr, request), std::nullopt); // nothing queued: cancelled
    int meanwhile = 0;
    dialogs.duringNextQuestion([&] {
        ++meanwhile;
        dialogs.withdraw({});
    });
    EXPECT_TRUE(dialogs.confirm(nullptr, {})); // the script's answer stands
    EXPECT_FALSE(dialogs.confirm(nullptr, {}));
    EXPECT_EQ(meanwhile, 1);
    EXPECT_EQ(dialogs.withdrawals(), QList<Confirmation>{Confirmation{}});
    dialogs.alert(nullptr, {QStringLiteral("Titel"), QStringLiteral("Text")});
    EXPECT_EQ(dialogs.folderRequests().size(), 3);
    EXPECT_EQ(dialogs.folderRequests().first(), request);
    EXPECT_EQ(dialogs.confirmations().size(), 2);
    EXPECT_EQ(dialogs.alerts(), (QList<AlertText>{{QStringLiteral("Titel"), QStringLiteral("Text")}}));
}
