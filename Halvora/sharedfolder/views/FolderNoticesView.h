#pragma once

#include "FolderNoticesContent.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace Halvora {

class Dialogs;
class NewPersonCard;
class SharedFolderManager;

// One card per event the shared-folder manager noticed: the shared folder moved, phone
// data arrived elsewhere or from a new phone, a person without a folder appeared.
class FolderNoticesView : public QWidget {
    Q_OBJECT
public:
    // `onFollow` follows the move note; the caller knows how to find the new folder.
    FolderNoticesView(SharedFolderManager *folders, std::function<void()> onFollow, QWidget *parent = nullptr);

    // The dialogs the cards open; the standard ones unless replaced.
    void setDialogs(Dialogs *dialogs);

    // "Dorthin wechseln": switches to the note's folder and closes the note only when the
    // switch was taken; otherwise the card says why.
    void switchTo(const ArrivalNote &note);

    QList<NewPersonCard *> personCards() const;
    // Why switching to a note's folder was refused, by note id.
    const QHash<QString, QString> &switchRefusals() const { return m_refusals; }

    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildMoveCard(const MoveNote::Content &note);
    QWidget *buildArrivalCard(const ArrivalNote &note);

    QPointer<SharedFolderManager> m_folders;
    std::function<void()> m_onFollow;
    Dialogs *m_dialogs;
    QVBoxLayout *m_stack = nullptr;
    // Kept across rebuilds: each card holds the folder its person picked.
    QHash<QString, NewPersonCard *> m_personCards;
    QHash<QString, QString> m_refusals;
};

} // namespace Halvora
