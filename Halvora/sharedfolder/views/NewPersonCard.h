#pragma once

#include "FolderNoticesContent.h"
#include "widgets/RoundedBox.h"

#include <QPointer>
#include <QWidget>

#include <optional>

namespace Halvora {

class Dialogs;
class SharedFolderManager;

// Asks where a new person's data and models shall live: the proposed folder until the
// user picks another, a warning when other people already work there, and "Speichern".
class NewPersonCard : public RoundedBox {
    Q_OBJECT
public:
    NewPersonCard(const NewPerson &person, SharedFolderManager *folders, Dialogs *dialogs, QWidget *parent = nullptr);

    void setPerson(const NewPerson &person);
    void setDialogs(Dialogs *dialogs);
    const NewPerson &person() const { return m_person; }

    // The folder the user picked; absent until then.
    const std::optional<QString> &chosen() const { return m_chosen; }
    // `chosen`, else the folder proposed for the person.
    QString effectiveFolder() const;
    const NewPersonCardContent &content() const { return m_content; }

    // Opens the folder panel and takes a folder that passes the checks.
    void pickFolder();
    // "Speichern", or the panel when other people work in the folder.
    void performMainAction();

    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    NewPerson m_person;
    QPointer<SharedFolderManager> m_folders;
    Dialogs *m_dialogs;
    std::optional<QString> m_chosen;
    NewPersonCardContent m_content;
};

} // namespace Halvora
