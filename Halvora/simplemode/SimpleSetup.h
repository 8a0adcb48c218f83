#pragma once

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace Halvora {

class FolderSearch;

// The setup wizard's values: what the window hands the wizard, page by page.
namespace SimpleSetup {

// The wizard's pages, in the order of the guided flow's steps 0, 1 and 2.
enum class Step { prepare, folder, done };

// One toolchain item as the wizard shows it; a failure carries the message shown under it.
struct ItemState {
    enum class Kind { failed, done, active, todo };

    Kind kind = Kind::todo;
    QString message;

    static ItemState failed(const QString &message) { return {Kind::failed, message}; }
    static ItemState done() { return {Kind::done, {}}; }
    static ItemState active() { return {Kind::active, {}}; }
    static ItemState todo() { return {Kind::todo, {}}; }

    friend bool operator==(const ItemState &, const ItemState &) = default;
};

struct Item {
    QString title;
    ItemState state;

    friend bool operator==(const Item &, const Item &) = default;
};

// One hardware finding.
struct CheckRow {
    QString title;
    QString detail;
    bool ok = true;

    friend bool operator==(const CheckRow &, const CheckRow &) = default;
};

// One person (collection) of the chosen folder.
struct Person {
    QString key;
    QString name;
    QString detail;
    bool selected = false;

    friend bool operator==(const Person &, const Person &) = default;
};

// Everything the pages show. Two equal values show the same pages.
struct Values {
    Step step = Step::prepare;
    bool isChecking = false;
    bool isInstalling = false;
    QList<Item> items;
    QList<CheckRow> checks;
    std::optional<QString> macOSUpdate;
    std::optional<QString> folderPath;
    bool noFolderMode = false;
    // The automatic folder search, when one is offered; compared by identity.
    FolderSearch *folderSearch = nullptr;
    bool folderElsewhere = false;
    std::optional<QString> folderNote;
    QList<Person> people;
    std::optional<QString> backLabel;

    friend bool operator==(const Values &, const Values &) = default;
};

// What the pages' controls call. Every action may be empty.
struct Actions {
    std::function<void()> onInstall;
    std::function<void()> onNoFolder;
    std::function<void()> onChooseFolder;
    std::function<void()> onRescan;
    std::function<void(const QString &key)> onSelectPerson;
    std::function<void()> onFolderNext;
    std::function<void()> onBack;
    std::function<void()> onFinish;
    // Kept for the window; no control of the wizard calls it.
    std::function<void()> onAdvanced;
    // The update notice's button; the software update unless given.
    std::function<void()> onOpenSoftwareUpdate;
};

} // namespace SimpleSetup

} // namespace Halvora
