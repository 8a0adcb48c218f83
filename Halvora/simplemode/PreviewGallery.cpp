/*
 * Shows a preview gallery: a bar with a banner, a page picker and a close button, and below it one
 * sample screen built from canned data for the chosen page. selectPage is the single way to switch
 * pages: it syncs the picker, retires the old sample and builds the new one. The sample buttons
 * either move to another page or call close, which hands control to the onClose callback; buttons
 * that mean nothing in a preview get empty handlers.
 */
#include "PreviewGallery.h"

#include "SimpleErrorView.h"
#include "SimpleResultView.h"
#include "SimpleRunningView.h"
#include "SimpleSetupView.h"
#include "theme/SymbolImage.h"
#include "theme/SystemColors.h"
#include "widgets/RoundedBox.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"
#include "widgets/TextStyle.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

using namespace Gallery;

namespace {

QLabel *captionText(const QString &text, const QPalette &palette)
{
    // A caption line in the secondary colour that wraps.
    return textLabel(text, TextStyle::caption, QFont::Normal, secondaryColor(palette), TextFlow::wrapping);
}

} // namespace

PreviewGallery::PreviewGallery(std::function<void()> onClose, QWidget *parent)
    : QWidget(parent), m_onClose(std::move(onClose)), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(16);
    // topBar creates m_picker, so it must run before selectPage, which sets the picker's index.
    m_stack->addWidget(topBar());
    selectPage(firstPage);
}

QWidget *PreviewGallery::topBar()
{
    auto *bar = new RoundedBox(10, [](const QWidget *widget) { return Color::systemOrange.resolved(widget); }, 0.12);
    bar->setObjectName(QStringLiteral("galleryBar"));
    bar->stack()->setContentsMargins(10, 10, 10, 10);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    const QColor orange = Color::systemOrange.resolved(this);
    const QFont font = systemFont(this->font(), 13);
    auto *banner = new QWidget;
    auto *bannerRow = new QHBoxLayout(banner);
    bannerRow->setContentsMargins(0, 0, 0, 0);
    bannerRow->setSpacing(6);
    // Example: a line height of 17 gives a 15-pixel eye symbol.
    const int side = QFontMetrics(font).height() - 2;
    bannerRow->addWidget(symbolIcon(QStringLiteral("eye"), orange, side), 0, Qt::AlignVCenter);
    bannerRow->addWidget(textLabel(GalleryTexts::banner, font, orange, TextFlow::wrapping), 1);
    row->addWidget(banner, 1);

    m_picker = new QComboBox;
    m_picker->setAccessibleName(GalleryTexts::pickerName);
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Items are added in allPages() order, so an index in the picker maps straight back to a page
    // there.
    for (Page page : allPages())
        m_picker->addItem(pageTitle(page), int(page));
    // activated fires only on a user choice, so the setCurrentIndex call in selectPage doesn't
    // lead back here.
    connect(m_picker, &QComboBox::activated, this, [this](int index) { selectPage(allPages().at(index)); });
    row->addWidget(m_picker);
    QPushButton *close = styledButton(GalleryTexts::close, ButtonStyle::bordered);
    connect(close, &QPushButton::clicked, this, &PreviewGallery::close);
    row->addWidget(close);
    bar->stack()->addLayout(row);
    return bar;
}

void PreviewGallery::selectPage(Page page)
{
    m_page = page;
    m_picker->setCurrentIndex(int(allPages().indexOf(page)));
    if (m_sample) {
        // The sample whose button led here may still be in its click handler.
        m_stack->removeWidget(m_sample);
        m_sample->hide();
        m_sample->deleteLater();
    }
    // The new sample is built for the chosen page and added below the bar.
    m_sample = buildSample(page);
    m_sample->setObjectName(QStringLiteral("sample"));
    m_stack->addWidget(m_sample);
}

void PreviewGallery::close()
{
    if (m_onClose)
        m_onClose();
}

QWidget *PreviewGallery::buildSample(Page page)
{
    if (isSetupPage(page)) {
        SimpleSetup::Actions actions;
        // Installing moves to the running page and the folder step's next button moves to the done
        // page; finishing or choosing the advanced mode closes the gallery.
        actions.onInstall = [this] { selectPage(Page::setupRunning); };
        actions.onFolderNext = [this] { selectPage(Page::setupDone); };
        actions.onFinish = [this] { close(); };
        actions.onAdvanced = [this] { close(); };
        actions.onOpenSoftwareUpdate = [] {};
        // The palette is copied into the factory, so the log caption it builds later uses the
        // colours from now.
        const QPalette palette = this->palette();
        return new SimpleSetupView(sampleSetupValues(page), actions,
                                   [palette] { return captionText(GalleryTexts::setupLog, palette); });
    }
    switch (page) {
    case Page::running:
        return new SimpleRunningView(sampleRunningInputs(), captionText(GalleryTexts::runLog, palette()));
    case Page::result: {
        SimpleResultInputs inputs;
        inputs.content = sampleResultContent();
        inputs.onBack = [this] { close(); };
        inputs.onSupport = [] {};
        return new SimpleResultView(inputs, placementSample(), nullptr);
    }
    case Page::errorConversion:
    case Page::errorMemory: {
        SimpleErrorInputs inputs = sampleErrorInputs(page);
        inputs.onBack = [this] { close(); };
        return new SimpleErrorView(inputs);
    }
    // Any other page shows an empty widget.
    default:
        return new QWidget;
    }
}

// Three green lines: placed in the folder, backed up on this Mac, uploaded.
QWidget *PreviewGallery::placementSample() const
{
    auto *block = new QWidget;
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    const QColor green = Color::systemGreen.resolved(this);
    const QStringList lines = samplePlacementLines();
    for (int i = 0; i < lines.size(); ++i) {
        // Example: with three lines, the first two get a checkmark and the last gets the upload
        // symbol.
        const QString symbol = i + 1 < lines.size() ? QStringLiteral("checkmark.circle.fill")
                                                    : QStringLiteral("icloud.and.arrow.up.fill");
        stack->addWidget(symbolLabel(symbol, green, lines[i], QFont::Normal, green));
    }
    return block;
}

} // namespace Halvora
