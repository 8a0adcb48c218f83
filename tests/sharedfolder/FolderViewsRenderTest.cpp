/*
 * Draws the folder notices, search buttons, search panels and add-profile sheet offscreen, in a
 * light and a dark palette, and saves each page as a PNG beside the test binary for a look by eye.
 * The fixture builds an iCloud Drive tree under the test home, with one subfolder per person under
 * TelefonAustausch. Two FolderSearch runs, one over that tree and one over an empty home, must
 * finish before any widget is built. Few assertions are made: each image is non-null and saved,
 * and the notices page is taller than 300 pixels.
 */
#include "sharedfolder/PersonFolders.h"
#include "sharedfolder/views/AddProfileSheet.h"
#include "sharedfolder/views/FolderNoticesView.h"
#include "sharedfolder/views/FolderSearchButtons.h"
#include "sharedfolder/views/FolderSearchPanel.h"

#include "SharedFolderTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

using namespace Halvora;

namespace {

struct Look {
    const char *suffix;
    QColor window;
    QColor text;
};

// Each look gives a window colour and a text colour. The suffix names the saved files.
const Look looks[] = {{"light", QColor(236, 236, 236), Qt::black}, {"dark", QColor(40, 40, 40), QColor(235, 235, 235)}};

// Text colour is set for both window and button text, and the button background is the window
// colour lightened by 15 percent. Auto-fill makes the window colour actually paint into the
// grabbed image.
void applyLook(QWidget &page, const Look &look)
{
    QPalette palette = page.palette();
    palette.setColor(QPalette::Window, look.window);
    palette.setColor(QPalette::WindowText, look.text);
    palette.setColor(QPalette::ButtonText, look.text);
    palette.setColor(QPalette::Button, look.window.lighter(115));
    page.setPalette(palette);
    page.setAutoFillBackground(true);
}

// Lays the page out at a fixed width, draws it and writes it beside the test binary.
QImage save(QWidget &page, const QString &name)
{
    // The height of 10 is only provisional. After pending events run, the page is resized to its
    // size hint's height at the same 600 width, so the image fits the content.
    page.resize(600, 10);
    page.show();
    // Widgets added to a shown parent appear on the next turn of the event loop.
    QCoreApplication::processEvents();
    // Runs any deleteLater-scheduled deletions before the size is measured, so removed widgets do
    // not count toward the layout.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    page.adjustSize();
    page.resize(600, page.sizeHint().height());
    const QImage image = page.grab().toImage();
    EXPECT_FALSE(image.isNull());
    const QString target = QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
    EXPECT_TRUE(image.save(target)) << target.toStdString();
    return image;
}

class FolderViewsRender : public HalvoraTest::SharedFolderTest {
protected:
    QString iCloud(const QString &relative) const
    {
        // This is the iCloud Drive location inside the test home, where FolderSearch over "home"
        // is expected to look.
        return path(QStringLiteral("home/Library/Mobile Documents/com~apple~CloudDocs/") + relative);
    }
    QString phoneFolder(const QString &relative, const QStringList &persons) const
    {
        for (const QString &person : persons)
            EXPECT_TRUE(QDir().mkpath(iCloud(relative) + QStringLiteral("/TelefonAustausch/") + person));
        return iCloud(relative);
    }
    static void runSearch(FolderSearch &search)
    {
        search.start();
        // Waits up to ten seconds for the search to reach the done phase.
        ASSERT_TRUE(QTest::qWaitFor([&] { return search.phase().isDone(); }, 10000));
    }
};

} // namespace

