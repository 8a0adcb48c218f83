#pragma once

#include <QPointer>
#include <QScrollBar>

class QAbstractScrollArea;

namespace Halvora {

// A slim vertical scroll bar that floats over the right edge of a scroll area instead of
// taking a column of its own, drawn in the appearance's text colour on no track. The page
// keeps its full width whether it scrolls or not, so what is centred on it stays in line
// with what is centred in the window. Shown only while there is something to scroll.
class OverlayScrollBar : public QScrollBar {
    Q_OBJECT
public:
    static constexpr int thickness = 12;

    explicit OverlayScrollBar(QAbstractScrollArea *area);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // Takes range, steps and position from the area's own (hidden) scroll bar.
    void follow();
    void place();
    void restyle();

    QAbstractScrollArea *m_area;
    // Kept apart from the area: its filter sees events while the area is being torn down,
    // when the area may no longer be asked for anything.
    QPointer<QWidget> m_viewport;
    QScrollBar *m_native;
};

} // namespace Halvora
