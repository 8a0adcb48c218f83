#pragma once

#include <QMainWindow>

namespace Halvora {

class Settings;

// The app's one window: title, sizes, stored frame and the two menu commands.
class AppWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{860, 1000};
    static constexpr QSize minimumContentSize{700, 760};

    // Forgets a stored window frame saved before the current size rules.
    static void resetWindowFrameOnce(Settings &settings);

    // The menu shows and sets the view flags of `settings`, which outlives the window.
    explicit AppWindow(Settings &settings, QWidget *parent = nullptr);

    // The window's page; it keeps at least the minimum content size.
    void setContent(QWidget *content);

    QAction *advancedViewAction() const { return m_advancedView; }
    QAction *previewGalleryAction() const { return m_previewGallery; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void restoreFrame();

    Settings &m_settings;
    QAction *m_advancedView = nullptr;
    QAction *m_previewGallery = nullptr;
};

} // namespace Halvora
