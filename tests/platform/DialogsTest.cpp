/*
 * Checks the dialogs of StandardDialogs against real Qt windows, and the queued answers of
 * ScriptedDialogs. chooseFolder, chooseFile, alert and confirm block in a modal loop, so each test
 * first schedules a zero-delay timer through whenBoxOpens or whenFileDialogOpens. The timer fires
 * inside that loop, finds the active modal widget, inspects it and closes it, and the blocking
 * call then returns. The GermanQtTexts fixture installs Qt's German translator for one test and
 * removes it afterwards, so labels and menu texts can be compared in German on any machine.
 */
#include "platform/AppLocale.h"
#include "platform/Dialogs.h"

#include "TestSupport.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QMenu>
#include <QTemporaryDir>
#include <QTimer>
#include <QTranslator>

using namespace Halvora;

namespace {

// Runs `check` on the message box once it is open, then presses the button named `press`.
void whenBoxOpens(std::function<void(QMessageBox &)> check, QString press)
{
    // A zero-delay timer fires only when the event loop runs again, which is inside the modal loop
    // the dialog call starts next. This helper must therefore be called before the dialog call,
    // never after it.
    QTimer::singleShot(0, [check = std::move(check), press = std::move(press)] {
        // The box is created inside the dialog call, so the active modal widget is the only handle
        // the test has on it.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        check(*box);
        for (QAbstractButton *button : box->buttons()) {
            // Button texts carry '&' mnemonic marks, e.g. "&Ja", so these are removed before the
            // text is compared with `press`.
            if (QString(button->text()).remove(QLatin1Char('&')) == press) {
                button->click();
                break;
            }
        }
        // If no button matched `press`, or the click left the box open, done(0) still ends the
        // modal loop so the test cannot hang.
        if (box->isVisible())
            box->done(0);
    });
}

// Runs `check` on the file dialog once it is open, then cancels it.
void whenFileDialogOpens(std::function<void(QFileDialog &)> check)
{
    QTimer::singleShot(0, [check = std::move(check)] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        check(*dialog);
        // Rejecting ends the modal loop, and the chooser call sees a cancelled dialog.
        dialog->reject();
    });
}

// Qt's German texts, installed for one test whatever the machine's language.
class GermanQtTexts : public ::testing::Test {
protected:
    // Stops the test before it runs if the German catalogue cannot be loaded, instead of letting
    // it compare untranslated texts.
    void SetUp() override
    {
        ASSERT_TRUE(loadGermanQtTexts(m_translator))
            << "Qt's German texts (qtbase_de.qm) are missing: install the package qt6-translations-l10n";
        QCoreApplication::installTranslator(&m_translator);
    }
    // Removing the translator keeps later tests in the same process in their own language.
    void TearDown() override { QCoreApplication::removeTranslator(&m_translator); }

    // Kept as a member so it lives as long as the test, because QCoreApplication holds only a
    // pointer to an installed translator.
    QTranslator m_translator;
};

// Collects the action texts in menu order; separators have no text and appear as empty strings.
QStringList texts(const QList<QAction *> &actions)
{
    QStringList list;
    for (const QAction *action : actions)
        list.append(action->text());
    return list;
}

} // namespace

