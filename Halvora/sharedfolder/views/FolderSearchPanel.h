#pragma once

#include "FolderSearchViewContent.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace Halvora {

// The progress and outcome of the automatic search, with the cards that let the user take
// a found folder. Rebuilt from the search's phase and its inputs on every change.
class FolderSearchPanel : public QWidget {
    Q_OBJECT
public:
    using UseAction = std::function<void(const QString &folder)>;

    // The folder in use, against which the search's finds are weighed.
    struct CurrentFolder {
        std::optional<QString> path;
        bool isEmpty = false;
    };
    // Whether the panel offers the line for a user unsure of the folder in use.
    enum class UnsureLine { hidden, shown };

    FolderSearchPanel(FolderSearch *search, const CurrentFolder &current, UnsureLine unsureLine,
                      const QStringList &known, UseAction onUse, std::function<void()> onChooseSelf,
                      QWidget *parent = nullptr);

    void setCurrent(const CurrentFolder &current);
    void setKnown(const QStringList &known);

    const CurrentFolder &current() const { return m_current; }
    const std::optional<QString> &selection() const { return m_selection; }
    const FolderSearchPanelContent &content() const { return m_content; }

    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildCard(const FolderSearchCard &card);
    QWidget *buildRow(const FolderSearchCard::Row &row);
    void perform(const FolderSearchCard &card);

    QPointer<FolderSearch> m_search;
    CurrentFolder m_current;
    UnsureLine m_unsureLine = UnsureLine::hidden;
    QStringList m_known;
    UseAction m_onUse;
    // Kept for the callers; no control of the panel calls it.
    std::function<void()> m_onChooseSelf;
    std::optional<QString> m_selection;
    FolderSearchPanelContent m_content;
    QVBoxLayout *m_stack = nullptr;
};

} // namespace Halvora
