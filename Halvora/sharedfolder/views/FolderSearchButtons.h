/*
 * Declares the search-button row. It holds the search through a QPointer and the known list by
 * value; the list is read only when the search button is clicked.
 */
#pragma once

#include "sharedfolder/FolderSearch.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace Halvora {

// "Ordner automatisch suchen" and "Ordner selbst wählen …", with the system's permission
// note below them where there is one.
class FolderSearchButtons : public QWidget {
    Q_OBJECT
public:
    FolderSearchButtons(FolderSearch *search, std::function<void()> onChooseSelf, const QColor &prominentTint,
                        const QStringList &known, QWidget *parent = nullptr);

    // Only stores the list. No refresh is needed because nothing shown depends on it.
    void setKnown(const QStringList &known) { m_known = known; }
    const QStringList &known() const { return m_known; }

    QPushButton *searchButton() const { return m_search; }
    QPushButton *chooseSelfButton() const { return m_chooseSelf; }

    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    // Null once the FolderSearch is destroyed; every use in the widget checks it first.
    QPointer<FolderSearch> m_searchState;
    std::function<void()> m_onChooseSelf;
    QStringList m_known;
    // Created in the constructor and never replaced, so the accessors above never return null
    // after construction.
    QPushButton *m_search = nullptr;
    QPushButton *m_chooseSelf = nullptr;
    QLabel *m_hint = nullptr;
};

} // namespace Halvora