TEST_F(GermanQtTexts, TheFolderDialogSpeaksGerman)
{
    whenFileDialogOpens([](QFileDialog &dialog) {
        const auto *lookIn = dialog.findChild<QLabel *>(QStringLiteral("lookInLabel"));
        const auto *fileName = dialog.findChild<QLabel *>(QStringLiteral("fileNameLabel"));
        const auto *fileType = dialog.findChild<QLabel *>(QStringLiteral("fileTypeLabel"));
        const auto *buttons = dialog.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        const auto *header = dialog.findChild<QHeaderView *>();
        // The widgets are looked up by Qt's internal object names; if any is missing, the check
        // stops before a null is dereferenced.
        ASSERT_TRUE(lookIn && fileName && fileType && buttons && header);
        EXPECT_EQ(lookIn->text(), QStringLiteral("Suchen in:"));
        EXPECT_EQ(fileName->text(), QStringLiteral("Verzeichnis:"));
        EXPECT_EQ(fileType->text(), QStringLiteral("Dateien des Typs:"));
        EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
        // The accept button label must equal the prompt given in the request below.
        EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("Ordner wählen"));
        // Reads each column title from the header's model, which yields the four columns of the
        // file list.
        QStringList columns;
        for (int column = 0; column < header->count(); ++column)
            columns.append(header->model()->headerData(column, Qt::Horizontal).toString());
        EXPECT_EQ(columns, (QStringList{QStringLiteral("Name"), QStringLiteral("Größe"), QStringLiteral("Typ"),
                                        QStringLiteral("Änderungsdatum")}));
    });
    FolderRequest request;
    request.message = QStringLiteral("Ordner für Ilse");
    request.prompt = QStringLiteral("Ordner wählen");
    // The checking lambda cancels the dialog, so the chooser answers with no folder.
    EXPECT_EQ(StandardDialogs().chooseFolder(nullptr, request), std::nullopt);
}

TEST_F(GermanQtTexts, StandardButtonsAndTextFieldMenusSpeakGerman)
{
    // The box is never shown, because its standard buttons already carry their translated texts.
    QMessageBox box(QMessageBox::Question, QStringLiteral("Titel"), QStringLiteral("Text"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    // Yes and No keep their '&' mnemonic mark in the expected text.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Ja"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Nein"));

    QLineEdit field;
    // createStandardContextMenu hands the menu to the caller, hence the unique_ptr.
    const std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    // The shortcut after the tab is translated as well (Strg for Ctrl). The two empty entries are
    // the separators.
    EXPECT_EQ(texts(menu->actions()),
              (QStringList{QStringLiteral("&Rückgängig\tStrg+Z"), QStringLiteral("Wieder&herstellen\tStrg+Y"), QString(),
                           QStringLiteral("&Ausschneiden\tStrg+X"), QStringLiteral("&Kopieren\tStrg+C"),
                           QStringLiteral("Einf&ügen\tStrg+V"), QStringLiteral("Löschen"), QString(),
                           QStringLiteral("Alles auswählen\tStrg+A")}));
}

TEST(Dialogs, AFolderDialogOpensInItsStartFolderOrElseAtHome)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("Datei")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    struct Case {
        QString start;
        QString opensIn;
    };
    // An empty start, a missing path and a path to a file all fall back to the home folder. Only
    // an existing folder is opened as given.
    const Case cases[] = {
        {QString(), QDir::homePath()},
        {folder.filePath(QStringLiteral("fehlt")), QDir::homePath()},
        {file.fileName(), QDir::homePath()},
        {folder.path(), folder.path()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start.toStdString());
        QString opened;
        // The reference to `opened` is used only while the blocking call below runs, because the
        // timer fires inside its modal loop.
        whenFileDialogOpens([&opened](QFileDialog &dialog) { opened = dialog.directory().absolutePath(); });
        FolderRequest request;
        request.startFolder = c.start;
        StandardDialogs().chooseFolder(nullptr, request);
        EXPECT_EQ(opened, c.opensIn);
        // Each timer fires once, so chooseFile needs a new one of its own.
        whenFileDialogOpens([&opened](QFileDialog &dialog) { opened = dialog.directory().absolutePath(); });
        // chooseFile takes the start path directly and must fall back to the home folder in the
        // same way.
        StandardDialogs().chooseFile(nullptr, c.start);
        EXPECT_EQ(opened, c.opensIn);
    }
}

TEST(Dialogs, AlertShowsNamesAsPlainText)
{
    whenBoxOpens(
        [](QMessageBox &box) {
            // Both labels must be plain text so that markup in a name, such as <b>, is shown
            // literally and not rendered.
            for (const char *name : {"qt_msgbox_label", "qt_msgbox_informativelabel"}) {
                const auto *label = box.findChild<QLabel *>(QString::fromLatin1(name));
                ASSERT_NE(label, nullptr) << name;
                EXPECT_EQ(label->textFormat(), Qt::PlainText) << name;
            }
            EXPECT_EQ(box.text(), QStringLiteral("Das ist nicht der Mac-Ordner"));
            EXPECT_EQ(box.informativeText(), QStringLiteral("„<b>Anna</b>“ sieht wie ein Ordner zum Teilen aus"));
        },
        QStringLiteral("OK"));
    // The first text becomes the box's text() and the second its informativeText().
    StandardDialogs().alert(nullptr, {QStringLiteral("Das ist nicht der Mac-Ordner"),
                                      QStringLiteral("„<b>Anna</b>“ sieht wie ein Ordner zum Teilen aus")});
}

TEST(Dialogs, ConfirmationAnswersWithTheButtonPressed)
{
    // confirm returns true only for the button with the third field's label, and false for the
    // button with the fourth's.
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
    // Withdrawing while no box is open does nothing and must not affect the next confirm.
    dialogs.withdraw(question); // none open: nothing to close
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // A question that differs only in its title leaves the open box alone.
        dialogs.withdraw(another);
        EXPECT_TRUE(box->isVisible());
        dialogs.withdraw(question);
        EXPECT_FALSE(box->isVisible());
        // Ends the modal loop even when the expectation above does not hold, so confirm still
        // returns.
        if (box->isVisible())
            box->done(0);
    });
    // A withdrawn question is answered false, as a refusal.
    EXPECT_FALSE(dialogs.confirm(nullptr, question));
    // The next question of the same kind is asked as usual.
    whenBoxOpens([](QMessageBox &) {}, QStringLiteral("Training stoppen"));
    // Withdrawal leaves no lasting state: the same object asks the next question normally.
    EXPECT_TRUE(dialogs.confirm(nullptr, question));
}