// Every card of the notices and the panel, in both appearances, for a look by eye.
TEST_F(FolderViewsRender, CardsAndPanelOffscreen)
{
    // Several finds and one in a general place, for the result cards.
    phoneFolder(QStringLiteral("Talvo-Ilse"), {QStringLiteral("Ilse")});
    phoneFolder(QStringLiteral("Familie"), {QStringLiteral("Bertold"), QStringLiteral("Jose")});
    phoneFolder(QStringLiteral("Desktop"), {QStringLiteral("Anna")});
    FolderSearch search(path(QStringLiteral("home")), nullptr);
    runSearch(search);
    FolderSearch nothing(makeFolder(QStringLiteral("empty-home")), nullptr);
    runSearch(nothing);

    // Notices: a move, a new phone, data elsewhere refused as a sharing folder, and a new
    // person whose proposed folder is taken by Bertold.
    auto folders = makeManager();
    folders->setDownloadsLocation([] { return QString(); });
    // section(…, 0, -2) drops the last segment, so ".../Teilen/Fingerabdruecke" yields
    // ".../Teilen", the folder named in the refused arrival note.
    const QString family = makeFolder(QStringLiteral("Teilen/Fingerabdruecke")).section(QLatin1Char('/'), 0, -2);
    folders->setMoveNote(MoveNote::Content{{QStringLiteral("Bertold"), QStringLiteral("Mac")},
                                           QStringLiteral("iCloud Drive › Talvo-Neu")});
    const ArrivalNote refused{QStringLiteral("elsewhere-EF56"), ArrivalNote::Kind::elsewhere, QStringLiteral("EF56"),
                              QStringLiteral("2 Exporte von Ilse liegen jetzt in „Teilen“."), family};
    folders->setArrivalNotes({{QStringLiteral("new-AB12"), ArrivalNote::Kind::newDevice, QStringLiteral("AB12"),
                               QStringLiteral("Neues Gerät für Ilse: iPhone 15 Pro"), std::nullopt},
                              refused});
    const QString proposed = SharedFolder::proposedFolder(QStringLiteral("Jose"));
    // A device file for Bertold inside the folder proposed for Jose is what makes that folder
    // taken.
    HalvoraTest::writeFile(proposed + QStringLiteral("/TelefonAustausch/Bertold/Talvo-Bertold-CD34.geraet"), "{}");
    folders->setNewPeople({{QStringLiteral("EF56"), QStringLiteral("Jose"), 2},
                           {QStringLiteral("GH78"), QStringLiteral("<b>Anna</b>"), 1}});

    for (const Look &look : looks) {
        SCOPED_TRACE(look.suffix);
        const QString suffix = QString::fromLatin1(look.suffix);
        {
            QWidget page;
            applyLook(page, look);
            auto *stack = new QVBoxLayout(&page);
            stack->setContentsMargins(20, 20, 20, 20);
            auto *notices = new FolderNoticesView(folders.get(), {}, &page);
            stack->addWidget(notices);
            page.show();
            // Switching to the refused note after the page is shown selects the elsewhere notice
            // for the picture.
            notices->switchTo(refused);
            const QImage image = save(page, QStringLiteral("folder-notices-") + suffix + QStringLiteral(".png"));
            EXPECT_FALSE(notices->isHidden());
            EXPECT_GT(image.height(), 300);
        }
        {
            QWidget page;
            applyLook(page, look);
            auto *stack = new QVBoxLayout(&page);
            stack->setContentsMargins(20, 20, 20, 20);
            stack->setSpacing(16);
            stack->addWidget(new FolderSearchButtons(&search, {}, QColor(1, 89, 168), {}));
            // There are three panels: one over the full search, one over the search that found
            // nothing, and one with an empty current folder that shows the unsure line.
            const FolderSearchPanel::UnsureLine hidden = FolderSearchPanel::UnsureLine::hidden;
            stack->addWidget(new FolderSearchPanel(&search, {}, hidden, {}, {}, {}));
            stack->addWidget(new FolderSearchPanel(&nothing, {}, hidden, {}, {}, {}));
            const QString empty = makeFolder(QStringLiteral("Talvo-Leer"));
            stack->addWidget(new FolderSearchPanel(&search, {.path = empty, .isEmpty = true},
                                                   FolderSearchPanel::UnsureLine::shown, {}, {}, {}));
            save(page, QStringLiteral("folder-search-panel-") + suffix + QStringLiteral(".png"));
        }
        {
            // The sheet is its own top-level widget, so it is styled, sized and grabbed directly
            // without a wrapping page.
            AddProfileSheet sheet(&search, {}, {}, {}, {});
            applyLook(sheet, look);
            save(sheet, QStringLiteral("add-profile-sheet-") + suffix + QStringLiteral(".png"));
        }
    }
}
