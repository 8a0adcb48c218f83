/*
 * Builds the main window's content: a header, a scrolling page column and a footer of two bars,
 * one of which shows at a time. Signals ending in Changed from the model, setup, shared folder,
 * folder search and each requirement, folder scans, and every run change except a new log line all
 * go to scheduleRefresh. scheduleRefresh merges them into one queued refresh. refresh updates the
 * header, rebuilds the page only when its key changes, pushes current values into whichever page
 * exists, and updates the footer last. Startup tasks wait until the first frame after the first
 * show.
 */
#include "ContentView.h"

#include "app/ExpertPage.h"
#include "app/MainViewActions.h"
#include "app/MainViewModel.h"
#include "app/SimpleTrainingPage.h"
#include "mainwindow/ExpertHeader.h"
#include "mainwindow/FolderCardContent.h"
#include "mainwindow/PrerequisitesContent.h"
#include "sharedfolder/SharedFolderPaths.h"
#include "sharedfolder/views/AddProfileSheet.h"
#include "simplemode/PreviewGallery.h"
#include "simplemode/SetupFolderContent.h"
#include "simplemode/SetupFolderExtra.h"
#include "simplemode/SetupWizardContent.h"
#include "simplemode/SimpleSetupView.h"
#include "simplemode/SimpleStartFooter.h"
#include "theme/TalvoTheme.h"
#include "theme/SystemColors.h"
#include "widgets/FirstFrame.h"
#include "widgets/RoundedBox.h"
#include "widgets/LogView.h"
#include "widgets/OverlayScrollBar.h"
#include "widgets/StyledButton.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QMetaMethod>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace Halvora {

namespace {

using ContentRules::Footer;
using ContentRules::Page;

// The window's theme background, light or dark, behind the page and the bars.
class ThemeBackground : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Color::themeBackground.resolved(this));
    }
};

// A bar below the page on the window's background, with a hairline on its top edge.
class Bar : public ThemeBackground {
public:
    using ThemeBackground::ThemeBackground;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        ThemeBackground::paintEvent(event);
        QPainter painter(this);
        QColor line = palette().color(QPalette::WindowText);
        line.setAlphaF(0.15);
        // One pixel at the top in the text colour at 15 % opacity, which follows light and dark
        // palettes.
        painter.fillRect(QRect(0, 0, width(), 1), line);
    }
};

} // namespace

