/*
 * Exercises the preview gallery, which shows one sample screen of the simple mode at a time and
 * offers a picker to switch between them. The fixture builds and shows a gallery whose close
 * callback only counts its calls, then drives it by clicking buttons on the sample screen or by
 * selecting pages, flushing events after each step so a replaced screen is really deleted. The
 * content tests call the sample-data functions directly, with no widgets: wizard values for the
 * setup pages, the running sample under several locales and the error samples. Together they pin
 * down that sample buttons move the gallery along its page order and that leaving ends in the
 * close callback.
 */
#include "simplemode/PreviewGallery.h"

#include "simplemode/SimpleErrorView.h"
#include "simplemode/SimpleResultView.h"
#include "simplemode/SimpleRunningView.h"
#include "simplemode/SetupWizardContent.h"
#include "simplemode/SimpleSetupView.h"
#include "widgets/LinearProgress.h"

#include "TestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

using namespace Halvora;
using namespace Halvora::Gallery;

namespace {

// Owns one gallery per test, shown at a fixed size so the sample screens have room to lay out.
class PreviewGalleryTest : public ::testing::Test {
protected:
    // m_closed is declared before m_gallery, so the counter exists before the gallery that holds
    // this callback is built.
    PreviewGalleryTest() : m_gallery([this] { ++m_closed; })
    {
        m_gallery.resize(860, 1000);
        m_gallery.show();
        settle();
    }

    // Deleted screens go through deleteLater, and processEvents alone leaves those deletions
    // queued here; the second call performs them, so findChild and findChildren no longer see a
    // replaced screen.
    static void settle()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Yields null whenever the current sample is not the setup wizard, for example on an error,
    // result or running page.
    SimpleSetupView *wizard() const { return qobject_cast<SimpleSetupView *>(m_gallery.sampleScreen()); }

    // Clicks a button of the sample screen and lets the gallery change its page.
    void click(const QString &text)
    {
        // A failed ASSERT in a void helper returns only from the helper; the failure is recorded,
        // but the calling test goes on.
        ASSERT_NE(wizard(), nullptr);
        QPushButton *button = wizard()->button(text);
        ASSERT_NE(button, nullptr) << text.toStdString();
        button->click();
        settle();
    }

    // Raised once per call of the gallery's close callback.
    int m_closed = 0;
    PreviewGallery m_gallery;
};

} // namespace

// Each setup page keeps six items, three checks and three people with the first one selected and
// no back label. Only the running page is installing, with three items done.
TEST(PreviewGalleryContent, SamplePagesShowTheWizardAtEachStep)
{
    struct Case {
        Page page;
        SimpleSetup::Step step;
        bool installing;
        int done;
    };
    const Case cases[] = {
        {Page::setupReady, SimpleSetup::Step::prepare, false, 0},
        {Page::setupRunning, SimpleSetup::Step::prepare, true, 3},
        {Page::setupFolder, SimpleSetup::Step::folder, false, 0},
        {Page::setupDone, SimpleSetup::Step::done, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(pageTitle(c.page).toStdString());
        const SimpleSetup::Values values = sampleSetupValues(c.page);
        EXPECT_EQ(values.step, c.step);
        EXPECT_EQ(values.isInstalling, c.installing);
        EXPECT_EQ(SimpleSetup::doneCount(values.items), c.done);
        EXPECT_EQ(values.items.size(), 6);
        EXPECT_EQ(values.checks.size(), 3);
        EXPECT_EQ(values.people.size(), 3);
        EXPECT_TRUE(values.people.first().selected);
        EXPECT_FALSE(values.backLabel.has_value());
    }
    // Three of six items are done, so the text names the item being worked on, step 4.
    EXPECT_EQ(SimpleSetup::installStepText(sampleSetupValues(Page::setupRunning).items),
              QStringLiteral("Schritt 4 von 6. Bitte den Mac nicht ausschalten."));
}

// The picker lists all eight pages in page order, and a new gallery starts on the ready setup
// page.
TEST_F(PreviewGalleryTest, StartsReadyAndListsEveryPageInOrder)
{
    QStringList titles;
    for (int i = 0; i < m_gallery.picker()->count(); ++i)
        titles.append(m_gallery.picker()->itemText(i));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Einrichtung 1: Bereit"), QStringLiteral("Einrichtung 1: Läuft"),
                                   QStringLiteral("Einrichtung 2: Ordner"), QStringLiteral("Einrichtung 3: Fertig"),
                                   QStringLiteral("Training läuft"), QStringLiteral("Ergebnis (mit Details)"),
                                   QStringLiteral("Fehler: Umwandlung"), QStringLiteral("Fehler: Zu wenig Speicher")}));
    EXPECT_EQ(m_gallery.page(), Page::setupReady);
    EXPECT_EQ(m_gallery.picker()->currentText(), QStringLiteral("Einrichtung 1: Bereit"));
}

