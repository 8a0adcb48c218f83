/*
 * Drives the `LearningCurveCard` widget through its history source, which is a callable the card
 * reads when it builds itself. Clicking the details button, a person in the picker or the
 * disclosure rebuilds or hides parts of the card, found by object name. A refresh token triggers a
 * re-read only when it changes. One test also renders the card in a light and a dark palette for
 * inspection by eye.
 */
#include "records/views/LearningCurveCard.h"

#include "theme/TalvoTheme.h"

#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace Halvora;
using TrainingHistory::Entry;

namespace {

Entry entry(const QString &model, int day, double words, double sentences, const QString &size, double minutes)
{
    Entry e;
    e.model = model;
    e.person = TrainingHistory::personKey(model);
    e.date = QDateTime(QDate(2025, 3, day), QTime(12, 0), Qt::UTC);
    // Recordings grow with the day, for example 340 on day 1.
    e.recordings = 300 + 40 * day;
    e.testWordsError = words;
    e.testSentencesError = sentences;
    e.size = size;
    e.audioMinutes = minutes;
    return e;
}

// Three Ilse models and one Bertold model, so the picker has two persons and Ilse's rows include a
// best one.
QList<Entry> sampleHistory()
{
    return {entry("Ilse-V1", 1, 31.0, 44.0, "base", 18), entry("Ilse-V2", 8, 22.5, 35.0, "small", 29),
            entry("Ilse-V3", 15, 18.4, 36.2, "base", 41), entry("Bertold-V1", 16, 27.0, 39.0, "base", 22)};
}

// `isVisibleTo` counts a label as visible when it would show as long as `widget` is shown,
// whatever the state of its windows.
QStringList visibleTexts(const QWidget &widget)
{
    QStringList texts;
    for (const QLabel *label : widget.findChildren<QLabel *>()) {
        if (label->isVisibleTo(&widget))
            texts.append(label->text());
    }
    return texts;
}

} // namespace

TEST(LearningCurveCardWidget, WithoutHistoryItStaysHidden)
{
    QWidget window;
    auto *card = new LearningCurveCard(std::nullopt, &window);
    // An empty history leaves the card hidden even after its parent window is shown.
    card->setHistorySource([] { return QList<Entry>(); });
    window.show();
    EXPECT_FALSE(card->isVisible());
}

TEST(LearningCurveCardWidget, DetailsAndPickerRebuildTheCard)
{
    QWidget window;
    auto *card = new LearningCurveCard(std::nullopt, &window);
    card->setHistorySource(sampleHistory);
    window.show();
    ASSERT_TRUE(card->isVisible());
    // The model list is built only once details are shown.
    EXPECT_EQ(card->findChild<QWidget *>("modelList"), nullptr);

    auto *details = card->findChild<QPushButton *>("detailsButton");
    ASSERT_NE(details, nullptr);
    // The button is fetched again below, because the click rebuilds the card's contents.
    details->click();
    EXPECT_TRUE(card->showsDetails());
    EXPECT_NE(card->findChild<QWidget *>("modelList"), nullptr);
    EXPECT_EQ(card->findChild<QPushButton *>("detailsButton")->text(), QStringLiteral("Einklappen"));
    EXPECT_TRUE(visibleTexts(*card).contains(QStringLiteral("★ bestes")));

    auto *picker = card->findChild<QWidget *>("personPicker");
    ASSERT_NE(picker, nullptr);
    QPushButton *bertold = nullptr;
    for (QPushButton *button : picker->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("Bertold"))
            bertold = button;
    }
    ASSERT_NE(bertold, nullptr);
    // Choosing Bertold replaces the tiles with his model's.
    bertold->click();
    EXPECT_EQ(card->selectedPerson(), QStringLiteral("bertold"));
    EXPECT_TRUE(visibleTexts(*card).contains(QStringLiteral("Neuestes Modell Bertold-V1: einzelne Wörter")));

    // Collapsing removes the body widget rather than just hiding it.
    card->findChild<QToolButton *>("disclosure")->click();
    EXPECT_FALSE(card->isExpanded());
    EXPECT_EQ(card->findChild<QWidget *>("body"), nullptr);
}

TEST(LearningCurveCardWidget, ANewRefreshTokenReadsTheHistoryAgain)
{
    int reads = 0;
    LearningCurveCard card;
    card.setHistorySource([&reads] {
        ++reads;
        return sampleHistory();
    });
    const int before = reads;
    // The second, identical token must not cause another read of the history.
    card.setRefreshToken(QStringLiteral("fertig:Ilse-V3"));
    card.setRefreshToken(QStringLiteral("fertig:Ilse-V3"));
    EXPECT_EQ(reads, before + 1);
}

// Draws the card in both appearances into the build folder, for a look by eye.
TEST(LearningCurveCardWidget, RendersOffscreen)
{
    const struct {
        const char *file;
        QColor window;
        QColor text;
    } looks[] = {{"learning-curve-card-light.png", QColor(236, 236, 236), Qt::black},
                 {"learning-curve-card-dark.png", QColor(40, 40, 40), QColor(235, 235, 235)}};
    for (const auto &look : looks) {
        SCOPED_TRACE(look.file);
        QWidget page;
        QPalette palette = page.palette();
        palette.setColor(QPalette::Window, look.window);
        palette.setColor(QPalette::WindowText, look.text);
        palette.setColor(QPalette::ButtonText, look.text);
        palette.setColor(QPalette::Button, look.window.lighter(115));
        page.setPalette(palette);
        page.setAutoFillBackground(true);
        auto *layout = new QVBoxLayout(&page);
        layout->setContentsMargins(20, 20, 20, 20);
        auto *card = new LearningCurveCard;
        card->setHistorySource(sampleHistory);
        card->setShowDetails(true);
        layout->addWidget(card);
        page.resize(640, 10);
        // The height is taken from the size hint once the width is set to 640.
        page.resize(640, page.sizeHint().height());
        page.show();

        const QImage image = page.grab().toImage();
        ASSERT_FALSE(image.isNull());
        // The PNGs land next to the test binary.
        const QString target = QCoreApplication::applicationDirPath() + QStringLiteral("/") + look.file;
        EXPECT_TRUE(image.save(target));
        // The card's surface shows the theme's card colour.
        const QColor surface = image.pixelColor(card->geometry().left() + 8, card->geometry().top() + 30);
        // The sample point lies 8 points in and 30 down from the card's corner, on its surface,
        // and must match the theme's card colour resolved against this palette.
        EXPECT_EQ(surface, Color::themeCard.resolved(palette)) << target.toStdString();
    }
}