ContentView::ContentView(MainViewModel &model, MainViewActions &actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_actions(actions)
{
    setObjectName(QStringLiteral("content"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new ExpertHeader(m_model.setup(), m_model.sharedFolder(), this);
    layout->addWidget(m_header);

    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Over the page's right padding: the page column stays in line with the footer's.
    new OverlayScrollBar(m_scroll);
    auto *content = new ThemeBackground(m_scroll);
    content->setObjectName(QStringLiteral("pageContent"));
    m_pageStack = new QVBoxLayout(content);
    m_pageStack->setContentsMargins(pagePaddingH, pagePaddingV, pagePaddingH, pagePaddingV);
    m_pageStack->setSpacing(pageSpacing);
    // m_pageBottom is a marker below the page, with the stretch after it; scrollToPageBottom aims
    // at it. rebuildPage inserts each page at index 0, so the marker always stays below the page.
    m_pageBottom = new QWidget(content);
    m_pageBottom->setObjectName(QStringLiteral("pageBottom"));
    m_pageBottom->setFixedHeight(1);
    m_pageStack->addWidget(m_pageBottom);
    m_pageStack->addStretch(1);
    m_scroll->setWidget(content);
    layout->addWidget(m_scroll, 1);

    buildFooter();
    layout->addWidget(m_footer);

    m_actions.setDialogParent(this);
    connect(&m_actions, &MainViewActions::scrollToBottom, this, &ContentView::scrollToPageBottom);
    connect(&m_model, &MainViewModel::showAddProfileChanged, this, &ContentView::followAddProfile);
    watch(&m_model);
    watch(m_model.setup());
    watch(m_model.sharedFolder());
    // The models and the history are read at each look; a scan says the disk changed.
    connect(m_model.sharedFolder(), &SharedFolderManager::scanned, this, &ContentView::scheduleRefresh);
    // Every change of the run but a new log line (nothing shown here reads the log).
    connect(m_model.pipeline(), &PipelineRunner::changed, this, [this](PipelineState::Fields fields) {
        // The flags without the log bit: a change carrying only log is 0 and is skipped, while log
        // together with any other field still refreshes.
        if (fields & ~PipelineState::Fields(PipelineState::Field::log))
            scheduleRefresh();
    });
    // The wizard's folder page reads where the search found phone folders.
    watch(m_model.folderSearch());
    // The requirement list is read once here; each one is watched individually.
    for (Requirement *requirement : m_model.setup()->requirements())
        watch(requirement);
    // The first page and footer are built before the view is ever shown.
    refresh();
}

ContentView::~ContentView() = default;

void ContentView::watch(QObject *object)
{
    // Every change notification of the state may change what is shown.
    const QMetaMethod schedule = metaObject()->method(metaObject()->indexOfSlot("scheduleRefresh()"));
    const QMetaObject *meta = object->metaObject();
    // Starting at methodOffset skips inherited methods, so QObject's own objectNameChanged is not
    // watched.
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Any signal ending in Changed counts, whatever its arguments; the slot takes none, so
        // each of them can connect.
        if (method.methodType() != QMetaMethod::Signal || !method.name().endsWith("Changed"))
            continue;
        if (method.name() == "logChanged")
            continue; // every line of a run; nothing shown here reads the log
        connect(object, method, this, schedule);
    }
}

void ContentView::scheduleRefresh()
{
    // Any number of signals within one event-loop turn lead to a single refresh on the next turn.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // With this as the context, the pending call is dropped if the view is destroyed first.
    QTimer::singleShot(0, this, [this] {
        m_refreshPending = false;
        refresh();
    });
}

void ContentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // showEvent comes on every show; the flag makes the startup tasks run only once.
    if (m_started)
        return;
    m_started = true;
    // Its first steps and the checks' children would otherwise delay the first frame.
    afterFirstFrame(this, &m_actions, [actions = &m_actions] { actions->runStartupTasks(); });
}

void ContentView::scrollToPageBottom()
{
    m_scroll->ensureWidgetVisible(m_pageBottom, 0, 0);
    // After ensureWidgetVisible, setting the maximum also scrolls past the stretch below the
    // marker to the very end.
    m_scroll->verticalScrollBar()->setValue(m_scroll->verticalScrollBar()->maximum());
}

void ContentView::refresh()
{
    // Order matters: rebuildPage resets the page pointers first, so the steps below reach only the
    // current page, and the footer reads the facts last.
    m_header->setShowsTabs(m_actions.showsStepTabs());
    m_header->stepTabs()->refresh();
    rebuildPage();
    if (m_setupView)
        m_setupView->setValues(setupValues());
    refreshPageTexts();
    if (m_simplePage)
        m_simplePage->refresh();
    refreshFooter();
}

void ContentView::followAddProfile()
{
    if (!m_model.showAddProfile()) {
        if (m_addProfileSheet) {
            m_addProfileSheet->hide();
            m_addProfileSheet->deleteLater();
        }
        return;
    }
    // Only one sheet exists at a time; further requests while it is open do nothing.
    if (m_addProfileSheet)
        return;
    auto *sheet = new QDialog(this);
    sheet->setModal(true);
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(new AddProfileSheet(
        m_model.profileSearch(), m_actions.addProfileKnownFolders(),
        [this](const QString &folder) { m_actions.useProfileFolder(folder); },
        [this] { m_actions.chooseProfileFolderMyself(); }, [this] { m_actions.cancelAddProfile(); }, sheet));
    // Escape closes the sheet like its cancel button.
    connect(sheet, &QDialog::rejected, &m_actions, &MainViewActions::cancelAddProfile);
    m_addProfileSheet = sheet;
    // open shows the sheet window-modal and returns at once, so refreshing goes on meanwhile.
    sheet->open();
}

// --- Footer ---

void ContentView::buildFooter()
{
    m_footer = new QWidget(this);
    auto *stack = new QVBoxLayout(m_footer);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);

    // Both bars are built once here; refreshFooter only switches which one is visible.
    m_simpleFooter = new Bar(m_footer);
    auto *simple = new QVBoxLayout(m_simpleFooter);
    simple->setContentsMargins(28, 12, 28, 12);
    simple->setSpacing(8);
    // An empty plan gives "Training starten"; the button starts out disallowed until the first
    // refreshFooter sets the real state.
    m_simpleStartFooter = new SimpleStartFooter(ContentRules::startFooterTitle({}, m_model.runBoth()), StartAllowed::no,
                                                StartShown::yes, [this] { m_actions.startPlannedTraining(); });
    m_simpleStart = m_simpleStartFooter->startButton();
    m_simpleStart->setObjectName(QStringLiteral("simpleStart"));
    simple->addWidget(m_simpleStartFooter);
    stack->addWidget(m_simpleFooter);

    m_expertFooter = new Bar(m_footer);
    auto *expert = new QVBoxLayout(m_expertFooter);
    expert->setContentsMargins(28, 12, 28, 12);
    expert->setSpacing(8);
    // The buttons sit on a faint rounded box of the foreground's quaternary level.
    auto *controlsBox = new RoundedBox(
        10, [](const QWidget *widget) { return quaternaryLabelColor(widget->palette()); }, 0.35, m_expertFooter);
    controlsBox->setObjectName(QStringLiteral("runControls"));
    controlsBox->stack()->setContentsMargins(18, 12, 18, 12);
    auto *controls = new QHBoxLayout;
    controls->setSpacing(12);
    controlsBox->stack()->addLayout(controls);
    m_runControls = controlsBox;
    controls->addStretch(1);
    m_stop = styledButton(QStringLiteral("Training stoppen"), ButtonStyle::prominent, Color::systemRed.resolved(palette()));
    m_stop->setObjectName(QStringLiteral("stop"));
    setButtonSymbol(m_stop, QStringLiteral("stop.fill"));
    // Stop only asks for confirmation through the model flag; it does not stop the run directly.
    connect(m_stop, &QPushButton::clicked, this, [this] { m_model.setShowStopConfirmation(true); });
    controls->addWidget(m_stop);
    m_start = styledButton(ContentRules::startButtonLabel(false), ButtonStyle::prominent, Color::themeOrange());
    m_start->setObjectName(QStringLiteral("start"));
    setButtonSymbol(m_start, QStringLiteral("play.fill"));
    connect(m_start, &QPushButton::clicked, &m_actions, &MainViewActions::startTraining);
    controls->addWidget(m_start);
    expert->addWidget(m_runControls);
    auto *linkRow = new QHBoxLayout;
    m_simpleViewLink = styledButton(QStringLiteral("Einfache Ansicht"), ButtonStyle::link);
    connect(m_simpleViewLink, &QPushButton::clicked, this, [this] { m_model.setAdvancedView(false); });
    linkRow->addWidget(m_simpleViewLink);
    linkRow->addStretch(1);
    expert->addLayout(linkRow);
    stack->addWidget(m_expertFooter);
}

