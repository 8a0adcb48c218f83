/*
 * Implements the dialog interface twice: StandardDialogs shows Qt's modal file dialogs and message
 * boxes, and ScriptedDialogs answers from queued lists and records every request. StandardDialogs
 * keeps a list of the confirmations whose boxes are open, so that withdraw can close a matching
 * box while confirm is still blocked in exec; confirm removes its own entry once exec returns.
 * standardDialogs hands out one function-static StandardDialogs.
 */
#include "platform/Dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <utility>

namespace Halvora {

namespace {

// Titles and details can carry folder and person names from the phone: never markup.
void setPlainTexts(QMessageBox &box, const QString &title, const QString &detail)
{
    // setTextFormat covers only the main text label; the informative text has a label of its own,
    // found by Qt's object name, and stays in the default format if that label is not found.
    box.setTextFormat(Qt::PlainText);
    box.setText(title);
    box.setInformativeText(detail);
    if (auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        label->setTextFormat(Qt::PlainText);
}

// Without a start folder that is there, Qt's panel would open in the working directory.
QString existingOrHome(const QString &folder)
{
    // QFileInfo::isDir follows links and is false for an empty string, so an empty start folder
    // also opens the home folder.
    return QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

} // namespace

Dialogs::~Dialogs() = default;

std::optional<QString> StandardDialogs::chooseFolder(QWidget *parent, const FolderRequest &request)
{
    QFileDialog dialog(parent, request.message, existingOrHome(request.startFolder));
    dialog.setFileMode(QFileDialog::Directory);
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    // The read-only option keeps the panel from offering to create new folders.
    if (!request.canCreateFolders)
        options |= QFileDialog::ReadOnly;
    dialog.setOptions(options);
    if (!request.prompt.isEmpty())
        dialog.setLabelText(QFileDialog::Accept, request.prompt);
    // Cancel, Escape or closing the panel all count as cancelling.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return std::nullopt;
    return chosen.first();
}

std::optional<QString> StandardDialogs::chooseFile(QWidget *parent, const QString &startFolder)
{
    const QString chosen = QFileDialog::getOpenFileName(parent, QString(), existingOrHome(startFolder));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen;
}

void StandardDialogs::alert(QWidget *parent, const AlertText &text)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Warning);
    setPlainTexts(box, text.title, text.detail);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
}

bool StandardDialogs::confirm(QWidget *parent, const Confirmation &confirmation)
{
    QMessageBox box(parent);
    box.setIcon(confirmation.destructive ? QMessageBox::Warning : QMessageBox::Question);
    setPlainTexts(box, confirmation.title, confirmation.detail);
    QPushButton *yes = box.addButton(confirmation.confirmButton,
                                     confirmation.destructive ? QMessageBox::DestructiveRole
                                                              : QMessageBox::AcceptRole);
    QPushButton *no = box.addButton(confirmation.cancelButton, QMessageBox::RejectRole);
    // The harmless answer is what Return picks.
    box.setDefaultButton(confirmation.destructive ? no : yes);
    box.setEscapeButton(no);
    // The entry is added before exec, so a withdraw that runs while the box is open finds it;
    // QPointer turns null once the box on the stack is gone.
    m_openQuestions.append({confirmation, &box});
    box.exec();
    // Removed by box pointer, not by equality, so that an equal question nested inside this one
    // keeps its own entry.
    m_openQuestions.removeIf([&box](const OpenQuestion &open) { return open.box == &box; });
    // A box closed by withdraw or by Escape reports the escape button, so the answer is false.
    return box.clickedButton() == yes;
}

void StandardDialogs::withdraw(const Confirmation &confirmation)
{
    // Closes every open box whose question is equal, nested duplicates included; a null QPointer
    // (a box already destroyed) is skipped.
    for (const OpenQuestion &open : std::as_const(m_openQuestions)) {
        // Closing takes the escape button, the refusing answer.
        if (open.box && open.confirmation == confirmation)
            open.box->close();
    }
}

Dialogs &standardDialogs()
{
    static StandardDialogs dialogs;
    return dialogs;
}

std::optional<QString> ScriptedDialogs::chooseFolder(QWidget *, const FolderRequest &request)
{
    // Recorded even when no answer is queued, so tests can check what was asked of a cancelled
    // panel.
    m_folderRequests.append(request);
    if (m_folders.isEmpty())
        return std::nullopt;
    return m_folders.takeFirst();
}

std::optional<QString> ScriptedDialogs::chooseFile(QWidget *, const QString &)
{
    ++m_filePickers;
    if (m_files.isEmpty())
        return std::nullopt;
    return m_files.takeFirst();
}

void ScriptedDialogs::alert(QWidget *, const AlertText &text)
{
    m_alerts.append(text);
}

bool ScriptedDialogs::confirm(QWidget *, const Confirmation &confirmation)
{
    m_asked.append(confirmation);
    // Cleared before it runs, so it runs only once, and a callback that calls duringNextQuestion
    // arms the question after this one.
    if (const std::function<void()> meanwhile = std::exchange(m_meanwhile, {}))
        meanwhile();
    // An empty queue refuses; otherwise the first queued answer is taken.
    return !m_confirmations.isEmpty() && m_confirmations.takeFirst();
}

void ScriptedDialogs::withdraw(const Confirmation &confirmation)
{
    // Only recorded: the queued answer for that question is still used.
    m_withdrawn.append(confirmation);
}

} // namespace Halvora