TEST(Dialogs, ScriptedAnswersInOrderAndRecordsTheQuestions)
{
    // Answers come from queues in first-in, first-out order, and every request is recorded without
    // opening a window.
    ScriptedDialogs dialogs;
    dialogs.queueFolder(QStringLiteral("/a"));
    dialogs.queueFolder(std::nullopt);
    dialogs.queueConfirmation(true);
    const FolderRequest request{QStringLiteral("Ordner für Ilse"), QStringLiteral("Ordner wählen"), QStringLiteral("/"),
                                true};
    EXPECT_EQ(dialogs.chooseFolder(nullptr, request), QStringLiteral("/a"));
    EXPECT_EQ(dialogs.chooseFolder(nullptr, request), std::nullopt);
    // An empty folder queue answers nullopt, like a cancelled dialog.
    EXPECT_EQ(dialogs.chooseFolder(nullptr, request), std::nullopt); // nothing queued: cancelled
    int meanwhile = 0;
    // The hook runs during the next confirm only, once. Its withdraw is recorded but does not
    // change the queued answer.
    dialogs.duringNextQuestion([&] {
        ++meanwhile;
        dialogs.withdraw({});
    });
    EXPECT_TRUE(dialogs.confirm(nullptr, {})); // the script's answer stands
    // The confirmation queue is now empty, so the answer is false and the hook does not run again.
    EXPECT_FALSE(dialogs.confirm(nullptr, {}));
    EXPECT_EQ(meanwhile, 1);
    // withdraw({}) was recorded as exactly one default Confirmation.
    EXPECT_EQ(dialogs.withdrawals(), QList<Confirmation>{Confirmation{}});
    dialogs.alert(nullptr, {QStringLiteral("Titel"), QStringLiteral("Text")});
    // All three folder calls are recorded, including the one answered from an empty queue.
    EXPECT_EQ(dialogs.folderRequests().size(), 3);
    EXPECT_EQ(dialogs.folderRequests().first(), request);
    EXPECT_EQ(dialogs.confirmations().size(), 2);
    EXPECT_EQ(dialogs.alerts(), (QList<AlertText>{{QStringLiteral("Titel"), QStringLiteral("Text")}}));
}
