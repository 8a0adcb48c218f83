#pragma once

#include "catalog/ModelSize.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace Halvora {

namespace SimpleArea {

// Which screen the simple mode shows while no run is going.
enum class Screen { error, result, picker, start };

struct RouteFacts {
    bool hasError = false;
    bool hasFinishedFolder = false;
    bool hasFinishedModelName = false;
    bool resultDismissed = false;
    bool showPeoplePicker = false;
    qsizetype knownPeople = 0;
};
// An error wins over a result; the picker only when there is a choice among two or more.
Screen route(const RouteFacts &facts);
// The folder notices stand above the picker and the start screen only.
bool showsFolderNotices(Screen screen);

QString cancelledBanner();

// The running screen's line under its title: name, size, recordings, sizes still to come.
struct SubtitleFacts {
    QString modelName;
    ModelSize trainedSize = ModelSize::base;
    // The selected collection's recordings; none without a selection.
    std::optional<qint64> sampleCount;
    QList<ModelSize> queuedSizes;
};
QString runningSubtitle(const SubtitleFacts &facts);

// The last part of a folder's path, "–" without a folder.
QString folderName(const std::optional<QString> &folder);

} // namespace SimpleArea

// The simple mode's main area while no run is going: the banner of a cancelled run above
// the one screen the window's state calls for, with the folder notices above the picker
// and the start screen. The area only places what it is handed.
class SimpleMainArea : public QWidget {
    Q_OBJECT
public:
    explicit SimpleMainArea(QWidget *folderNotices, QWidget *parent = nullptr);

    void setCancelled(bool cancelled);
    bool showsBanner() const;
    // Puts `screen` in place of the one shown; the area owns it from now on.
    void showScreen(SimpleArea::Screen kind, QWidget *screen);
    QWidget *screen() const { return m_screen; }
    std::optional<SimpleArea::Screen> shownScreen() const { return m_kind; }

private:
    QWidget *m_banner;
    QWidget *m_notices;
    QVBoxLayout *m_stack;
    QWidget *m_screen = nullptr;
    std::optional<SimpleArea::Screen> m_kind;
};

} // namespace Halvora
