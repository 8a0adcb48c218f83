#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Halvora::FolderViews {

// The system colours the folder views borrow, resolved for the widget's appearance.
QColor systemGreen(const QWidget *widget);
QColor systemOrange(const QWidget *widget);
// Text colour at the system's secondary transparency.
QColor secondaryColor(const QPalette &palette);
// The app's accent: the fixed theme orange.
QColor accentColor();

enum class TextStyle { body, callout, caption, title2 };
QFont styledFont(const QFont &base, TextStyle style, QFont::Weight weight = QFont::Normal);

// A plain-text label (phone names never become markup), wrapping when `wrap`.
QLabel *textLabel(const QString &text, TextStyle style = TextStyle::body, QFont::Weight weight = QFont::Normal,
                  std::optional<QColor> color = std::nullopt, bool wrap = true);
// A label with a leading symbol image and wrapping text beside it.
QWidget *symbolLabel(const QString &symbol, const QColor &symbolColor, const QString &text,
                     QFont::Weight weight = QFont::Normal, std::optional<QColor> textColor = std::nullopt);
QLabel *symbolIcon(const QString &symbol, const QColor &color, int size = 16);

enum class ButtonStyle { prominent, bordered, plain, link };
QPushButton *button(const QString &text, ButtonStyle style, std::optional<QColor> tint = std::nullopt);

// A rounded box (radius 10) filled with a colour at an opacity, holding a vertical stack.
class NoticeCard : public QWidget {
public:
    using Fill = std::function<QColor(const QWidget *)>;
    NoticeCard(Fill fill, double opacity, int spacing, QWidget *parent = nullptr);

    QVBoxLayout *stack() const { return m_stack; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Fill m_fill;
    double m_opacity;
    QVBoxLayout *m_stack;
};

// A horizontal row, centred vertically.
QHBoxLayout *row(int spacing = -1);

// Empties a layout; its widgets are deleted once control is back in the event loop, since
// the button whose click caused the rebuild may still be running its handler.
void clearLayout(QBoxLayout *layout);

} // namespace Halvora::FolderViews