void ContentView::refreshFooter()
{
    // Only the visible bar gets updated below; a bar that becomes visible is filled in during this
    // same call.
    m_shownFooter = ContentRules::footer(m_actions.pageFacts(), m_actions.runFacts());
    m_simpleFooter->setVisible(m_shownFooter == Footer::simpleStart);
    m_expertFooter->setVisible(m_shownFooter == Footer::expert);

    const bool running = m_model.pipeline()->isRunning();
    const bool allowed = m_actions.startAllowed();
    if (m_shownFooter == Footer::simpleStart) {
        const bool showsStart =
            ContentRules::startFooterShowsStart(m_model.showPeoplePicker(), m_model.sharedFolder()->knownPeople().size());
        m_simpleStartFooter->setState(ContentRules::startFooterTitle(m_actions.sizePlan(), m_model.runBoth()),
                                      allowed ? StartAllowed::yes : StartAllowed::no,
                                      showsStart ? StartShown::yes : StartShown::no);
    }
    if (m_shownFooter == Footer::expert) {
        // The run controls stay hidden until setup is ready, while the link back to the simple
        // view remains.
        m_runControls->setVisible(m_model.setup()->allReady());
        m_stop->setVisible(running);
        // Once the run reports it was cancelled, Stop stays disabled while it winds down.
        m_stop->setEnabled(!m_model.pipeline()->wasCancelled());
        m_start->setText(ContentRules::startButtonLabel(running));
        m_start->setEnabled(allowed);
    }
}

