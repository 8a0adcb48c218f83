/*
 * Shows the upload progress of the placed model and offers the re-check action. UploadStatusView
 * rebuilds its whole content on each refresh. It asks the runner for the upload state, hides
 * itself when there is none, gets the face from uploadStatusFace using the slowness and online
 * flags, then lays out the uploading, failed or uploaded form. Refresh runs on upload changes from
 * the runner, on online changes and on palette changes. saveElsewhereButton is a separate factory
 * for the two forms of that button.
 */
#include "UploadStatus.h"

#include "ResultLabels.h"
#include "environment/NetworkMonitor.h"
#include "pipeline/PipelineRunner.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/Spinner.h"
#include "widgets/StyledButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

void recheckUpload(PipelineRunner &pipeline)
{
    // With no last uploaded model this does nothing.
    if (const std::optional<QString> model = pipeline.lastUploadedModel())
        pipeline.watchUpload(*model);
}

UploadStatusView::UploadStatusView(PipelineRunner *pipeline, NetworkMonitor *network, QWidget *parent)
    : QWidget(parent), m_pipeline(pipeline), m_network(network), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(6);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    if (pipeline) {
        connect(pipeline, &PipelineRunner::changed, this, [this](PipelineState::Fields fields) {
            // Only the upload state and upload watch fields matter here; other runner changes are
            // ignored.
            if (fields & (PipelineState::Field::uploadState | PipelineState::Field::uploadWatch))
                refresh();
        });
    }
    // With no network monitor there are no online updates, and refresh treats the Mac as online.
    if (network)
        connect(network, &NetworkMonitor::isOnlineChanged, this, &UploadStatusView::refresh);
    refresh();
}

void UploadStatusView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        refresh();
}

void UploadStatusView::refresh()
{
    // Everything is cleared and reset before the state is read, so a hidden view keeps no stale
    // face or button.
    clearLayout(m_stack);
    m_recheck = nullptr;
    m_face.reset();
    const std::optional<ModelUploadState> state = m_pipeline ? m_pipeline->uploadState() : std::nullopt;
    setVisibleInParent(this, state.has_value());
    if (!state)
        return;
    // A missing network monitor counts as online, so the offline notes never appear in that case.
    m_face = uploadStatusFace(*state, m_pipeline->uploadIsSlow(), !m_network || m_network->isOnline());
    const QColor secondary = secondaryColor(palette());
    // Orange notes take the resolved system orange. Secondary notes take the palette's secondary
    // colour, which follows palette changes through changeEvent.
    auto note = [&](const UploadNote &line) {
        return noteLabel(line.text, TextStyle::caption,
                         line.tone == NoteTone::orange ? Color::systemOrange.resolved(this) : secondary);
    };

    // face.kind is copied from the state, so exactly one case runs.
    switch (m_face->kind) {
    case ModelUploadState::Kind::uploading: {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Top alignment keeps the spinner level with the title when the notes wrap over several
        // lines.
        row->addWidget(new Spinner(ControlSize::small), 0, Qt::AlignTop);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(noteLabel(m_face->title, TextStyle::callout, palette().color(QPalette::WindowText)));
        for (const UploadNote &line : m_face->notes)
            lines->addWidget(note(line));
        // Stretch factor 1 gives the text column all the width the spinner does not use.
        row->addLayout(lines, 1);
        m_stack->addLayout(row);
        break;
    }
    case ModelUploadState::Kind::failed: {
        const QColor orange = Color::systemOrange.resolved(this);
        m_stack->addWidget(styledSymbolLabel(QStringLiteral("exclamationmark.icloud.fill"), orange, m_face->title,
                                             TextStyle::body, QFont::Normal, orange));
        for (const UploadNote &line : m_face->notes)
            m_stack->addWidget(note(line));
        // The button exists only in the failed form, so recheckButton() is null in the other two.
        m_recheck = styledButton(UploadStatusTexts::recheck, ButtonStyle::bordered);
        connect(m_recheck, &QPushButton::clicked, this, [this] {
            // The runner is checked at click time because the QPointer may have become null since
            // the build.
            if (m_pipeline)
                recheckUpload(*m_pipeline);
        });
        m_stack->addWidget(m_recheck, 0, Qt::AlignLeft);
        break;
    }
    case ModelUploadState::Kind::uploaded: {
        const QColor green = Color::systemGreen.resolved(this);
        m_stack->addWidget(styledSymbolLabel(QStringLiteral("icloud.and.arrow.up.fill"), green, m_face->title,
                                             TextStyle::body, QFont::Normal, green));
        for (const UploadNote &line : m_face->notes)
            m_stack->addWidget(note(line));
        break;
    }
    }
}

QPushButton *saveElsewhereButton(const std::optional<QString> &placedPath, const QWidget *context)
{
    // With a path, the button is prominent, names the path and takes the accent colour resolved
    // for context. Without one, it is bordered with the plain text. Both forms get the same
    // symbol.
    QPushButton *button = placedPath ? styledButton(saveElsewherePathLabel(*placedPath), ButtonStyle::prominent,
                                                    Color::accent.resolved(context))
                                     : styledButton(UploadStatusTexts::saveElsewhere, ButtonStyle::bordered);
    setButtonSymbol(button, QStringLiteral("square.and.arrow.down"));
    return button;
}

} // namespace Halvora
