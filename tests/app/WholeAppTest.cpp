// The whole app in a real window on a virtual X server, driven through its widgets as a
// person would: the setup wizard with the offline toolchain setup, the shared folder and
// the person, a base training with the stand-in torch, the result, the expert view, then
// Ctrl+Q and a restart with a second person in the folder, whose training Ctrl+Q stops and
// with it ends the app, a second close while the question is open changing nothing; last a
// Quit confirmed only after the run had ended by itself.
// The pictures it takes on the way are kept in $HALVORA_PICTURES.
#include "app/AppWindow.h"
#include "app/ContentView.h"
#include "app/HalvoraApp.h"
#include "app/MainViewModel.h"
#include "environment/SetupManager.h"
#include "pipeline/PipelineRunner.h"
#include "platform/Dialogs.h"
#include "platform/FileServices.h"
#include "platform/MacLocation.h"
#include "sharedfolder/SharedFolderManager.h"
#include "sharedfolder/views/FolderSearchButtons.h"
#include "simplemode/SimpleResultView.h"
#include "simplemode/SimpleRunningView.h"
#include "simplemode/SimpleSetupView.h"
#include "simplemode/SimpleSurface.h"

#include "SharedFolderFixture.h"
#include "TestSupport.h"
#include "WaitUntil.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

using namespace Halvora;
using HalvoraTest::Phone;
using HalvoraTest::SharedFolderFixture;
using HalvoraTest::waitUntil;

namespace {

// Every window a view opens of its own: a widget shown before it has a parent becomes a
// window for a moment, and Qt then drops the quit that the closing of the last window asked
// for. The app's window, its menus, dialogs, popovers and tooltips are no such windows.
class StrayWindows final : public QObject {
public:
    StrayWindows() { qApp->installEventFilter(this); }
    ~StrayWindows() override { qApp->removeEventFilter(this); }
    StrayWindows(const StrayWindows &) = delete;
    StrayWindows &operator=(const StrayWindows &) = delete;

    const QStringList &seen() const { return m_seen; }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() != QEvent::Show)
            return false;
        const auto *widget = qobject_cast<const QWidget *>(object);
        if (!widget || !widget->isWindow() || qobject_cast<const AppWindow *>(widget) || qobject_cast<const QDialog *>(widget))
            return false;
        const Qt::WindowType type = widget->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip)
            return false;
        QString what = QString::fromLatin1(widget->metaObject()->className());
        for (const QLabel *label : widget->findChildren<const QLabel *>())
            what += QStringLiteral(" „") + label->text() + QStringLiteral("“");
        m_seen.append(what);
        return false;
    }

private:
    QStringList m_seen;
};

// A person who leaves the stop question open until the run has ended by itself and then
// clicks "Training stoppen": the click crosses the run's end, and with it the question's
// own going. Nothing else is asked on the way.
class AnswerOnceTheRunEnded final : public Dialogs {
public:
    void watch(const PipelineRunner &pipeline) { m_pipeline = &pipeline; }
    const QList<Confirmation> &asked() const { return m_asked; }
    bool askedDuringARun() const { return m_askedDuringARun; }
    int withdrawals() const { return m_withdrawals; }

    std::optional<QString> chooseFolder(QWidget *, const FolderRequest &) override { return std::nullopt; }
    std::optional<QString> chooseFile(QWidget *, const QString &) override { return std::nullopt; }
    void alert(QWidget *, const AlertText &text) override { m_asked.append({text.title, text.detail, {}, {}, false}); }
    bool confirm(QWidget *, const Confirmation &question) override
    {
        m_asked.append(question);
        m_askedDuringARun = m_pipeline->isRunning();
        return waitUntil([this] { return !m_pipeline->isRunning(); }, 120000);
    }
    void withdraw(const Confirmation &) override { ++m_withdrawals; }

private:
    const PipelineRunner *m_pipeline = nullptr;
    QList<Confirmation> m_asked;
    bool m_askedDuringARun = false;
    int m_withdrawals = 0;
};