TEST_F(PreviewGalleryTest, TheSamplesLeadFromOnePageToTheNextAndOut)
{
    click(QStringLiteral("Einrichten"));
    EXPECT_EQ(m_gallery.page(), Page::setupRunning);
    EXPECT_EQ(m_gallery.picker()->currentText(), QStringLiteral("Einrichtung 1: Läuft"));
    // Three of six sample items are done, so the bar stands at one half.
    EXPECT_DOUBLE_EQ(m_gallery.findChild<LinearProgress *>(QStringLiteral("installProgress"))->value(), 0.5);

    // setCurrentIndex does not emit activated, which QComboBox sends only on user interaction;
    // emitting it by hand is what makes the gallery switch pages.
    m_gallery.picker()->setCurrentIndex(2);
    emit m_gallery.picker()->activated(2);
    settle();
    EXPECT_EQ(m_gallery.page(), Page::setupFolder);
    // The folder sample must allow going on, or the click below would leave the page unchanged.
    ASSERT_TRUE(wizard()->button(QStringLiteral("Weiter"))->isEnabled());
    click(QStringLiteral("Weiter"));
    EXPECT_EQ(m_gallery.page(), Page::setupDone);
    EXPECT_EQ(m_gallery.picker()->currentText(), QStringLiteral("Einrichtung 3: Fertig"));
    EXPECT_EQ(m_closed, 0);
    // The done page's button and the gallery's own close button each call the close callback
    // exactly once.
    click(QStringLiteral("Zum Training"));
    EXPECT_EQ(m_closed, 1);

    // Looks for the gallery's own close button by its text; if several matched, the loop would
    // keep the last.
    QPushButton *close = nullptr;
    for (QPushButton *button : m_gallery.findChildren<QPushButton *>())
        close = button->text() == QStringLiteral("Vorschau beenden") ? button : close;
    ASSERT_NE(close, nullptr);
    close->click();
    EXPECT_EQ(m_closed, 2);
}

// The details state belongs to the sample: after visiting another page and coming back, the wizard
// is rebuilt with details hidden, and neither page change closes the gallery.
TEST_F(PreviewGalleryTest, AnotherPageStartsItsSampleAnew)
{
    click(QStringLiteral("Details"));
    EXPECT_TRUE(wizard()->showDetails());
    // isVisibleTo checks visibility relative to the gallery, so it holds however the window itself
    // is shown.
    EXPECT_TRUE(wizard()->logContent()->isVisibleTo(&m_gallery));
    EXPECT_EQ(qobject_cast<QLabel *>(wizard()->logContent())->text(),
              QStringLiteral("Hier steht das Protokoll der Einrichtung."));
    m_gallery.selectPage(Page::setupFolder);
    settle();
    m_gallery.selectPage(Page::setupReady);
    settle();
    EXPECT_FALSE(wizard()->showDetails());
    EXPECT_EQ(m_closed, 0);
}

