#pragma once

#include "SimpleModeRecords.h"
#include "platform/Dialogs.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;

namespace Halvora {

class SimplePageColumn;

namespace PeoplePicker {

// " (aktuelles Modell vom 3. Mai 2024)".
QString modelDateText(const QDateTime &modelDate);

// The card's border: stronger around the person whose data is open.
struct Border {
    double opacity = 0.18;
    double width = 1;

    friend bool operator==(const Border &, const Border &) = default;
};
Border cardBorder(bool isCurrent);

// Removing a profile only forgets it here; the folder of the open profile can't go.
enum class Removal { blocked, confirm };
Removal removalKind(const Entry &entry);
Confirmation removalConfirmation(const Entry &entry);
AlertText blockedRemovalAlert();

} // namespace PeoplePicker

// "Für wen trainieren?": one card per known person. Knows nothing of the folders itself;
// every decision goes out through its callbacks.
class PeoplePickerView : public QWidget {
    Q_OBJECT
public:
    using Pick = std::function<void(const QString &id)>;

    // Without `onRemove` the cards carry no removal control.
    PeoplePickerView(QList<PeoplePicker::Entry> entries, Pick onPick, std::function<void()> onNewPerson,
                     Pick onRemove = {}, Dialogs &dialogs = standardDialogs(), QWidget *parent = nullptr);

    const QList<PeoplePicker::Entry> &entries() const { return m_entries; }
    void setEntries(QList<PeoplePicker::Entry> entries);

    // "Profil aus der Liste entfernen …" on an entry's card.
    void requestRemoval(const PeoplePicker::Entry &entry);
    const std::optional<PeoplePicker::Entry> &pendingRemoval() const { return m_pendingRemoval; }
    const std::optional<PeoplePicker::Entry> &blockedRemoval() const { return m_blockedRemoval; }

    // The two items of a card's ellipsis menu and context menu; empty without `onRemove`.
    QMenu *cardMenu(const PeoplePicker::Entry &entry, QWidget *parent);

private:
    void rebuild();
    QWidget *row(const PeoplePicker::Entry &entry);

    QList<PeoplePicker::Entry> m_entries;
    Pick m_onPick;
    std::function<void()> m_onNewPerson;
    Pick m_onRemove;
    Dialogs &m_dialogs;
    std::optional<PeoplePicker::Entry> m_pendingRemoval;
    std::optional<PeoplePicker::Entry> m_blockedRemoval;
    SimplePageColumn *m_page;
    QWidget *m_rows;
};

} // namespace Halvora
