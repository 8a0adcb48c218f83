#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QPushButton;

namespace Halvora {

// Whether the start button may be pressed, and whether it shows at all.
enum class StartAllowed { yes, no };
enum class StartShown { yes, no };

// The bottom bar's start button in simple mode: one large orange button, as wide as the
// page column above it at most. The window's bar brings padding and background; the
// window decides title, whether a start is allowed and whether the button shows.
class SimpleStartFooter : public QWidget {
    Q_OBJECT
public:
    SimpleStartFooter(const QString &title, StartAllowed allowed, StartShown shown, std::function<void()> onStart,
                      QWidget *parent = nullptr);

    void setState(const QString &title, StartAllowed allowed, StartShown shown);

    QPushButton *startButton() const { return m_button; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPushButton *m_button;
    std::function<void()> m_onStart;
};

} // namespace Halvora
