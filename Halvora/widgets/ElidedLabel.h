#pragma once

#include <QFont>
#include <QHash>
#include <QLabel>
#include <QMargins>

namespace Halvora {

// A plain-text label that shortens what does not fit instead of widening its layout, and
// then carries its whole text as the tooltip. On one line the whole text gives way in its
// middle; wrapping, only a piece too wide for a line does, such as a long name without a
// blank. `text()` stays the whole text.
class ElidedLabel : public QLabel {
public:
    explicit ElidedLabel(const QString &text = QString(), QWidget *parent = nullptr);

    // What the label draws at its present width.
    QString shownText() const;
    bool isElided() const { return shownText() != text(); }
    // Where the tooltip goes: the label, or the first widget around it that the mouse
    // reaches when the label lets the mouse through to its button or row.
    QWidget *toolTipHolder() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What heightForWidth() rests on besides the width.
    struct HeightBasis {
        QString text;
        QFont font;
        QMargins contentsMargins;
        int margin = 0;
        int indent = 0;
        Qt::Alignment alignment;
        int dpi = 0;

        friend bool operator==(const HeightBasis &, const HeightBasis &) = default;
    };

    int extraWidth() const;
    int measuredHeightForWidth(int width) const;
    void followElision();

    QString m_ownToolTip;
    // Measuring shapes every word, and nested layouts ask for the same widths again and
    // again while a page is built: the heights found stay while their basis does.
    mutable HeightBasis m_heightBasis;
    mutable QHash<int, int> m_heights;
};

} // namespace Halvora