// --- Page ---

void ContentView::rebuildPage()
{
    const Page page = m_actions.mainPage();
    // The wizard stays one view through its pages, so its details stay open.
    const bool setupPage = page == Page::setupPrepare || page == Page::setupFolder || page == Page::setupDone;
    // All wizard steps share the key "setup", so one SimpleSetupView lives through them and only
    // gets new values. Other pages are keyed by their enum number, with simple training split by
    // run state: "4" when idle and "4+running" while running, so starting or ending a run builds a
    // new simple page.
    QString key = setupPage ? QStringLiteral("setup") : QString::number(int(page));
    if (page == Page::simpleTraining)
        key += m_model.pipeline()->isRunning() ? QStringLiteral("+running") : QString();
    // With an unchanged key the existing widget stays, and only the shown page is recorded.
    if (key == m_pageKey && m_page) {
        m_shownPage = page;
        return;
    }
    m_pageKey = key;
    m_shownPage = page;
    // Every page pointer is cleared before the new page is built; only the one built below is set
    // again.
    m_liveTexts.clear();
    m_simplePage = nullptr;
    m_expertPage = nullptr;
    m_setupView = nullptr;
    if (m_page) {
        m_pageStack->removeWidget(m_page);
        // Deferred deletion leaves the old page alive until control returns to the event loop, so
        // a handler of that page that triggered this refresh does not lose its widget mid-call.
        m_page->deleteLater();
    }
    switch (page) {
    case Page::gallery:
        m_page = new PreviewGallery([this] { m_model.setPreviewGallery(false); });
        break;
    case Page::setupPrepare:
    case Page::setupFolder:
    case Page::setupDone:
        m_page = buildSetupPage();
        break;
    case Page::simpleTraining:
        m_page = buildSimpleTrainingPage();
        break;
    case Page::expert:
        m_expertPage = new ExpertPage(m_model, m_actions);
        m_page = m_expertPage;
        break;
    }
    m_page->setObjectName(QStringLiteral("page"));
    m_pageStack->insertWidget(0, m_page);
    // Shown now, not on the next turn, so what follows sees the new page.
    m_page->show();
}

void ContentView::refreshPageTexts()
{
    if (m_expertPage)
        m_expertPage->refresh();
    // An empty text hides its label instead of leaving a blank gap.
    for (const auto &[label, text] : m_liveTexts) {
        const QString value = text();
        label->setText(value);
        label->setVisible(!value.isEmpty());
    }
}

// --- Setup wizard ---

SimpleSetup::Values ContentView::setupValues() const
{
    using namespace SimpleSetup;
    SetupManager &setup = *m_model.setup();
    SharedFolderManager &folders = *m_model.sharedFolder();
    Values values;
    values.step = stepOfAssistant(m_actions.assistantStep());
    QList<RequirementStatus> statuses;
    for (const Requirement *requirement : setup.requirements()) {
        statuses.append(requirement->status());
        values.items.append({simpleRequirementTitle(requirement->title()), itemState(requirement->status())});
    }
    values.isChecking = isCheckingPrerequisites(m_model.showRequirementDetails(), setup.isRunning(), statuses);
    values.isInstalling = setup.isRunning();
    for (const SystemCheck &check : m_model.systemChecks())
        values.checks.append({check.title, check.detail, check.isOK});
    // The pending macOS update is offered only while setup is not ready.
    values.macOSUpdate = setup.allReady() ? std::nullopt : setup.pendingMacOSUpdate();

    const std::optional<QString> folder = folders.folderPath();
    values.folderPath = ContentRules::setupFolderPath(
        folder ? std::optional<QString>(SharedFolder::readablePath(*folder)) : std::nullopt,
        folders.currentFolderLooksShared());
    values.noFolderMode = folders.noFolderMode();
    values.folderSearch = m_model.folderSearch();
    // Points elsewhere only when the current folder is empty and the search found at least one
    // other folder.
    values.folderElsewhere = currentFolderIsEmpty(folder, folders.currentFolderHasPhoneData())
        && !m_model.folderSearch()->otherFolders(folder).isEmpty();
    values.folderNote = folders.correctionNote();
    for (const Collection &collection : folders.collections())
        values.people.append(setupPerson(collection, m_model.selectedCollection()));
    // The back link appears only on the folder step, and only when people are already known.
    if (values.step == Step::folder && !folders.knownPeople().isEmpty())
        values.backLabel = m_model.backToPeopleLabel();
    return values;
}

