#pragma once

#include <QMainWindow>

#include <functional>

namespace Halvora {

class Settings;

// The app's one window: title, sizes, stored frame and the menu commands.
class AppWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{860, 1000};
    // The content's least size wherever the screen holds it.
    static constexpr QSize minimumContentSize{700, 760};
    // The system's title bar lies outside the window and is unknown until the window is
    // shown; this is as tall as the common ones.
    static constexpr QMargins assumedTitleBar{0, 40, 0, 0};

    // Forgets a stored window frame saved before the current size rules.
    static void resetWindowFrameOnce(Settings &settings);
    // Where a window of `geometry` (its inside, without the frame the system draws around it
    // by `decoration`) goes on a screen whose free area is `available`: unchanged where it
    // fits, otherwise shrunk as far as needed but not below `minimum`, and moved inside.
    static QRect fittedGeometry(QRect geometry, QMargins decoration, QRect available, QSize minimum);
    // The content's least size on a screen whose free area is `available`, with `decoration`
    // around the window and `menuBarHeight` above the content inside it: the full minimum
    // where the screen holds it, else what the screen leaves, so that the whole window, its
    // bottom bar too, stays on the screen.
    static QSize contentMinimum(QRect available, QMargins decoration, int menuBarHeight);

    // The menu shows and sets the view flags of `settings`, which outlives the window.
    explicit AppWindow(Settings &settings, QWidget *parent = nullptr);

    // The window's page; it keeps at least the minimum content size.
    void setContent(QWidget *content);

    // Asked before the window closes, by the frame or by "Beenden"; false keeps it open.
    // It answers at once: Qt lets a second close through while the first one still waits.
    void setCloseGuard(std::function<bool()> mayClose) { m_mayClose = std::move(mayClose); }

    QAction *advancedViewAction() const { return m_advancedView; }
    QAction *previewGalleryAction() const { return m_previewGallery; }
    // Closes the window and with it the app; absent where the system gives its own Quit.
    QAction *quitAction() const { return m_quit; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildMenus();
    void restoreFrame();
    // Gives the content the least size that `screen` holds, again when its free area changes.
    void followScreen(QScreen *screen);
    void fitMinimumTo(const QScreen *screen);

    Settings &m_settings;
    QAction *m_advancedView = nullptr;
    QAction *m_previewGallery = nullptr;
    QAction *m_quit = nullptr;
    std::function<bool()> m_mayClose;
    QSize m_contentMinimum = minimumContentSize;
    QMetaObject::Connection m_screenArea;
};

} // namespace Halvora
