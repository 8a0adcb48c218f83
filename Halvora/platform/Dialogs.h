#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QMessageBox;
class QWidget;

namespace Halvora {

// What an open panel for one folder asks.
struct FolderRequest {
    QString message;     // what the folder is for, shown as the panel's title
    QString prompt;      // the accept button, e.g. "Ordner wählen"
    QString startFolder; // where the panel opens; the home folder when empty or not there
    bool canCreateFolders = true;

    friend bool operator==(const FolderRequest &, const FolderRequest &) = default;
};

// A modal alert: a short title and the detail below it.
struct AlertText {
    QString title;
    QString detail;

    friend bool operator==(const AlertText &, const AlertText &) = default;
};

// A question with one confirming and one cancelling button.
struct Confirmation {
    QString title;
    QString detail;
    QString confirmButton;
    QString cancelButton = QStringLiteral("Abbrechen");
    bool destructive = false;

    friend bool operator==(const Confirmation &, const Confirmation &) = default;
};

// The modal dialogs of the app, behind one interface so flows can be tested without a
// person clicking. All calls run on the main thread and block until answered.
class Dialogs {
public:
    virtual ~Dialogs();

    // The chosen folder's absolute path; absent when the user cancels.
    virtual std::optional<QString> chooseFolder(QWidget *parent, const FolderRequest &request) = 0;
    // One file of any kind, picked starting in `startFolder` (the home folder when empty or
    // not there); absent when the user cancels.
    virtual std::optional<QString> chooseFile(QWidget *parent, const QString &startFolder) = 0;
    virtual void alert(QWidget *parent, const AlertText &text) = 0;
    // True when the user confirms.
    virtual bool confirm(QWidget *parent, const Confirmation &confirmation) = 0;
    // Closes an open question equal to `confirmation` as refused, for a question whose
    // subject has gone while it was open; nothing when no such question is open.
    virtual void withdraw(const Confirmation &confirmation) = 0;
};

// Qt's file dialog and message boxes.
class StandardDialogs final : public Dialogs {
public:
    std::optional<QString> chooseFolder(QWidget *parent, const FolderRequest &request) override;
    std::optional<QString> chooseFile(QWidget *parent, const QString &startFolder) override;
    void alert(QWidget *parent, const AlertText &text) override;
    bool confirm(QWidget *parent, const Confirmation &confirmation) override;
    void withdraw(const Confirmation &confirmation) override;

private:
    struct OpenQuestion {
        Confirmation confirmation;
        QPointer<QMessageBox> box;
    };
    // Innermost last: a question can open while another waits for its answer.
    QList<OpenQuestion> m_openQuestions;
};

// The dialogs views use unless they are handed others.
Dialogs &standardDialogs();

// Answers from a script and records every question, for tests.
class ScriptedDialogs final : public Dialogs {
public:
    // Answers in order; absent is a cancelled panel. Without a queued answer the panel
    // counts as cancelled and the question as refused.
    void queueFolder(const std::optional<QString> &folder) { m_folders.append(folder); }
    void queueConfirmation(bool confirmed) { m_confirmations.append(confirmed); }
    // Answers the file pickers in order; absent is a cancelled picker.
    void queueFile(const std::optional<QString> &file) { m_files.append(file); }
    // Runs once while the next question is open, before its answer is taken.
    void duringNextQuestion(std::function<void()> meanwhile) { m_meanwhile = std::move(meanwhile); }

    const QList<FolderRequest> &folderRequests() const { return m_folderRequests; }
    const QList<AlertText> &alerts() const { return m_alerts; }
    const QList<Confirmation> &confirmations() const { return m_asked; }
    // The questions taken back; the script's answers stand regardless.
    const QList<Confirmation> &withdrawals() const { return m_withdrawn; }
    int filePickersShown() const { return m_filePickers; }

    std::optional<QString> chooseFolder(QWidget *parent, const FolderRequest &request) override;
    std::optional<QString> chooseFile(QWidget *parent, const QString &startFolder) override;
    void alert(QWidget *parent, const AlertText &text) override;
    bool confirm(QWidget *parent, const Confirmation &confirmation) override;
    void withdraw(const Confirmation &confirmation) override;

private:
    QList<std::optional<QString>> m_folders;
    QList<bool> m_confirmations;
    QList<std::optional<QString>> m_files;
    int m_filePickers = 0;
    QList<FolderRequest> m_folderRequests;
    QList<AlertText> m_alerts;
    QList<Confirmation> m_asked;
    QList<Confirmation> m_withdrawn;
    std::function<void()> m_meanwhile;
};

} // namespace Halvora
