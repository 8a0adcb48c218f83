/*
 * Builds the training section as one vertical stack and keeps it in step with the pipeline runner.
 * The constructor lays out the fixed widgets once. refresh reads the runner into SectionFacts,
 * lets sectionBlocks decide which blocks show, then updates the log and rebuilds the notes.
 * refreshLog is the light path for log-only changes and falls back to a full refresh when the log
 * pane should appear or vanish. rebuildNotes recreates the problem, cancel and error widgets on
 * every call, so the pointers kept to them hold only until the next rebuild.
 */
#include "TrainingSection.h"

#include "CardBackground.h"
#include "ResultLabels.h"
#include "SavedModelsList.h"
#include "StageStrip.h"
#include "pipeline/PipelineRunner.h"
#include "records/views/LearningCurveCard.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/LogView.h"
#include "widgets/StyledButton.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace Halvora {

namespace {

// The log pane's border: a hairline inside a rounded rectangle around it.
class LogFrame : public QWidget {
public:
    // The 2-pixel inset on every side leaves room for the border that paintEvent draws around the
    // content, so the content does not cover it.
    explicit LogFrame(QWidget *content)
    {
        auto *stack = new QVBoxLayout(this);
        stack->setContentsMargins(2, 2, 2, 2);
        stack->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor border = separatorColor(palette());
        // The border keeps 90 percent of the separator colour's own alpha, for example 0.5 becomes
        // 0.45.
        border.setAlphaF(border.alphaF() * 0.9);
        painter.setPen(QPen(border, 1.5));
        painter.setBrush(Qt::NoBrush);
        QPainterPath shape;
        // The 1.5-pixel pen is centred on the path, so insetting the rectangle by half its width,
        // 0.75, keeps the whole stroke inside the widget instead of clipping its outer half.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
        painter.drawPath(shape);
    }
};

} // namespace

// m_result is built from m_actions.result and not from actions, which has already been moved into
// m_actions. This works only because m_actions is declared, and so initialised, before m_result.
TrainingSection::TrainingSection(PipelineRunner *pipeline, ModelCopies *copies, NetworkMonitor *network, Parts parts,
                                 Actions actions, QWidget *parent)
    : QWidget(parent),
      m_pipeline(pipeline),
      m_actions(std::move(actions)),
      m_curve(new LearningCurveCard),
      m_strip(new StageStripCard(pipeline)),
      m_log(new LogView),
      m_notes(new QVBoxLayout),
      m_result(new ResultPanel(pipeline, copies, network, m_actions.result))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    // Expanding width lets the section fill the page, and Minimum height keeps it from shrinking
    // below what its visible blocks need.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A null trainingCard or savedModels leaves that slot out, and the other blocks keep their
    // order.
    if (parts.trainingCard)
        stack->addWidget(cardBackground(parts.trainingCard));
    stack->addWidget(m_curve);
    if (parts.savedModels)
        stack->addWidget(parts.savedModels);
    stack->addWidget(m_strip);
    // At a fixed 220 pixels, the pane's height does not depend on how much log text arrives.
    m_log->setFixedHeight(220);
    m_logFrame = new LogFrame(m_log);
    stack->addWidget(m_logFrame);
    m_notes->setContentsMargins(0, 0, 0, 0);
    m_notes->setSpacing(12);
    // The notes are a nested layout placed between the log frame and the result panel, so
    // rebuildNotes can empty and refill them in place.
    stack->addLayout(m_notes);
    stack->addWidget(m_result);

    if (pipeline) {
        // Log-only changes take the light path. Any change to running, cancel, error, finished
        // folder or model, or log file path redoes everything. A change that carries both log and
        // one of those runs refreshLog and then refresh.
        connect(pipeline, &PipelineRunner::changed, this, [this](PipelineState::Fields fields) {
            using Field = PipelineState::Field;
            if (fields.testFlag(Field::log))
                refreshLog();
            if (fields & (Field::isRunning | Field::wasCancelled | Field::errorMessage | Field::finishedFolder
                          | Field::finishedModelName | Field::logFile))
                refresh();
        });
    }
    // Brings the blocks in line with the runner's state at construction.
    refresh();
}

void TrainingSection::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The notes take their orange and red from colours resolved when they are built, so they must
    // be rebuilt to follow a new appearance.
    if (event->type() == QEvent::PaletteChange)
        rebuildNotes();
}

