/*
 * Keeps one page widget in step with the model's pipeline. `refresh` decides between the running
 * view and the main area, and clears the old content when that choice flips. Otherwise it routes
 * the model's facts to a screen. A screen is built once, by `buildScreen`, when it comes into
 * view. Later refreshes only push new inputs into it through `refreshScreen`, and skip the push
 * when the inputs would show the same. The QPointer fields go null when their widget is destroyed,
 * which is what the guards in `refreshScreen` test. `followStartScreen` keeps a snapshot of the
 * start screen's choices in `m_watched`; any other screen or the running view drops it.
 */
#include "SimpleTrainingPage.h"

#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "app/SimpleInputs.h"
#include "environment/NetworkMonitor.h"
#include "platform/Dialogs.h"
#include "sharedfolder/views/FolderNoticesView.h"
#include "simplemode/PeoplePickerView.h"
#include "mainwindow/HardWordsList.h"
#include "mainwindow/ResultPlacementBlock.h"
#include "simplemode/SimpleErrorView.h"
#include "simplemode/RunsLabel.h"
#include "simplemode/SimpleResultView.h"
#include "simplemode/SimpleStartView.h"
#include "simplemode/SimpleRunningView.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/LogView.h"
#include "widgets/TextStyle.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace Halvora {

using SimpleArea::Screen;

namespace {

// A hairline along the inside of the log's edge, drawn over it.
class LogOutline : public QWidget {
public:
    // Spans the whole of `over` and becomes its child, so it paints over the log. Its size is kept
    // in step afterwards through the event filter it installs on `over`.
    explicit LogOutline(QWidget *over)
        : QWidget(over)
    {
        // Clicks, scrolling and selection pass through to the log underneath; the outline only
        // paints.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        over->installEventFilter(this);
        setGeometry(over->rect());
        // The log was added to the frame before the outline was created, and raising keeps the
        // outline stacked on top of it.
        raise();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // On each resize of the parent, the outline takes the new rect and raises itself again, so
        // it stays above any child added to the frame since.
        if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            raise();
        }
        // Returning false lets the parent handle every event itself, the resize included.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor line = separatorColor(palette());
        // The outline uses 90% of the palette separator's own opacity.
        line.setAlphaF(line.alphaF() * 0.9);
        painter.setPen(QPen(line, 1.5));
        painter.setBrush(Qt::NoBrush);
        // A 1.5 px pen is centred on the path, so insetting the rect by half of it (0.75) keeps
        // the whole stroke inside the widget. The corner radius is 10 on both axes.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 10, 10);
    }
};

} // namespace

// The layout is created with the page as its parent, so it becomes the page's layout. Running and
// area content are stacked in it with 16 px spacing.
SimpleTrainingPage::SimpleTrainingPage(MainViewModel &model, MainViewActions &actions, QWidget *parent)
    : QWidget(parent), m_model(model), m_actions(actions), m_stack(new QVBoxLayout(this))
{
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(16);
    // Whether the Mac is online again changes the error screen's help.
    connect(&m_model.pipeline()->networkMonitor(), &NetworkMonitor::isOnlineChanged, this, &SimpleTrainingPage::refresh);
    // `m_running` starts false and `m_area` null, so this first refresh always builds content,
    // whatever the pipeline's state.
    refresh();
}

std::optional<Screen> SimpleTrainingPage::shownScreen() const
{
    // While a run goes, no screen is reported, and none is reported before an area exists either.
    if (m_running || !m_area)
        return std::nullopt;
    return m_area->shownScreen();
}

void SimpleTrainingPage::refresh()
{
    const bool running = m_model.pipeline()->isRunning();
    // Rebuild when the run state flipped, when idle with no area (the first call), or when running
    // while an area still exists. Example: on the first call with the pipeline idle, `running`
    // equals `m_running` (both false) but `m_area` is null, so the area is built.
    if (running != m_running || (!running && !m_area) || (running && m_area)) {
        clearLayout(m_stack);
        m_area = nullptr;
        m_runningView = nullptr;
        // Dropping the snapshot makes the next start screen treat its first refresh as coming into
        // view.
        m_watched.reset();
        m_running = running;
        if (running) {
            // The running view gets its log frame from `runningLog`, and the page's details toggle
            // is forwarded to the actions.
            m_runningView = new SimpleRunningView(SimpleInputs::runningInputs(m_model), runningLog());
            connect(m_runningView, &SimpleRunningView::showDetailsChanged, &m_actions,
                    &MainViewActions::followDetails);
            m_stack->addWidget(m_runningView);
        } else {
            // The folder notices view goes into the main area. Its callback and dialogs come from
            // the actions.
            auto *notices = new FolderNoticesView(m_model.sharedFolder(), [this] { m_actions.followMovedFolder(); });
            notices->setDialogs(&m_actions.dialogs());
            m_area = new SimpleMainArea(notices);
            m_stack->addWidget(m_area);
        }
    }
    // Each refresh during a run hands the running view fresh inputs, including right after it was
    // built.
    if (running && m_runningView)
        m_runningView->setInputs(SimpleInputs::runningInputs(m_model));
    // With the running view shown there is no screen to route.
    if (!m_area)
        return;
    // The cancelled flag is set on the area on every refresh, before the screen is chosen.
    m_area->setCancelled(m_model.pipeline()->wasCancelled());
    const Screen screen = SimpleArea::route(SimpleInputs::routeFacts(m_model));
    // True whenever the routed screen differs from the one shown, as on the first pass after a
    // rebuild.
    const bool cameIntoView = m_area->shownScreen() != screen;
    if (cameIntoView)
        m_area->showScreen(screen, buildScreen(screen));
    else
        refreshScreen(screen);
    // Only the start screen keeps a snapshot. Leaving it for any other screen drops the snapshot,
    // so a return starts from fresh values.
    if (screen == Screen::start)
        followStartScreen(cameIntoView);
    else
        m_watched.reset();
}