QWidget *ContentView::buildSetupPage()
{
    SimpleSetup::Actions actions;
    // The assistant becomes active only in the callback passed to startInstall, not when the
    // button is pressed.
    actions.onInstall = [this] { m_actions.startInstall([this] { m_model.setAssistantActive(true); }); };
    actions.onNoFolder = [this] {
        m_model.setAssistantActive(true);
        m_model.sharedFolder()->chooseNoFolder();
    };
    actions.onChooseFolder = [this] {
        m_model.setAssistantActive(true);
        m_actions.chooseMacFolder(NewFolder::offered);
    };
    actions.onRescan = [this] { m_model.sharedFolder()->refresh(); };
    actions.onSelectPerson = [this](const QString &key) { m_model.selectCollection(key); };
    actions.onFolderNext = [this] {
        const QList<Collection> &collections = m_model.sharedFolder()->collections();
        // Selecting the first collection when none is chosen satisfies the step's
        // hasSelectedEntry. With the folder confirmed, an active and unfinished assistant then
        // moves to step 2, the done page.
        if (!m_model.selectedCollection() && !collections.isEmpty())
            m_model.selectCollection(collections.first().key);
        // The person is chosen on this page; the people picker would only ask again.
        m_model.setShowPeoplePicker(false);
        m_model.setAssistantFolderConfirmed(true);
    };
    actions.onBack = [this] { m_actions.backToOtherProfile(); };
    // Marking the assistant done lets assistantStep reach 3, the training page.
    actions.onFinish = [this] { m_model.markAssistantDone(); };
    actions.onAdvanced = [this] { m_model.setAdvancedView(true); };

    SetupManager *setup = m_model.setup();
    auto log = [setup] {
        auto *view = new LogView;
        view->setFixedHeight(160);
        view->setText(setup->growingLog());
        // The view is the context object, so the update stops when the log view is deleted along
        // with its page.
        QObject::connect(setup, &SetupManager::logChanged, view, [view, setup] { view->setText(setup->growingLog()); });
        return view;
    };
    auto extra = [this] {
        SetupFolderExtra::Actions extraActions;
        extraActions.useFoundFolder = [this](const QString &folder) {
            m_model.setAssistantActive(true);
            m_actions.applyFolderChoice(folder, MainViewActions::EmptyFolderCheck::ask);
        };
        extraActions.chooseSelf = [this] {
            m_model.setAssistantActive(true);
            m_actions.chooseMacFolder(NewFolder::offered);
        };
        // Unlike chooseSelf, this choice does not make the assistant active.
        extraActions.chooseOther = [this] { m_actions.chooseMacFolder(NewFolder::offered); };
        return new SetupFolderExtra(m_model.sharedFolder(), m_model.folderSearch(), extraActions);
    };
    // The values are given once at construction; later refreshes pass new ones through setValues.
    m_setupView = new SimpleSetupView(setupValues(), std::move(actions), log, extra);
    connect(m_setupView, &SimpleSetupView::showDetailsChanged, &m_actions, &MainViewActions::followDetails);
    return m_setupView;
}

QWidget *ContentView::buildSimpleTrainingPage()
{
    auto *page = new SimpleTrainingPage(m_model, m_actions);
    // Kept so that refresh can update this page while it is the current page.
    m_simplePage = page;
    return page;
}

} // namespace Halvora
