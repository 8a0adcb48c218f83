#pragma once

#include "TrainingDataContent.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace Halvora {

class SharedFolderManager;

// One collection: the selection button with its summary, the chevron that opens the list
// of its packages. `newStats` are the merged counts of its new packages; `statsFor` gives
// each package's for the opened list.
class CollectionRow : public QWidget {
    Q_OBJECT
public:
    CollectionRow(const Collection &collection, bool isSelected, bool isExpanded,
                  const std::optional<PackageStats> &newStats, const StatsLookup &statsFor,
                  std::function<void()> action, std::function<void(bool)> onExpand, QWidget *parent = nullptr);

    QPushButton *selectButton() const { return m_select; }
    QToolButton *expandButton() const { return m_expand; }
    QWidget *packageList() const { return m_packages; }

private:
    QPushButton *m_select;
    QToolButton *m_expand;
    QWidget *m_packages = nullptr;
};

// The sources found to train from, with the ways to get more: another file by hand and a
// new scan. The window keeps the choice; every choice goes to it.
class TrainingDataList : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QString &key)> selectCollection;
        std::function<void(const QString &path)> chooseExportFile;
        std::function<void()> openFilePicker;   // "Andere Datei wählen …"
        std::function<void()> followMovedFolder; // the notices' "Dorthin folgen"
    };

    TrainingDataList(SharedFolderManager *folders, Actions actions, QWidget *parent = nullptr);

    // The window's choice and whether a run is going on.
    void setSelection(const std::optional<QString> &selectedCollection, const std::optional<QString> &exportFile);
    void setRunning(bool running);

    QList<CollectionRow *> collectionRows() const;
    QLabel *chosenFileLabel() const { return m_chosenFile; }

    void refresh();

private:
    QWidget *buildFileRow(const MireldbFile &file);

    QPointer<SharedFolderManager> m_folders;
    Actions m_actions;
    std::optional<QString> m_selectedCollection;
    std::optional<QString> m_exportFile;
    bool m_running = false;
    // Open collections by key: they stay open across rescans.
    QSet<QString> m_expanded;
    QLabel *m_header;
    QPushButton *m_otherFile;
    QPushButton *m_rescan;
    QLabel *m_movedNote;
    QVBoxLayout *m_body;
    QLabel *m_chosenFile = nullptr;
};

} // namespace Halvora