// Builds a frame of fixed height `runningLogHeight` (220) holding the log view and its outline.
// The log is filled with the pipeline's text so far.
QWidget *SimpleTrainingPage::runningLog()
{
    auto *frame = new QWidget;
    frame->setFixedHeight(runningLogHeight);
    auto *stack = new QVBoxLayout(frame);
    stack->setContentsMargins(0, 0, 0, 0);
    auto *log = new LogView;
    log->setText(m_model.pipeline()->growingLog());
    // The log is not among the changes the page refreshes on: it grows by the line.
    connect(m_model.pipeline(), &PipelineRunner::changed, log,
            [log, pipeline = m_model.pipeline()](PipelineState::Fields fields) {
                // Only changes that include the log field replace the text. The connection's
                // context is `log`, so it ends when the log widget is destroyed.
                if (fields.testFlag(PipelineState::Field::log))
                    log->setText(pipeline->growingLog());
            });
    stack->addWidget(log);
    // The outline is parented to the frame and lives and dies with it.
    new LogOutline(frame);
    return frame;
}

// Each case keeps the new view in its QPointer field, so `refreshScreen` can update it while it
// exists.
QWidget *SimpleTrainingPage::buildScreen(Screen screen)
{
    switch (screen) {
    case Screen::start:
        m_start = new SimpleStartView(SimpleInputs::startInputs(m_model, m_actions));
        return m_start;
    case Screen::picker:
        m_picker = new PeoplePickerView(
            m_model.peopleEntries(), [this](const QString &id) { m_model.selectPerson(id); },
            [this] { m_model.openAddProfile(); },
            [this](const QString &id) { SimpleInputs::removeKnownPerson(*m_model.sharedFolder(), id); },
            m_actions.dialogs());
        return m_picker;
    case Screen::error:
        m_error = new SimpleErrorView(errorInputs());
        return m_error;
    case Screen::result: {
        // A run without a finished model name gives an empty name here.
        const QString name = m_model.pipeline()->finishedModelName().value_or(QString());
        const SimpleResult::Sources sources = SimpleInputs::resultSources(m_model, name);
        SimpleResultInputs inputs{SimpleResult::content(sources), [this] { m_model.dismissResult(); },
                                  [this] { mailSupport(); }};
        // The placement block and the practice list are built first and handed to the result view,
        // which shows them.
        m_placement = placementBlock();
        m_placement->setInputs({sources.folderName, name, sources.backupExists});
        // The list asks for the trained model folder through the callback each time, instead of
        // receiving it once.
        m_practice = new HardWordsList(m_model.pipeline(), [this] { return m_model.trainedModelFolder(); });
        m_result = new SimpleResultView(std::move(inputs), m_placement, m_practice);
        return m_result;
    }
    }
    // Reached only for a screen value outside the cases above, and gives no widget.
    return nullptr;
}

// Each branch acts only if the routed screen's view still exists. Otherwise nothing is updated.
void SimpleTrainingPage::refreshScreen(Screen screen)
{
    if (screen == Screen::start && m_start) {
        SimpleStartInputs inputs = SimpleInputs::startInputs(m_model, m_actions);
        // The inputs are set only when they would show something different, so an unchanged start
        // view is left as it is.
        if (!inputs.showsSameAs(m_start->inputs()))
            m_start->setInputs(std::move(inputs));
    } else if (screen == Screen::picker && m_picker) {
        // The picker gets the current entries on every refresh.
        m_picker->setEntries(m_model.peopleEntries());
    } else if (screen == Screen::result && m_result) {
        const QString name = m_model.pipeline()->finishedModelName().value_or(QString());
        const SimpleResult::Sources sources = SimpleInputs::resultSources(m_model, name);
        SimpleResult::Content content = SimpleResult::content(sources);
        // The placement block and the practice list are refreshed every time. Only the result
        // content is compared before it is set.
        if (m_placement)
            m_placement->setInputs({sources.folderName, name, sources.backupExists});
        if (m_practice)
            m_practice->refresh();
        // When the content changed, it is set together with fresh dismiss and support callbacks.
        if (content != m_result->inputs().content)
            m_result->setInputs({std::move(content), [this] { m_model.dismissResult(); }, [this] { mailSupport(); }});
    } else if (screen == Screen::error && m_error) {
        SimpleErrorInputs inputs = errorInputs();
        if (!inputs.showsSameAs(m_error->inputs()))
            m_error->setInputs(std::move(inputs));
    }
}