// The running sample's strings are fixed German text with a dot as thousands separator, whichever
// default locale is set.
TEST(PreviewGalleryContent, TheRunningSampleReadsTheSameUnderEveryLocale)
{
    // Copied before the loop and restored after it; only EXPECT checks run inside, so the restore
    // is always reached and later tests see the old default.
    const QLocale before;
    for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::French, QLocale::France),
                                  QLocale(QLocale::German, QLocale::Germany)}) {
        SCOPED_TRACE(locale.name().toStdString());
        QLocale::setDefault(locale);
        const SimpleRunningInputs running = sampleRunningInputs();
        EXPECT_EQ(running.remaining, QStringLiteral("3 Stunden 40 Minuten"));
        EXPECT_EQ(running.subtitle, QStringLiteral("Mirel-V12 · Turbo · 1.051 Aufnahmen"));
        EXPECT_EQ(running.currentStage, PipelineStage::train);
        EXPECT_EQ(running.epoch, (TrainEpoch{2, 3}));
    }
    QLocale::setDefault(before);
}

// The two error samples carry the exact titles and help of the conversion and memory cases, and
// both keep the earlier model unchanged.
TEST(PreviewGalleryContent, TheErrorSamplesAreTheErrorScreensOwnCases)
{
    struct Case {
        Page page;
        const char *main;
        const char *second;
        const char *help;
    };
    const Case cases[] = {
        {Page::errorConversion, "Umwandlung wiederholen", "Neu trainieren",
         "Versuch nur die Umwandlung noch einmal. Das Training muss dafür nicht wiederholt werden. Klappt es wieder "
         "nicht, schick eine Mail an den Support."},
        {Page::errorMemory, "Small trainieren", "Andere Größe wählen",
         "Wähle eine kleinere Größe. Small läuft ab 8 GB Arbeitsspeicher und dauert etwa 2 Stunden."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.main);
        const SimpleErrorInputs in = sampleErrorInputs(c.page);
        EXPECT_EQ(in.subtitle, QStringLiteral("Mirel-V12 · Turbo"));
        EXPECT_EQ(in.mainTitle, QString::fromUtf8(c.main));
        EXPECT_EQ(in.secondTitle, QString::fromUtf8(c.second));
        EXPECT_EQ(in.help, QString::fromUtf8(c.help));
        EXPECT_TRUE(in.aboutModel.contains(QStringLiteral("Das bisherige Modell Mirel-V11 ist unverändert")));
    }
    EXPECT_EQ(sampleResultContent().facts.last().value, QStringLiteral("etwa 4 Stunden 25 Minuten"));
}

// On an error sample, the main and second buttons neither change the page nor close; only back
// closes. Back on the result sample closes too, and the running page still builds its own screen.
TEST_F(PreviewGalleryTest, TheErrorSamplesDoNothingButLeave)
{
    for (Page page : {Page::errorConversion, Page::errorMemory}) {
        m_gallery.selectPage(page);
        settle();
        auto *error = qobject_cast<SimpleErrorView *>(m_gallery.sampleScreen());
        ASSERT_NE(error, nullptr);
        error->mainButton()->click();
        error->secondButton()->click();
        EXPECT_EQ(m_gallery.page(), page);
        EXPECT_EQ(m_closed, 0);
    }
    // The loop ended on the memory error page, so this is that page's back button.
    qobject_cast<SimpleErrorView *>(m_gallery.sampleScreen())->backButton()->click();
    EXPECT_EQ(m_closed, 1);

    m_gallery.selectPage(Page::result);
    settle();
    qobject_cast<SimpleResultView *>(m_gallery.sampleScreen())->backButton()->click();
    EXPECT_EQ(m_closed, 2);
    m_gallery.selectPage(Page::running);
    settle();
    ASSERT_NE(qobject_cast<SimpleRunningView *>(m_gallery.sampleScreen()), nullptr);
}
