/*
 * Runs the card listing a person's saved models. Calls to setInputs and signals from the pipeline
 * and the copier trigger rescan, which reads the disk on a pool thread and keeps only the newest
 * scan's result; rebuild then replaces every row with rows built from m_models. Each row's button
 * comes from savedModelAction. A place click hands a coroutine to ModelCopies, which copies
 * through the pipeline and reports its error. A convert click calls the convertSavedModel action
 * with the size the scan read. The copier's busy flag together with m_placing decides which
 * buttons are disabled and where a spinner stands.
 */
#include "SavedModelsList.h"

#include "ModelCopies.h"
#include "ResultLabels.h"
#include "pipeline/PipelineRunner.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/CardFrame.h"
#include "widgets/Spinner.h"
#include "widgets/StyledButton.h"
#include "widgets/SymbolLabel.h"

#include <QEvent>
#include <QFutureWatcher>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace Halvora {

namespace {

// Places the saved model and reports through the save error, as the card shows it.
QCoro::Task<> placeSaved(QPointer<PipelineRunner> pipeline, QString folder, QString name, QString target)
{
    // The pipeline may be gone before the copier runs the task; the QPointer then reads null and
    // nothing is placed.
    if (!pipeline)
        co_return;
    const ModelPlacement::Outcome outcome = co_await pipeline->placeSavedModel(folder, name, target);
    // Checked again after the await, because the pipeline can be destroyed while the placement is
    // running.
    if (!pipeline)
        co_return;
    pipeline->showSaveOutcome(outcome.error);
}

} // namespace