// The processes this one started that still live; one that has ended counts as gone.
QStringList livingChildren()
{
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    QStringList living;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid …", where the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1] == self && fields[0] != "Z")
            living.append(QString::fromUtf8(line.left(line.lastIndexOf(')') + 1)));
    }
    return living;
}

// Runs the app's event loop as its own main would, until the app ends it: its exit code,
// or none when it was still running after two minutes.
std::optional<int> runUntilTheAppEnds()
{
    QGuiApplication::setQuitOnLastWindowClosed(true);
    bool endless = false;
    QTimer guard;
    guard.setSingleShot(true);
    guard.callOnTimeout([&endless] {
        endless = true;
        QCoreApplication::exit(1);
    });
    guard.start(120000);
    const int exitCode = QCoreApplication::exec();
    QGuiApplication::setQuitOnLastWindowClosed(false);
    if (endless)
        return std::nullopt;
    return exitCode;
}

class WholeAppTest : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        // A fresh copy of the stand-in platform, as a new user on Linux finds it.
        const QString shipped = resourcePath(QStringLiteral("platform"));
        ASSERT_TRUE(Files::copyItem(shipped, path("root")));
        QDir(path("root/opt/homebrew/opt")).removeRecursively();
        for (const QString &name :
             QDir(path("root/opt/homebrew/bin")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (name != QLatin1String("brew"))
                QFile::remove(path("root/opt/homebrew/bin/") + name);
        }
        setStandInPlatformRoot(path("root"));
        QSettings().setValue(QStringLiteral("dataFolder.path"), path("data"));
        qputenv("HALVORA_STANDIN_DELAY", "0");
        qputenv("HF_HOME", path(QStringLiteral("huggingface")).toUtf8());

        // Ilse's phone has left one package in the shared folder.
        SharedFolderFixture talvo(path(QStringLiteral("Talvo")));
        talvo.addPhoneWithOnePackage(m_ilse, QDateTime(QDate(2026, 3, 1), QTime(10, 15), Qt::UTC));
        m_shared = talvo.root();

        // The window closes halfway; the test's own event loops go on.
        QGuiApplication::setQuitOnLastWindowClosed(false);
        m_pictures = qEnvironmentVariable("HALVORA_PICTURES", path(QStringLiteral("pictures")));
        QDir().mkpath(m_pictures);
    }

    void TearDown() override
    {
        setStandInPlatformRoot({});
        QSettings().remove(QStringLiteral("dataFolder.path"));
        for (const char *name : {"PYTHONPATH", "HALVORA_STANDIN_DELAY", "HF_HOME"})
            qunsetenv(name);
    }

    // The window as the screen shows it.
    void picture(HalvoraApp &app, const QString &name)
    {
        QTest::qWait(100);
        AppWindow &window = app.window();
        QPixmap shot = window.screen()->grabWindow(window.winId());
        if (shot.isNull())
            shot = window.grab();
        EXPECT_TRUE(shot.save(QDir(m_pictures).filePath(QStringLiteral("%1-%2.png").arg(++m_shots, 2, 10, QLatin1Char('0')).arg(name))));
    }

    static void click(QWidget *widget, const char *what)
    {
        SCOPED_TRACE(what);
        ASSERT_NE(widget, nullptr);
        ASSERT_TRUE(widget->isVisible());
        ASSERT_TRUE(widget->isEnabled());
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // A screen of that kind is on the page.
    template<typename Screen>
    static bool shown(const ContentView &view)
    {
        for (const Screen *screen : view.findChildren<Screen *>()) {
            if (screen->isVisible())
                return true;
        }
        return false;
    }

    // The card on the page whose title is `name`: a size on the start screen, a person in
    // the people picker (whose title is markup).
    static QWidget *card(const ContentView &view, const QString &name)
    {
        for (ClickableSurface *card : view.findChildren<ClickableSurface *>()) {
            for (const QLabel *label : card->findChildren<QLabel *>()) {
                if (card->isVisible() && QTextDocumentFragment::fromHtml(label->text()).toPlainText() == name)
                    return card;
            }
        }
        return nullptr;
    }

    // Starts a training for Bertold, the stand-in scripts slowed by `delay` seconds a step,
    // and waits for its training stage with the window active for the Quit keys.
    static void trainBertold(HalvoraApp &app, const char *delay)
    {
        qputenv("HALVORA_STANDIN_DELAY", delay);
        click(card(app.contentView(), QStringLiteral("Bertold")), "Bertold");
        QPushButton *start = app.contentView().simpleStartButton();
        ASSERT_TRUE(waitUntil([&] { return start->isVisible() && start->isEnabled(); }, 30000));
        click(start, "Training starten");
        ASSERT_TRUE(waitUntil([&] {
            return app.pipelineRunner().currentStage() == PipelineStage::train && app.pipelineRunner().currentProcess();
        }, 60000)) << app.pipelineRunner().log().toStdString();
        app.window().activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&app.window()));
    }

    static QPushButton *wizardButton(HalvoraApp &app, const QString &text)
    {
        SimpleSetupView *wizard = app.contentView().setupView();
        return wizard ? wizard->button(text) : nullptr;
    }

    const Phone m_ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
    QString m_shared;
    QString m_pictures;
    int m_shots = 0;
};

} // namespace

