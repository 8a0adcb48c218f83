#pragma once

#include <QWidget>

class QToolButton;
class QVBoxLayout;

namespace Halvora {

// A title with a chevron that shows or hides the content below it. Starts closed.
class DisclosureGroup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool expanded READ isExpanded WRITE setExpanded NOTIFY expandedChanged)
public:
    explicit DisclosureGroup(const QString &title, QWidget *content = nullptr, QWidget *parent = nullptr);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool on);

    QToolButton *header() const { return m_header; }
    // A symbol between the chevron and the title, in the title's colour and at its height.
    void setLabelSymbol(const QString &symbol);
    QString labelSymbol() const { return m_labelSymbol; }
    // The content's stack, 8 points below the title.
    QVBoxLayout *stack() const { return m_stack; }

signals:
    void expandedChanged(bool expanded);

protected:
    void changeEvent(QEvent *event) override;

private:
    void updateHeader();

    bool m_expanded = false;
    QString m_labelSymbol;
    QToolButton *m_header;
    QWidget *m_body;
    QVBoxLayout *m_stack;
};

} // namespace Halvora
