#include "HalvoraApp.h"

#include "UiSettings.h"
#include "environment/DataFolder.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QSettings>

namespace Halvora {

namespace {

const auto kWindowSizeVersion = QStringLiteral("ui.windowSizeVersion");
const auto kWindowFrame = QStringLiteral("NSWindow Frame main");

} // namespace

void HalvoraApp::prepareSettings()
{
    migrateLegacySettings();
    QSettings settings;
    resetWindowFrameOnce(settings);
}

void HalvoraApp::resetWindowFrameOnce(QSettings &settings)
{
    if (settings.value(kWindowSizeVersion, 0).toInt() > 1)
        return;
    settings.remove(kWindowFrame);
    settings.setValue(kWindowSizeVersion, 2);
}

HalvoraApp::HalvoraApp(QWidget *parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(QStringLiteral("Talvo Sprachmodelltraining"));
    auto *content = new QWidget(this);
    content->setMinimumSize(minimumContentSize);
    setCentralWidget(content);
    buildMenus();
    restoreFrame();
}

void HalvoraApp::buildMenus()
{
    UiSettings &ui = UiSettings::shared();

    QMenu *view = menuBar()->addMenu(QStringLiteral("Darstellung"));
    m_advancedView = view->addAction(QStringLiteral("Fachansicht"));
    m_advancedView->setCheckable(true);
    m_advancedView->setChecked(ui.advancedView());
    connect(m_advancedView, &QAction::toggled, &ui, &UiSettings::setAdvancedView);
    connect(&ui, &UiSettings::advancedViewChanged, m_advancedView, &QAction::setChecked);

    QMenu *help = menuBar()->addMenu(QStringLiteral("Hilfe"));
    m_previewGallery = help->addAction(QStringLiteral("Vorschau der Bildschirme"));
    connect(m_previewGallery, &QAction::triggered, &ui, [&ui] { ui.setPreviewGallery(true); });
}

void HalvoraApp::restoreFrame()
{
    const QByteArray frame = QSettings().value(kWindowFrame).toByteArray();
    if (frame.isEmpty() || !restoreGeometry(frame))
        resize(defaultSize);
}

void HalvoraApp::closeEvent(QCloseEvent *event)
{
    QSettings().setValue(kWindowFrame, saveGeometry());
    QMainWindow::closeEvent(event);
}

} // namespace Halvora
