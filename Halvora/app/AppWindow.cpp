#include "AppWindow.h"

#include "platform/Settings.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeySequence>
#include <QMenuBar>
#include <QScreen>

#include <algorithm>

namespace Halvora {

void AppWindow::resetWindowFrameOnce(Settings &settings)
{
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
    auto *content = new QWidget(this);
    content->setMinimumSize(minimumContentSize);
    setCentralWidget(content);
    buildMenus();
    restoreFrame();
}

void AppWindow::setContent(QWidget *content)
{
    content->setMinimumSize(minimumContentSize);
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
    connect(settings, &Settings::advancedViewChanged, m_advancedView, &QAction::setChecked);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Hilfe"));
    m_previewGallery = help->addAction(QStringLiteral("Vorschau der Bildschirme"));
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
    fitted.moveTopLeft(QPoint(std::max(fitted.left(), room.left()), std::max(fitted.top(), room.top())));
    return fitted;
}

void AppWindow::restoreFrame()
{
    const QByteArray frame = m_settings.windowFrame();
    const bool restored = !frame.isEmpty() && restoreGeometry(frame);
    if (isMaximized() || isFullScreen())
        return;
    QScreen *screen = restored ? QGuiApplication::screenAt(geometry().center()) : nullptr;
    if (!screen)
        screen = this->screen();
    const QRect available = screen->availableGeometry();
    QRect wanted = geometry();
    if (!restored) {
        wanted.setSize(defaultSize);
        wanted.moveCenter(available.center());
    }
    // The system's title bar lies outside the window and is unknown until the window is
    // shown; this is as tall as the common ones.
    const QMargins titleBar(0, 40, 0, 0);
    setGeometry(fittedGeometry(wanted, titleBar, available, minimumSizeHint()));
}

void AppWindow::closeEvent(QCloseEvent *event)
{
    if (m_mayClose && !m_mayClose()) {
        event->ignore();
        return;
    }
    m_settings.setWindowFrame(saveGeometry());
    QMainWindow::closeEvent(event);
}

} // namespace Halvora
