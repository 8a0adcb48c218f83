#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace Halvora {

// The orange notice that a newer macOS of the same major version waits, with the way to
// the software update. Its texts take the font of the page it stands on.
class MacOSUpdateNotice : public QWidget {
    Q_OBJECT
public:
    static const QString title;  // "macOS ist nicht auf dem neuesten Stand"
    static const QString button; // "Softwareupdate öffnen"
    static QString message(const QString &updateName);

    // `onOpen` opens the software update; openSoftwareUpdate() unless given.
    explicit MacOSUpdateNotice(const QString &updateName, std::function<void()> onOpen = {},
                               QWidget *parent = nullptr);

    QLabel *titleLabel() const { return m_title; }
    QLabel *messageLabel() const { return m_message; }
    QPushButton *openButton() const { return m_open; }

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refont();
    void recolor();

    QLabel *m_symbol;
    QLabel *m_title;
    QLabel *m_message;
    QPushButton *m_open;
};

} // namespace Halvora
