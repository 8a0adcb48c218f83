#include "FirstFrame.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace Halvora {

namespace {

class ExposeWatch final : public QObject {
public:
    ExposeWatch(QWindow *window, QObject *context, std::function<void()> action)
        : QObject(window)
        , m_window(window)
        , m_context(context)
        , m_action(std::move(action))
    {
        window->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Expose || !m_window->isExposed() || m_done)
            return false;
        // Posted now, run after this expose has been painted and flushed.
        m_done = true;
        if (m_context)
            QTimer::singleShot(0, m_context, std::move(m_action));
        m_window->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWindow *m_window;
    QPointer<QObject> m_context;
    std::function<void()> m_action;
    bool m_done = false;
};

} // namespace

void afterFirstFrame(QWidget *shown, QObject *context, std::function<void()> action)
{
    // A window not shown yet gets its platform window now, so its expose can be watched.
    QWidget *const topLevel = shown->window();
    topLevel->winId();
    QWindow *const window = topLevel->windowHandle();
    if (!window || window->isExposed()) {
        QTimer::singleShot(0, context, std::move(action));
        return;
    }
    new ExposeWatch(window, context, std::move(action));
}

} // namespace Halvora
