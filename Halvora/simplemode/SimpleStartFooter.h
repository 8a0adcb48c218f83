#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace Halvora {

// "Beide Modelle trainieren" when two or more sizes are planned and all of them are to be
// trained, else "Training starten".
QString startFooterTitle(qsizetype plannedSizes, bool runBoth);
// The people picker with two or more people is a choice to make first, not a start.
bool footerShowsStart(bool showPeoplePicker, qsizetype knownPeople);

// When the bottom bar of the simple mode holds the start footer at all.
struct StartFooterConditions {
    bool setupReady = false;
    bool folderChosen = false;
    bool collectionSelected = false;
    bool onLastStep = false;
    bool previewGallery = false;
    bool running = false;
    bool hasError = false;
    bool resultWaiting = false;
};
bool showsStartFooter(const StartFooterConditions &conditions);

// The bottom bar's start button in simple mode: one large orange button, as wide as the
// page column above it at most. The window's bar brings padding and background.
class SimpleStartFooter : public QWidget {
    Q_OBJECT
public:
    SimpleStartFooter(const QString &title, bool canStart, bool showsStart, std::function<void()> onStart,
                      std::function<void()> onAdvanced, QWidget *parent = nullptr);

    void setState(const QString &title, bool canStart, bool showsStart);

    QPushButton *startButton() const { return m_button; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Kept for the window to switch to the expert view; the footer shows no control for it.
    const std::function<void()> &onAdvanced() const { return m_onAdvanced; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_button;
    std::function<void()> m_onStart;
    std::function<void()> m_onAdvanced;
};

} // namespace Halvora
