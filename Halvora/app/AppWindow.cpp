/*
 * Builds the app's main window, brings back its stored frame and keeps window and content sized to
 * the screen the window is on. The constructor builds the menus and then restores the frame.
 * restoreFrame picks a screen and hands it to followScreen, which sets the content's minimum from
 * that screen's free area and sets it again whenever that area changes. Once the window is shown,
 * showEvent follows the screen its handle reports, including after a move. closeEvent asks the
 * close guard first and only then stores the frame that restoreFrame reads on the next start.
 */
#include "AppWindow.h"

#include "platform/Settings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace Halvora {

void AppWindow::resetWindowFrameOnce(Settings &settings)
{
    // Version 2 or above means the reset has already run; a lower version drops the stored frame
    // once, and writing 2 stops it from repeating.
    if (settings.windowSizeVersion() > 1)
        return;
    settings.reset(Settings::Key::windowFrame);
    settings.setWindowSizeVersion(2);
}

AppWindow::AppWindow(Settings &settings, QWidget *parent)
    : QMainWindow(parent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Talvo Sprachmodelltraining"));
    setCentralWidget(new QWidget(this));
    buildMenus();
    restoreFrame();
}

void AppWindow::setContent(QWidget *content)
{
    content->setMinimumSize(m_contentMinimum);
    setCentralWidget(content);
}

void AppWindow::buildMenus()
{
    Settings *settings = &m_settings;

#ifndef Q_OS_MACOS
    // macOS puts Quit into every app's own menu; elsewhere the app brings it.
    QMenu *file = menuBar()->addMenu(QStringLiteral("Datei"));
    m_quit = file->addAction(QStringLiteral("Beenden"));
    m_quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(m_quit, &QAction::triggered, this, &QWidget::close);
#endif

    QMenu *view = menuBar()->addMenu(QStringLiteral("Darstellung"));
    m_advancedView = view->addAction(QStringLiteral("Fachansicht"));
    m_advancedView->setCheckable(true);
    m_advancedView->setChecked(settings->advancedView());
    connect(m_advancedView, &QAction::toggled, settings, &Settings::setAdvancedView);
    // The two connections keep the check mark and the setting in step both ways; the loop ends
    // because QAction emits toggled only when its state really changes.
    connect(settings, &Settings::advancedViewChanged, m_advancedView, &QAction::setChecked);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Hilfe"));
    m_previewGallery = help->addAction(QStringLiteral("Vorschau der Bildschirme"));
    // This command only switches the gallery on; settings is the context object, so the connection
    // ends with it.
    connect(m_previewGallery, &QAction::triggered, settings, [settings] { settings->setPreviewGallery(true); });
}

QRect AppWindow::fittedGeometry(QRect geometry, QMargins decoration, QRect available, QSize minimum)
{
    const QRect room = available.marginsRemoved(decoration);
    QRect fitted(geometry.topLeft(), geometry.size().boundedTo(room.size()).expandedTo(minimum));
    // Where it is larger than the room even so, its top-left corner stays in view.
    if (fitted.right() > room.right())
        fitted.moveRight(room.right());
    if (fitted.bottom() > room.bottom())
        fitted.moveBottom(room.bottom());
    // If minimum is taller than the room (say 900 in 860), moveBottom lifts the top above the room
    // and this puts it back at the room's top, so the overflow goes off the bottom.
    fitted.moveTopLeft(QPoint(std::max(fitted.left(), room.left()), std::max(fitted.top(), room.top())));
    return fitted;
}

QSize AppWindow::contentMinimum(QRect available, QMargins decoration, int menuBarHeight)
{
    // Example: 1280x720 free, a 40 title bar and a 24 menu bar leave 1280x656, so the minimum
    // becomes 700x656; on 1440x900 the full 700x760 stays.
    const QSize room = available.marginsRemoved(decoration).size() - QSize(0, menuBarHeight);
    return minimumContentSize.boundedTo(room);
}

void AppWindow::restoreFrame()
{
    const QByteArray frame = m_settings.windowFrame();
    // An empty frame skips restoreGeometry, and a restoreGeometry that rejects the stored bytes
    // counts as not restored.
    const bool restored = !frame.isEmpty() && restoreGeometry(frame);
    // A restored frame whose centre lies on no screen, for example after a display is removed,
    // falls back to the window's own screen.
    QScreen *screen = restored ? QGuiApplication::screenAt(geometry().center()) : nullptr;
    if (!screen)
        screen = this->screen();
    followScreen(screen);
    // A maximized or full-screen frame is left exactly as restored.
    if (isMaximized() || isFullScreen())
        return;
    const QRect available = screen->availableGeometry();
    QRect wanted = geometry();
    if (!restored) {
        wanted.setSize(defaultSize);
        wanted.moveCenter(available.center());
    }
    // minimumSizeHint is the floor, so a small screen can't shrink the window below what its
    // layout needs.
    setGeometry(fittedGeometry(wanted, assumedTitleBar, available, minimumSizeHint()));
}

void AppWindow::followScreen(QScreen *screen)
{
    if (!screen)
        return;
    // Drops the previous screen's watch so that only the current screen's changes refit the
    // content.
    disconnect(m_screenArea);
    m_screenArea = connect(screen, &QScreen::availableGeometryChanged, this, [this, screen] { fitMinimumTo(screen); });
    fitMinimumTo(screen);
}

void AppWindow::fitMinimumTo(const QScreen *screen)
{
    // A menu bar the system shows at the top of the screen takes no room in the window.
    const int menuBarHeight = menuBar()->isNativeMenuBar() ? 0 : menuBar()->sizeHint().height();
    m_contentMinimum = contentMinimum(screen->availableGeometry(), assumedTitleBar, menuBarHeight);
    // Kept in m_contentMinimum as well, so a page set later through setContent gets the same
    // floor.
    centralWidget()->setMinimumSize(m_contentMinimum);
}

void AppWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The window's own handle, there once it is shown, tells of a move to another screen.
    connect(windowHandle(), &QWindow::screenChanged, this, &AppWindow::followScreen, Qt::UniqueConnection);
    followScreen(windowHandle()->screen());
}

void AppWindow::closeEvent(QCloseEvent *event)
{
    // With no guard set, closing always goes ahead.
    if (m_mayClose && !m_mayClose()) {
        event->ignore();
        return;
    }
    // The frame is saved only for a close that goes through.
    m_settings.setWindowFrame(saveGeometry());
    QMainWindow::closeEvent(event);
}

} // namespace Halvora