SavedModelsList::SavedModelsList(PipelineRunner *pipeline, ModelCopies *copies, Actions actions, QWidget *parent)
    : CardFrame(CardFrame::Kind::expert, nullptr, parent),
      m_pipeline(pipeline),
      m_copies(copies),
      m_actions(std::move(actions)),
      m_stack(stack())
{
    m_stack->setContentsMargins(18, 18, 18, 18);
    m_stack->setSpacing(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    hide();
    if (pipeline) {
        // A change of isRunning rescans, which empties the list while a run goes and reads it
        // again once the run ends. A save error only needs the error line redrawn. An export
        // changes what the Mac folder holds, so the statuses need a new scan.
        connect(pipeline, &PipelineRunner::changed, this, [this](PipelineState::Fields fields) {
            using Field = PipelineState::Field;
            if (fields.testFlag(Field::isRunning))
                rescan();
            if (fields.testFlag(Field::saveError))
                rebuild();
            if (fields.testFlag(Field::exportedToSharedFolder))
                rescan();
        });
    }
    if (m_copies) {
        // Turning busy rebuilds so that every button is disabled and the spinner appears. Turning
        // idle rescans, because the placed model now sits in the Mac folder.
        connect(m_copies, &ModelCopies::busyChanged, this, [this](bool busy) {
            // After a placement the Mac folder holds other models.
            if (busy)
                rebuild();
            else
                rescan();
        });
    }
}

void SavedModelsList::setInputs(const Inputs &inputs)
{
    // The scan count of zero lets the very first call scan even when the inputs equal the
    // default-constructed ones.
    if (inputs == m_inputs && m_scanNumber > 0)
        return;
    m_inputs = inputs;
    rescan();
}

void SavedModelsList::rescan()
{
    // The number is raised before the early return too, so a scan still running from earlier
    // inputs is dropped when it finishes, even after this call has cleared the list.
    const quint64 number = ++m_scanNumber;
    // Without a person, or while a run goes, nothing is read: the list is emptied and rebuild
    // hides the card.
    if (!m_inputs.personName || (m_pipeline && m_pipeline->isRunning())) {
        m_scanning = false;
        m_models.clear();
        rebuild();
        return;
    }
    m_scanning = true;
    // The pool thread gets its own copy of the inputs, since m_inputs can be replaced on the main
    // thread while the scan runs.
    const Inputs inputs = m_inputs;
    auto *watcher = new QFutureWatcher<QList<SavedModel>>(this);
    connect(watcher, &QFutureWatcher<QList<SavedModel>>::finished, this, [this, watcher, number] {
        watcher->deleteLater();
        // A later scan has been asked for: its result counts, not this one.
        if (number != m_scanNumber)
            return;
        m_scanning = false;
        m_models = watcher->result();
        rebuild();
    });
    // phoneFolderModelNames also reads the disk, so it runs on the pool thread as well, not before
    // the run starts.
    watcher->setFuture(QtConcurrent::run([inputs] {
        return scanSavedModels(inputs.dataFolder, *inputs.personName, phoneFolderModelNames(inputs.phoneFolder));
    }));
}

void SavedModelsList::changeEvent(QEvent *event)
{
    CardFrame::changeEvent(event);
    // Colours are fixed into the labels when they are built, so a palette change needs the rows
    // built again.
    if (event->type() == QEvent::PaletteChange)
        rebuild();
}

void SavedModelsList::rebuild()
{
    clearLayout(m_stack);
    m_buttons.clear();
    const bool running = m_pipeline && m_pipeline->isRunning();
    // Hidden while running, without a person, or with no models; in those cases no rows are built
    // and m_buttons stays empty.
    setVisible(!running && m_inputs.personName && !m_models.isEmpty());
    if (isHidden())
        return;
    const QColor text = palette().color(QPalette::WindowText);
    const QColor secondary = secondaryColor(palette());
    auto *title = rowLayout(6);
    title->addWidget(symbolIcon(QStringLiteral("externaldrive"), text));
    title->addWidget(textLabel(SavedModelsTexts::title, TextStyle::headline, QFont::Bold, std::nullopt, TextFlow::line));
    title->addStretch(1);
    m_stack->addLayout(title);
    m_stack->addWidget(noteLabel(savedModelsIntro(*m_inputs.personName), TextStyle::callout, secondary));
    // While any copy is busy every row's button is disabled, not only the button of the row being
    // placed.
    const bool busy = m_copies && m_copies->isBusy();
    for (const SavedModel &model : m_models) {
        auto *row = rowLayout(12);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        lines->addWidget(textLabel(model.name, TextStyle::body, QFont::DemiBold, std::nullopt, TextFlow::elided));
        lines->addWidget(noteLabel(savedModelStatus(model), TextStyle::caption, secondary));
        row->addLayout(lines, 1);
        QPushButton *button = nullptr;
        switch (savedModelAction(model, m_inputs.targetFolder.has_value())) {
        case SavedModelAction::none:
            break;
        case SavedModelAction::place:
            button = styledButton(SavedModelsTexts::place, ButtonStyle::bordered);
            // The model is captured by value, so the click still has the row's data after m_models
            // is replaced.
            connect(button, &QPushButton::clicked, this, [this, model] { place(model); });
            break;
        case SavedModelAction::convert: {
            button = styledButton(SavedModelsTexts::convert, ButtonStyle::bordered);
            // The size is taken when the row is built, so a click converts with the size the scan
            // read from the model's config.
            const ModelSize size = *model.size;
            const QString name = model.name;
            connect(button, &QPushButton::clicked, this, [this, name, size] {
                if (m_actions.convertSavedModel)
                    m_actions.convertSavedModel(name, size);
            });
            break;
        }
        }
        if (button) {
            // The spinner goes only beside the row whose name matches the model handed to the
            // copier.
            if (busy && model.name == m_placing)
                row->addWidget(new Spinner(ControlSize::small));
            button->setEnabled(!busy);
            row->addWidget(button);
        }
        // A null is appended for a row without a button, so index i of rowButtons always matches
        // row i.
        m_buttons.append(button);
        m_stack->addLayout(row);
    }
    // A failed placement shows as a red line under the rows until the pipeline's save error
    // changes.
    if (m_pipeline && m_pipeline->saveError()) {
        const QColor red = Color::systemRed.resolved(this);
        m_stack->addWidget(styledSymbolLabel(QStringLiteral("xmark.octagon.fill"), red, *m_pipeline->saveError(),
                                             TextStyle::body, QFont::Normal, red));
    }
}

void SavedModelsList::place(const SavedModel &model)
{
    // A click does nothing without a copier or a target folder.
    if (!m_copies || !m_inputs.targetFolder)
        return;
    QPointer<PipelineRunner> pipeline = m_pipeline;
    const QString target = *m_inputs.targetFolder;
    // Set before start, so a rebuild caused by the copier turning busy finds the row that should
    // show the spinner.
    m_placing = model.name;
    m_copies->start([pipeline, model, target] { return placeSaved(pipeline, model.folder, model.name, target); });
}

} // namespace Halvora