TEST_F(WholeAppTest, FromAFreshMacToAPlacedModel)
{
    const StrayWindows strayWindows;
    ScriptedDialogs dialogs;
    MainViewActions::Surroundings surroundings;
    surroundings.dialogs = &dialogs;
    auto first = std::make_unique<HalvoraApp>(nullptr, surroundings);
    HalvoraApp &app = *first;
    app.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    ContentView &view = app.contentView();
    using ContentRules::Page;

    // The first check finds the toolchain missing; the wizard offers to set it up.
    ASSERT_TRUE(waitUntil([&] { return wizardButton(app, QStringLiteral("Einrichten")) != nullptr; }, 60000));
    EXPECT_EQ(view.shownPage(), Page::setupPrepare);
    picture(app, QStringLiteral("prepare"));
    click(wizardButton(app, QStringLiteral("Einrichten")), "Einrichten");
    ASSERT_TRUE(waitUntil([&] { return app.setupManager().isRunning(); }, 10000));
    picture(app, QStringLiteral("installing"));
    ASSERT_TRUE(waitUntil([&] { return view.shownPage() == Page::setupFolder; }, 600000))
        << app.setupManager().log().toStdString();
    EXPECT_TRUE(app.setupManager().allReady());
    picture(app, QStringLiteral("folder"));

    // The folder panel answers with the shared folder; Ilse is found.
    auto *search = view.setupView()->findChild<FolderSearchButtons *>();
    ASSERT_NE(search, nullptr);
    dialogs.queueFolder(m_shared);
    click(search->chooseSelfButton(), "Ordner selbst wählen");
    ASSERT_TRUE(waitUntil([&] { return view.setupView() && view.setupView()->values().people.size() == 1; }, 30000));
    picture(app, QStringLiteral("person"));
    // A folder chosen by hand confirms the page by itself once its scan is in.
    if (view.shownPage() == Page::setupFolder && wizardButton(app, QStringLiteral("Weiter")))
        click(wizardButton(app, QStringLiteral("Weiter")), "Weiter");
    ASSERT_TRUE(waitUntil([&] { return view.shownPage() == Page::setupDone; }, 10000));
    picture(app, QStringLiteral("done"));
    click(wizardButton(app, QStringLiteral("Zum Training")), "Zum Training");
    ASSERT_TRUE(waitUntil([&] { return view.shownPage() == Page::simpleTraining; }, 10000));
    ASSERT_TRUE(waitUntil([&] { return view.simpleStartButton()->isVisible() && view.simpleStartButton()->isEnabled(); },
                          30000));
    picture(app, QStringLiteral("start"));

    // The training runs the shipped scripts with the stand-in torch.
    const QString packages = QCoreApplication::applicationDirPath() + QStringLiteral("/resources/python/packages/");
    qputenv("PYTHONPATH", (packages + QStringLiteral("torch:") + packages + QStringLiteral("peft:") + packages
                           + QStringLiteral("whisperkit"))
                              .toUtf8());
    const QString model = app.mainViewModel().modelName();
    EXPECT_EQ(model, QStringLiteral("Ilse-V1"));
    // The recommendation is turbo on this machine; a base training is asked for.
    click(card(view, QStringLiteral("Base")), "Base");
    ASSERT_TRUE(waitUntil([&] { return app.mainViewModel().modelSize() == ModelSize::base; }, 5000));
    click(view.simpleStartButton(), "Training starten");
    ASSERT_TRUE(waitUntil([&] { return app.pipelineRunner().isRunning(); }, 10000));
    ASSERT_TRUE(waitUntil([&] { return app.pipelineRunner().currentStage().has_value(); }, 60000));
    ASSERT_TRUE(waitUntil([&] { return shown<SimpleRunningView>(view); }, 10000));
    picture(app, QStringLiteral("running"));
    ASSERT_TRUE(waitUntil([&] { return !app.pipelineRunner().isRunning(); }, 900000));
    QTest::qWait(200);
    ASSERT_EQ(app.pipelineRunner().errorMessage(), std::nullopt) << app.pipelineRunner().log().toStdString();
    EXPECT_EQ(view.shownPage(), Page::simpleTraining);
    ASSERT_TRUE(waitUntil([&] { return shown<SimpleResultView>(view); }, 10000));
    EXPECT_EQ(view.findChild<SimpleResultView *>()->inputs().content.modelName, model);
    picture(app, QStringLiteral("result"));

    // The model lies in Ilse's folder for the phone.
    const QString placed = m_shared + QStringLiteral("/WhisperModelle/Ilse/") + model;
    EXPECT_TRUE(QFileInfo(placed).isDir()) << app.pipelineRunner().log().toStdString();
    // What the run imported reaches the screens without a restart.
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<Collection> ilse = app.mainViewModel().selectedCollectionEntry();
        return ilse && ilse->sampleCount > 0;
    }, 10000));
    // So does the placed model, as the start screen's current model.
    EXPECT_TRUE(waitUntil([&] {
        const std::optional<SimpleStart::CurrentModel> current = app.mainViewModel().currentModelInfo();
        return current && current->name == model;
    }, 10000));

    // The expert view shows the same run.
    QAction *expert = nullptr;
    for (QAction *action : app.window().menuBar()->findChildren<QAction *>())
        expert = action->text() == QStringLiteral("Fachansicht") ? action : expert;
    ASSERT_NE(expert, nullptr);
    expert->trigger();
    ASSERT_TRUE(waitUntil([&] { return view.shownPage() == Page::expert; }, 10000));
    picture(app, QStringLiteral("expert"));
    EXPECT_EQ(app.pipelineRunner().finishedModelName(), model);
    expert->trigger();
    ASSERT_TRUE(waitUntil([&] { return view.shownPage() == Page::simpleTraining; }, 10000));

    // Bertold's phone leaves a package too; Ctrl+Q ends the app.
    SharedFolderFixture talvo(m_shared);
    const Phone bertold{QStringLiteral("Bertold"), QStringLiteral("CD34")};
    talvo.addDeviceFile(bertold);
    talvo.addDeviceItem(bertold);
    talvo.addPackage(bertold, QDateTime(QDate(2026, 3, 2), QTime(9, 0), Qt::UTC));
    app.window().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&app.window()));
    QTest::keyClick(&app.window(), Qt::Key_Q, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return !app.window().isVisible(); }, 5000));
    first.reset();

    // The restart: the folder is remembered, and the wizard's folder and closing pages
    // never show; the training page opens for the first person.
    auto second = std::make_unique<HalvoraApp>(nullptr, surroundings);
    HalvoraApp &again = *second;
    again.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&again.window()));
    QList<Page> seen;
    ASSERT_TRUE(waitUntil([&] {
        const Page page = again.contentView().shownPage();
        if (seen.isEmpty() || seen.last() != page)
            seen.append(page);
        return page == Page::simpleTraining;
    }, 60000));
    EXPECT_FALSE(seen.contains(Page::setupFolder));
    EXPECT_FALSE(seen.contains(Page::setupDone));
    const QList<Collection> people = again.sharedFolderManager().collections();
    ASSERT_EQ(people.size(), 2);
    EXPECT_EQ(again.mainViewModel().selectedCollection(), people.first().key);
    picture(again, QStringLiteral("restart"));

    // A slower training, stopped by Ctrl+Q and "Training stoppen": the app's event loop ends
    // once the stopped run has ended, as it would for the app's own main. While the question
    // is open, the window's ✕ and Ctrl+Q close it again: they change nothing.
    ASSERT_NO_FATAL_FAILURE(trainBertold(again, "0.5"));
    const qsizetype askedBefore = dialogs.confirmations().size();
    bool stayedOn = false;
    dialogs.duringNextQuestion([&again, &stayedOn] {
        // The close the window system delivers for the frame's ✕ and for Alt+F4.
        QCloseEvent frameClose;
        QCoreApplication::sendEvent(again.window().windowHandle(), &frameClose);
        QTest::keyClick(&again.window(), Qt::Key_Q, Qt::ControlModifier);
        QTest::qWait(300);
        stayedOn = again.window().isVisible() && again.pipelineRunner().isRunning()
            && !again.pipelineRunner().wasCancelled();
    });
    dialogs.queueConfirmation(true);
    QTimer::singleShot(0, &again.window(), [&again] { QTest::keyClick(&again.window(), Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(runUntilTheAppEnds(), 0) << "the app stayed after its window had closed";
    EXPECT_TRUE(stayedOn) << "a close while the question was open ended the window or the run";
    EXPECT_EQ(dialogs.confirmations().size(), askedBefore + 1);
    EXPECT_FALSE(again.window().isVisible());
    EXPECT_FALSE(again.pipelineRunner().isRunning());
    EXPECT_TRUE(again.pipelineRunner().wasCancelled());
    EXPECT_TRUE(again.pipelineRunner().log().trimmed().endsWith(QStringLiteral("Training abgebrochen.")))
        << again.pipelineRunner().log().toStdString();
    EXPECT_EQ(strayWindows.seen(), QStringList());
    ASSERT_FALSE(dialogs.confirmations().isEmpty());
    EXPECT_EQ(dialogs.confirmations().last().confirmButton, QStringLiteral("Training stoppen"));
    second.reset();

    // Once more, and the stop question stays open while the run ends by itself. The
    // "Training stoppen" that crosses that end still ends the app, with no child left.
    AnswerOnceTheRunEnded lateAnswer;
    MainViewActions::Surroundings late = surroundings;
    late.dialogs = &lateAnswer;
    HalvoraApp third(nullptr, late);
    lateAnswer.watch(third.pipelineRunner());
    third.start();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&third.window()));
    ASSERT_TRUE(waitUntil([&] { return third.contentView().shownPage() == Page::simpleTraining; }, 60000));
    ASSERT_NO_FATAL_FAILURE(trainBertold(third, "0.05"));
    QTimer::singleShot(0, &third.window(), [&third] { QTest::keyClick(&third.window(), Qt::Key_Q, Qt::ControlModifier); });
    EXPECT_EQ(runUntilTheAppEnds(), 0) << "a confirmed Quit was lost";
    EXPECT_FALSE(third.window().isVisible());
    ASSERT_EQ(lateAnswer.asked().size(), 1);
    EXPECT_EQ(lateAnswer.asked().first().title, QStringLiteral("Training wirklich stoppen?"));
    EXPECT_TRUE(lateAnswer.askedDuringARun());
    EXPECT_EQ(lateAnswer.withdrawals(), 1);
    EXPECT_FALSE(third.pipelineRunner().isRunning());
    EXPECT_FALSE(third.pipelineRunner().wasCancelled());
    EXPECT_EQ(third.pipelineRunner().errorMessage(), std::nullopt) << third.pipelineRunner().log().toStdString();
    EXPECT_TRUE(waitUntil([] { return livingChildren().isEmpty(); }, 5000)) << livingChildren().join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(strayWindows.seen(), QStringList());
}
