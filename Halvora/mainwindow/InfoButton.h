#pragma once

#include <QList>
#include <QString>
#include <QToolButton>
#include <QUuid>

namespace Halvora {

class Popover;

// One point of an info popover: a symbol and a paragraph. Every item made is a new one.
struct InfoItem {
    QUuid id;
    QString icon;
    QString text;

    InfoItem(QString icon, QString text) : id(QUuid::createUuid()), icon(std::move(icon)), text(std::move(text)) {}
};

// The small "i" after a card's title. A click opens a popover below it with a heading and
// the points; the button never closes it, dismissing the popover does.
class InfoButton : public QToolButton {
    Q_OBJECT
    Q_PROPERTY(bool showInfo READ showInfo NOTIFY showInfoChanged)
public:
    static constexpr int popoverWidth = 320;

    InfoButton(QString title, QList<InfoItem> items, QWidget *parent = nullptr);
    ~InfoButton() override;

    const QString &title() const { return m_title; }
    const QList<InfoItem> &items() const { return m_items; }

    bool showInfo() const { return m_showInfo; }
    // The popover, made on first opening.
    Popover *popover() const { return m_popover; }
    // The popover's content as it shows when open; made if need be (pictures of a card).
    Popover *makePopover();

signals:
    void showInfoChanged();

protected:
    void changeEvent(QEvent *event) override;

private:
    void open();
    void setShowInfo(bool on);
    void updateIcon();

    QString m_title;
    QList<InfoItem> m_items;
    bool m_showInfo = false;
    Popover *m_popover = nullptr;
};

} // namespace Halvora