ResultPlacementBlock *SimpleTrainingPage::placementBlock()
{
    // The block reaches the model and the actions only through these callbacks, which capture the
    // page.
    ResultPlacementBlock::Actions actions;
    actions.trainedModelFolder = [this] { return m_model.trainedModelFolder(); };
    actions.saveElsewhere = [this] { m_model.openPicker(MainViewModel::PickerKind::exportDestination); };
    actions.revealInFileManager = [this](const QString &folder) { m_actions.revealModel(folder); };
    return new ResultPlacementBlock(m_model.pipeline(), m_model.modelCopies(), &m_model.pipeline()->networkMonitor(),
                                    actions);
}

SimpleErrorInputs SimpleTrainingPage::errorInputs()
{
    using SimpleError::Action;
    // The facts include the Mac's memory, which the error content uses to pick its actions and
    // smaller size.
    const SimpleError::Facts facts = SimpleInputs::errorFacts(m_model, m_actions.macMemoryGiB());
    const SimpleError::Content content = SimpleError::content(facts);
    // The failed run's model and size as they are now, for the conversion.
    const QString failedModel = facts.lastModelName.value_or(QString());
    const ModelSize failedSize = facts.failedSize;
    // Maps each action kind to a callback. `none` gives an empty function, which is how a button
    // without an action is expressed.
    const auto action = [this, content, failedModel, failedSize](Action kind) -> std::function<void()> {
        switch (kind) {
        case Action::none:
            return {};
        case Action::convertAgain:
            // The model name and size are copies taken when the inputs were built. A later refresh
            // builds new inputs with the values current then.
            return [this, failedModel, failedSize] { m_actions.convertSavedModel(failedModel, failedSize); };
        case Action::trainAgain:
            return [this] { m_actions.startTraining(); };
        case Action::retryPlanned:
            return [this] { m_actions.startPlannedTraining(); };
        case Action::trainSmaller:
            // When the content names no smaller size, `base` is used.
            return [this, size = content.smallerSize.value_or(ModelSize::base)] { trainSmallerSize(size); };
        case Action::leave:
            return [this] { leaveErrorScreen(); };
        }
        return {};
    };
    SimpleErrorInputs inputs;
    inputs.subtitle = content.subtitle;
    inputs.whatHappened = content.whatHappened;
    inputs.aboutModel = content.aboutModel;
    inputs.help = content.help;
    inputs.mainTitle = content.mainTitle;
    // Both buttons go through the same mapping, so either one can carry any action kind.
    inputs.onMain = action(content.main);
    inputs.secondTitle = content.secondTitle;
    inputs.onSecond = action(content.second);
    inputs.onSupport = [this] { mailSupport(); };
    inputs.onBack = [this] { leaveErrorScreen(); };
    return inputs;
}

void SimpleTrainingPage::leaveErrorScreen()
{
    m_model.pipeline()->dismissError();
}

void SimpleTrainingPage::trainSmallerSize(ModelSize size)
{
    // No training source: `startTraining` is still called so it can explain the refusal, and the
    // error screen is not dismissed.
    if (!m_actions.currentTrainingSource()) {
        m_actions.startTraining(); // refuses and says why; the error stays
        return;
    }
    // The error is dismissed and the size is set before the run starts, so the new run uses the
    // chosen size.
    leaveErrorScreen();
    m_model.setModelSize(size);
    m_actions.startTraining();
}

void SimpleTrainingPage::mailSupport()
{
    m_actions.sendErrorReport();
}

// Compares the start screen's choices with the last snapshot. A changed size is saved. A change of
// collection, phone memory or phone model rechecks whether the size is still possible.
void SimpleTrainingPage::followStartScreen(bool cameIntoView)
{
    const double macMemory = m_actions.macMemoryGiB();
    const MainViewModel::SelectedPhones phones = m_model.selectedPhones();
    const Watched now{m_model.modelSize(), m_model.selectedCollection(), phones.memoryGB, phones.model};
    // A replacement changes the size, which the next refresh stores like any choice.
    if (cameIntoView || !m_watched) {
        m_watched = now;
        SimpleInputs::replaceImpossibleSize(m_model, macMemory);
    } else {
        const Watched before = *m_watched;
        m_watched = now;
        // Example: between two refreshes the user switches `base` to `small`, so `small` is saved.
        // If only the phone's memory changes, say from 6 to 4, the size is checked again and
        // nothing is saved.
        if (now.size != before.size)
            saveCurrentModelSize(m_model.settings(), now.size);
        if (now.collection != before.collection || now.phoneMemory != before.phoneMemory ||
            now.phoneModel != before.phoneModel)
            SimpleInputs::replaceImpossibleSize(m_model, macMemory);
    }
}

} // namespace Halvora
