#pragma once

#include "sharedfolder/FolderLister.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace Halvora {

// A folder that holds phone data: its "TelefonAustausch" has person folders in it.
struct PhoneFolder {
    // Set when the data lie loose in a general place instead of a folder of their own.
    struct GeneralPlace {
        QString whereIs; // where the data lie (dative)
        QString whereTo; // where the phone app puts its folders (accusative)

        friend bool operator==(const GeneralPlace &, const GeneralPlace &) = default;
    };

    QString path;        // absolute path of the folder that holds "TelefonAustausch"
    QStringList names;   // the person folders in it, sorted
    QString readablePath;
    std::optional<GeneralPlace> generalPlace;

    const QString &id() const { return path; }

    friend bool operator==(const PhoneFolder &, const PhoneFolder &) = default;
};

// The automatic search for phone folders in the cloud places of this Mac. Lives on the
// main thread; each place is scanned on the thread pool, one after another, and the phase
// changes only on the main thread.
class FolderSearch : public QObject {
    Q_OBJECT
public:
    struct Place {
        QString name; // "iCloud Drive", a provider name, "Dropbox"
        QString root;
        bool isICloud = false;

        friend bool operator==(const Place &, const Place &) = default;
    };

    struct Result {
        // By place in search order, within a place by depth, within a depth by path.
        QList<PhoneFolder> found;
        // The places scanned to the end or up to the bound, in search order.
        QStringList searched;
        // The first place whose root couldn't be listed.
        std::optional<QString> denied;

        // This Mac has no cloud place at all: nothing was searched and nothing denied, so
        // "Gesucht in …" would name a place that was never looked at.
        bool noCloudPlace() const { return searched.isEmpty() && !denied; }

        friend bool operator==(const Result &, const Result &) = default;
    };

    struct Phase {
        enum class Kind { idle, searching, done };

        Kind kind = Kind::idle;
        QString place;  // while searching: the place being searched
        Result result;  // when done

        static Phase idle() { return {}; }
        static Phase searching(const QString &place) { return {Kind::searching, place, {}}; }
        static Phase done(const Result &result) { return {Kind::done, {}, result}; }

        bool isIdle() const { return kind == Kind::idle; }
        bool isSearching() const { return kind == Kind::searching; }
        bool isDone() const { return kind == Kind::done; }

        friend bool operator==(const Phase &, const Phase &) = default;
    };

    // The outcome of scanning one place.
    struct ScanOutcome {
        bool denied = false;
        QList<PhoneFolder> found;

        static ScanOutcome fromScan(const std::optional<QList<PhoneFolder>> &scan)
        {
            return scan ? ScanOutcome{false, *scan} : ScanOutcome{true, {}};
        }

        friend bool operator==(const ScanOutcome &, const ScanOutcome &) = default;
    };

private:
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)

public:
    static constexpr int maxDepth = 4;
    static constexpr int maxFolders = 4000;

    // `home` is the folder below which the places lie; `lister` lists folders (the local
    // disk when null).
    explicit FolderSearch(QObject *parent = nullptr);
    FolderSearch(const QString &home, std::shared_ptr<const FolderLister> lister, QObject *parent = nullptr);
    ~FolderSearch() override;

    const Phase &phase() const { return m_phase; }

    // Starts a search unless one is running. A place after the first is only searched
    // while every folder found so far is one of `known` (absolute paths).
    void start(const QStringList &known = {});

    // When done: the found folders other than `current` (compared with links resolved);
    // all of them without `current`. Empty in any other phase.
    QList<PhoneFolder> otherFolders(const std::optional<QString> &current) const;

    // --- The search itself; everything below is safe on any thread ---
    const QString &home() const { return m_home; }
    QList<Place> places() const;
    // The finds of one place; absent when its root can't be listed.
    std::optional<QList<PhoneFolder>> scan(const Place &place) const;
    // The visible subfolders of the folder's "TelefonAustausch", sorted.
    QStringList personNames(const QString &folder) const;

    static std::optional<PhoneFolder::GeneralPlace> generalPlace(const QString &folder, int depth, const Place &place);
    // "A", "A und B", "A, B und C"; an empty list gives "iCloud Drive".
    static QString joinedNames(const QStringList &names);
    // Lower-case names of folders the scan never enters.
    static const QSet<QString> &skippedFolderNames();

    // True when `folder` names the same folder as one of `known`, links resolved.
    static bool isKnown(const QString &folder, const QStringList &known);
    // Person names compare ignoring case and diacritics: "jose" matches "José".
    static bool sameName(const QString &a, const QString &b);

    // --- Helpers for the views ---
    // The row chosen in a list of several finds: the one whose path is `selection`, else
    // the first (also when `selection` names none of them, e.g. after a new search).
    // -1 for an empty list.
    static qsizetype chosenIndex(const QList<PhoneFolder> &folders, const std::optional<QString> &selection);
    // The first sentence of the "nothing found" card: "Gesucht in iCloud Drive und Dropbox.",
    // or, when no place was searched, that this Mac has no cloud folder.
    static QString searchedSentence(const Result &result);
    // The note under the search buttons; only macOS asks before a cloud folder is read.
    static std::optional<QString> permissionHint();

signals:
    void phaseChanged();

private:
    void setPhase(const Phase &phase);
    QCoro::Task<void> run(QList<Place> places, QStringList known);

    QString m_home;
    std::shared_ptr<const FolderLister> m_lister;
    Phase m_phase;
};

} // namespace Halvora
