#pragma once

#include "SimpleSetup.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace Halvora {

class SimplePageColumn;

// The setup wizard: the step header over the page of the current step (preparing the
// Mac, the folder and the person, the closing page). Passive: it shows the values it is
// handed, calls the actions from its controls and keeps only whether the details are open.
// The log and the folder page's extra content are made once, by the window, and kept
// while the pages are rebuilt.
class SimpleSetupView : public QWidget {
    Q_OBJECT
public:
    using ContentMaker = std::function<QWidget *()>;

    SimpleSetupView(SimpleSetup::Values values, SimpleSetup::Actions actions, ContentMaker log = {},
                    ContentMaker folderExtra = {}, QWidget *parent = nullptr);
    ~SimpleSetupView() override;

    const SimpleSetup::Values &values() const { return m_values; }
    // Rebuilds the pages only when the values changed.
    void setValues(SimpleSetup::Values values);

    bool showDetails() const { return m_showDetails; }
    void setShowDetails(bool on);

    // The log and the extra folder content, as made (null without a maker).
    QWidget *logContent() const { return m_log; }
    QWidget *folderExtraContent() const { return m_folderExtra; }

    // The named controls of the page on screen, for tests; null where the page has none.
    QPushButton *button(const QString &text) const;

signals:
    void showDetailsChanged(bool on);

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuild();
    QWidget *stepHeader() const;
    QWidget *section(const QString &title, const QList<QWidget *> &rows) const;
    QWidget *statusRow(const QString &symbol, const QColor &color, bool spinning, const QString &title,
                       const std::optional<QString> &detail) const;
    QWidget *preparePage();
    QWidget *installBlock() const;
    QWidget *folderPage();
    QWidget *folderRow() const;
    QWidget *airDropBlock() const;
    QWidget *peopleBlock() const;
    QWidget *personRow(const SimpleSetup::Person &person, bool single) const;
    QWidget *donePage() const;
    QPushButton *wideButton(const QString &text, const std::function<void()> &action) const;

    SimpleSetup::Values m_values;
    SimpleSetup::Actions m_actions;
    bool m_showDetails = false;
    QFont m_base;
    QPointer<QWidget> m_log;
    QPointer<QWidget> m_folderExtra;
    SimplePageColumn *m_column;
    QWidget *m_page = nullptr;
    bool m_rebuilding = false;
};

} // namespace Halvora
