#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace Halvora {

// The bottom bar's start button in simple mode: one large orange button, as wide as the
// page column above it at most. The window's bar brings padding and background; the
// window decides title, whether a start is allowed and whether the button shows.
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
