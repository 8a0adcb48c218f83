#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace Screenshots {

class ScreenFixture;

// What a builder hands back: the page, sized by the caller to the window; what is drawn
// over it once it is laid out (a popover that is a window of its own); and what is done on
// the shown page before the picture is taken (a click that opens details).
struct ScreenPage {
    QWidget *page = nullptr;
    std::function<void(QImage &picture)> overlay;
    std::function<void(QWidget *page)> afterShown = {};
};

// One picture's worth of screen: a name (the file name's start) and how to build it from
// a fresh fixture.
struct Screen {
    QString name;
    std::function<ScreenPage(ScreenFixture &fixture)> build;
};

// The one list every views library adds its screens to. Each later screen goes into the
// add…Screens() function of its subsystem, which main() calls.
class ScreenRegistry {
public:
    void add(Screen screen) { m_screens.append(std::move(screen)); }
    const QList<Screen> &screens() const { return m_screens; }

private:
    QList<Screen> m_screens;
};

void addKitScreens(ScreenRegistry &registry);
void addExpertScreens(ScreenRegistry &registry);
void addResultScreens(ScreenRegistry &registry);
void addSimpleScreens(ScreenRegistry &registry);
void addSetupScreens(ScreenRegistry &registry);

} // namespace Screenshots
