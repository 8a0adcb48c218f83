#pragma once

#include <QMainWindow>

class QSettings;

namespace Halvora {

// The app's one window: title, sizes, stored frame and the two menu commands.
class HalvoraApp : public QMainWindow {
    Q_OBJECT

public:
    static constexpr QSize defaultSize{860, 1000};
    static constexpr QSize minimumContentSize{700, 760};

    // Prepares the settings store once per start; call before the window exists.
    static void prepareSettings();
    // Forgets a stored window frame saved before the current size rules.
    static void resetWindowFrameOnce(QSettings &settings);

    explicit HalvoraApp(QWidget *parent = nullptr);

    QAction *advancedViewAction() const { return m_advancedView; }
    QAction *previewGalleryAction() const { return m_previewGallery; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void restoreFrame();

    QAction *m_advancedView = nullptr;
    QAction *m_previewGallery = nullptr;
};

} // namespace Halvora