void TrainingSection::refresh()
{
    if (!m_pipeline)
        return;
    const PipelineRunner &pipeline = *m_pipeline;
    // For example, a run that starts with no model gives "true-", and finishing with model M gives
    // "false-M". The token changes at both ends of a run, so the curve reloads each time.
    m_curve->setRefreshToken(learningCurveToken(pipeline.isRunning(), pipeline.finishedModelName()));
    // The problems are asked for again on every refresh. Without a startProblems callback there
    // are none.
    m_problems = m_actions.startProblems ? m_actions.startProblems() : QStringList();
    SectionFacts facts;
    facts.running = pipeline.isRunning();
    facts.logEmpty = pipeline.log().isEmpty();
    facts.wasCancelled = pipeline.wasCancelled();
    facts.hasError = pipeline.errorMessage().has_value();
    facts.hasFinishedFolder = pipeline.finishedFolder().has_value();
    facts.hasLogFile = pipeline.logFilePath().has_value();
    m_blocks = sectionBlocks(facts);
    // m_blocks is already recomputed here with the same log rule that refreshLog uses, so
    // refreshLog finds them equal and does not call refresh again.
    refreshLog();
    rebuildNotes();
    m_result->setVisible(m_blocks.result);
}

void TrainingSection::refreshLog()
{
    if (!m_pipeline)
        return;
    // This is the same rule sectionBlocks uses for blocks.log: the log shows while running or once
    // any log text exists.
    const bool shows = m_pipeline->isRunning() || !m_pipeline->log().isEmpty();
    if (shows != m_blocks.log) {
        // The log has come or gone: the start problems change places with it.
        refresh();
        // refresh recomputes m_blocks from the same facts, so the refreshLog call inside it sees
        // shows equal to m_blocks.log and stops there.
        return;
    }
    m_logFrame->setVisible(shows);
    if (shows)
        m_log->setText(m_pipeline->growingLog());
}

void TrainingSection::rebuildNotes()
{
    // The pointers are reset right after clearing, so the accessors do not hand out widgets from
    // an earlier build. Without a runner the notes stay empty.
    clearLayout(m_notes);
    m_cancelled = nullptr;
    m_sendReport = m_revealLog = nullptr;
    if (!m_pipeline)
        return;
    const QColor orange = Color::systemOrange.resolved(this);
    if (m_blocks.startProblems) {
        // One warning line is added per problem, in the order the callback returned them.
        for (const QString &problem : m_problems) {
            m_notes->addWidget(styledSymbolLabel(QStringLiteral("exclamationmark.triangle.fill"), orange, problem,
                                                 TextStyle::body, QFont::Normal, orange));
        }
    }
    if (m_blocks.cancelled) {
        m_cancelled = styledSymbolLabel(QStringLiteral("stop.circle"), orange, TrainingSectionTexts::cancelled,
                                        TextStyle::body, QFont::Normal, orange);
        m_notes->addWidget(m_cancelled);
    }
    if (m_blocks.error) {
        const QColor red = Color::systemRed.resolved(this);
        // If the message is absent, the label falls back to an empty text rather than
        // dereferencing an empty optional.
        m_notes->addWidget(styledSymbolLabel(QStringLiteral("xmark.octagon.fill"), red,
                                             m_pipeline->errorMessage().value_or(QString()), TextStyle::body,
                                             QFont::Normal, red));
        auto *buttons = rowLayout();
        m_sendReport = styledButton(TrainingSectionTexts::sendReport, ButtonStyle::bordered, std::nullopt,
                                    ControlSize::small);
        setButtonSymbol(m_sendReport, QStringLiteral("envelope"));
        // The host's callback takes precedence. Otherwise the runner's own report is used, and the
        // runner is checked again at click time because the QPointer may have become null since
        // the build.
        connect(m_sendReport, &QPushButton::clicked, this, [this] {
            if (m_actions.sendErrorReport)
                m_actions.sendErrorReport();
            else if (m_pipeline)
                m_pipeline->sendErrorReport();
        });
        buttons->addWidget(m_sendReport);
        // The second button appears only when there is an error and the run has a log file.
        if (m_blocks.revealLog) {
            m_revealLog = styledButton(TrainingSectionTexts::revealLog, ButtonStyle::bordered, std::nullopt,
                                       ControlSize::small);
            setButtonSymbol(m_revealLog, QStringLiteral("doc.text.magnifyingglass"));
            connect(m_revealLog, &QPushButton::clicked, this, [this] {
                if (m_actions.revealLogFile)
                    m_actions.revealLogFile();
                else if (m_pipeline)
                    m_pipeline->revealLogFile();
            });
            buttons->addWidget(m_revealLog);
        }
        // The stretch keeps both buttons packed at the left edge.
        buttons->addStretch(1);
        m_notes->addLayout(buttons);
    }
}

} // namespace Halvora
