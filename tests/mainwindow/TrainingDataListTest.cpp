// The training-data list against a real shared-folder manager: choices go to the window,
// the chevron only opens, and nothing reacts while a training runs.
#include "mainwindow/TrainingDataList.h"

#include "platform/Settings.h"

#include "ManagerUnderTest.h"
#include "TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

using namespace Halvora;

namespace {

// Builds a settings file in the temporary folder and a manager that lists one collection with one
// package. It also lists one single file that is among the found mireldb files too. The Actions
// record each callback as a line in m_calls.
class TrainingDataListTest : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        m_settings = std::make_unique<Settings>(path(QStringLiteral("folders.ini")));
        m_folders = std::make_unique<HalvoraTest::ManagerUnderTest>(*m_settings);
        Collection ilse;
        ilse.key = QStringLiteral("ilse");
        ilse.label = QStringLiteral("Ilse");
        ilse.packages = {{path(QStringLiteral("Ilse-1.mireldx")), QStringLiteral("Ilse-1"), 2.5, {}}};
        m_single = {path(QStringLiteral("Jo.mireldb")), QStringLiteral("Jo"), 12.34, {}};
        m_folders->setCollections({ilse});
        m_folders->setMireldbFiles({ilse.packages[0], m_single});
        m_folders->setSingleFiles({m_single});
    }
    TrainingDataList::Actions actions()
    {
        // The four callbacks are, in order, collection chosen, file chosen, picker and follow. The
        // file callback records only the file name from the path.
        return {[this](const QString &key) { m_calls << QStringLiteral("collection ") + key; },
                [this](const QString &file) { m_calls << QStringLiteral("file ") + file.section(QLatin1Char('/'), -1); },
                [this] { m_calls << QStringLiteral("picker"); }, [this] { m_calls << QStringLiteral("follow"); }};
    }

    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<HalvoraTest::ManagerUnderTest> m_folders;
    MireldbFile m_single;
    QStringList m_calls;
};

} // namespace

TEST_F(TrainingDataListTest, RowsChooseAndTheChevronOnlyOpens)
{
    TrainingDataList list(m_folders.get(), actions());
    ASSERT_EQ(list.collectionRows().size(), 1);
    CollectionRow *row = list.collectionRows().first();
    // A row starts closed without a package list. The chevron creates the list, keeps the row
    // count and adds no call to m_calls.
    EXPECT_EQ(row->packageList(), nullptr);
    row->expandButton()->click();
    ASSERT_EQ(list.collectionRows().size(), 1);
    EXPECT_NE(list.collectionRows().first()->packageList(), nullptr);
    list.collectionRows().first()->selectButton()->click();
    // Only buttons visible in the list are clicked; the expected calls show exactly one such
    // button for the single file.
    for (QPushButton *button : list.findChildren<QPushButton *>()) {
        if (button->accessibleName() == QStringLiteral("Jo") && button->isVisibleTo(&list))
            button->click();
    }
    EXPECT_EQ(m_calls, (QStringList{"collection ilse", "file Jo.mireldb"}));
    // Still open after the manager lists its collections again.
    m_folders->setCollections(m_folders->collections());
    EXPECT_NE(list.collectionRows().first()->packageList(), nullptr);
}

TEST_F(TrainingDataListTest, AFileChosenByHandShowsUnderTheList)
{
    TrainingDataList list(m_folders.get(), actions());
    // The path is not among the found files, so a label shows. Its angle brackets are why the
    // label must use plain text rather than rich text.
    list.setSelection(std::nullopt, path(QStringLiteral("Downloads/Anna <neu>.mireldb")));
    ASSERT_NE(list.chosenFileLabel(), nullptr);
    EXPECT_EQ(list.chosenFileLabel()->textFormat(), Qt::PlainText);
    // A found file has its own row, so the label goes away.
    list.setSelection(std::nullopt, m_single.path);
    EXPECT_EQ(list.chosenFileLabel(), nullptr);
}

TEST_F(TrainingDataListTest, NothingReactsWhileATrainingRuns)
{
    TrainingDataList list(m_folders.get(), actions());
    list.setRunning(true);
    for (QPushButton *button : list.findChildren<QPushButton *>()) {
        if (button->isVisibleTo(&list)) {
            // A button inside the resting box counts as disabled through its box.
            EXPECT_FALSE(button->isEnabledTo(nullptr) && button->isEnabled()) << button->text().toStdString();
        }
    }
    // The chevron is disabled as well, so no row can open during a run.
    EXPECT_FALSE(list.collectionRows().first()->expandButton()->isEnabled());
}

TEST_F(TrainingDataListTest, ALongNameKeepsEveryRowInsideANarrowWindow)
{
    // A hundred "Ö": 200 bytes, the longest name the phone sends, with no place to break.
    const QString name(100, QChar(0x00D6));
    Collection person;
    person.key = name.toLower();
    person.label = name;
    person.packages = {{path(name + QStringLiteral("-ModellTraining.mireldx")), name + QStringLiteral("-ModellTraining"),
                        2.5, {}}};
    const MireldbFile single{path(name + QStringLiteral(".mireldb")), name, 1.5, {}};
    m_folders->setCollections({person});
    m_folders->setMireldbFiles({person.packages[0], single});
    m_folders->setSingleFiles({single});

    // Inside a page that scrolls as the window's does, at the window's narrowest.
    QScrollArea page;
    // With a resizable widget the list gets the viewport's width, so any row wider than that shows
    // up as a horizontal scroll range.
    page.setWidgetResizable(true);
    auto *list = new TrainingDataList(m_folders.get(), actions());
    list->collectionRows().first()->expandButton()->click();
    page.setWidget(list);
    page.resize(700, 600);
    page.show();
    // Lets the layout settle before sizes and positions are read.
    QApplication::processEvents();

    EXPECT_EQ(page.horizontalScrollBar()->maximum(), 0) << "nothing scrolls sideways";
    const QRect viewport = page.viewport()->rect();
    CollectionRow *row = list->collectionRows().first();
    QList<QWidget *> mustShow{row->expandButton(), row->selectButton()};
    for (QPushButton *button : list->findChildren<QPushButton *>()) {
        if (button->isVisibleTo(list))
            mustShow.append(button);
    }
    for (const QWidget *widget : mustShow) {
        SCOPED_TRACE(widget->accessibleName().left(20).toStdString() + widget->metaObject()->className());
        // Each widget's rectangle, mapped into viewport coordinates, must lie fully inside the
        // viewport.
        const QRect shown(widget->mapTo(page.viewport(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(viewport.contains(shown)) << "right edge at " << shown.right() << " of " << viewport.width();
    }
    EXPECT_TRUE(row->selectButton()->toolTip().contains(name)) << "the shortened name shows whole on hover";
    int packageNames = 0;
    // Exactly one label in the open package list starts with the name, and its tooltip holds the
    // name.
    for (QLabel *label : row->packageList()->findChildren<QLabel *>()) {
        if (!label->text().startsWith(name))
            continue;
        ++packageNames;
        EXPECT_TRUE(label->toolTip().contains(name));
    }
    EXPECT_EQ(packageNames, 1);
}
