/*
 * Places a finished model folder in its person's folder inside the shared folder. Each check runs
 * before anything is written: the required files, a shared folder lying inside a Mac folder, and
 * the name. After that, the model is copied to a hidden temporary folder, an older model is moved
 * into a hidden aside folder, the copy is renamed into place, and only then is the old model
 * trashed. Every failure rolls back what it can and returns an Outcome with a PipelineError code
 * and a German message. placeInBackground runs place() on a thread pool and awaits the result
 * through QCoro.
 */
#include "ModelPlacement.h"

#include "ItemNames.h"
#include "Leftovers.h"
#include "platform/FileServices.h"
#include "records/ModelFolders.h"
#include "sharedfolder/SharedFolderPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>


namespace Halvora::ModelPlacement {

namespace {

Outcome failure(int code, const QString &description)
{
    // The placed folder stays empty, so placed() is false.
    return Outcome{{}, PipelineError{code, description}};
}

Outcome fileFailure(const QString &description)
{
    return failure(PipelineError::fileError, description);
}

QString movedText(const QString &from, const QString &to)
{
    return QStringLiteral("„%1“ konnte nicht nach „%2“ verschoben werden.").arg(from, to);
}

} // namespace

QString incompleteModelText(const QStringList &missing)
{
    return QStringLiteral("Das Modell ist unvollständig (es fehlt: %1) und wird nicht abgelegt. Bitte neu trainieren.")
        .arg(missing.join(QStringLiteral(", ")));
}

QString insideMacFolderText(const QString &innerPath, const QString &macFolderName)
{
    return QStringLiteral("Nicht abgelegt: Der Zielordner „%1“ liegt innerhalb des Mac-Ordners. "
                          "Bitte den Mac-Ordner „%2“ wählen und erneut ablegen.")
        .arg(innerPath, macFolderName);
}

QString temporaryName(const QString &modelName)
{
    return Leftovers::temporaryName(modelName, Leftovers::placing);
}

Outcome place(const QString &modelFolder, const QString &modelName, const QString &sharedFolder)
{
    // The completeness check comes first, so an incomplete model never touches the shared folder.
    const QStringList missing = ModelFolders::missingFiles(ModelFolders::requiredFiles(), modelFolder);
    if (!missing.isEmpty())
        return failure(PipelineError::incompleteModel, incompleteModelText(missing));

    if (const auto finding = SharedFolder::enclosingMacFolder(sharedFolder)) {
        // The message names only the Mac folder's last path component, alongside the sub path that
        // was chosen.
        return failure(PipelineError::insideMacFolder,
                       insideMacFolderText(finding->subPath, QFileInfo(finding->macFolder).fileName()));
    }

    if (!ItemNames::isSafeName(modelName))
        return fileFailure(QStringLiteral("Nicht abgelegt: ") + ItemNames::unsafeNameText(modelName));

    QString error;
    const std::optional<QString> personFolder =
        ModelFolders::personModelFolder(sharedFolder, ItemNames::personOfModel(modelName), &error);
    if (!personFolder)
        return fileFailure(error);

    const std::optional<QString> target = ItemNames::safeChildPath(*personFolder, modelName);
    if (!target)
        return fileFailure(QStringLiteral("Nicht abgelegt: ") + ItemNames::unsafeNameText(modelName));
    const QString temporary = *personFolder + QLatin1Char('/') + temporaryName(modelName);
    // The old model waits here under its own name, so the Trash shows that name.
    const QString asideFolder = *personFolder + QLatin1Char('/') + Leftovers::temporaryName(modelName, Leftovers::settingAside);
    const QString aside = asideFolder + QLatin1Char('/') + modelName;

    // What interrupted attempts left, of this model or any other.
    Leftovers::clear(*personFolder);
    // A failed copy removes whatever part of the temporary folder was written.
    if (!Files::copyItem(modelFolder, temporary, &error)) {
        Files::removeTree(temporary);
        return fileFailure(error);
    }

    const bool hadOld = Files::itemExists(*target);
    if (hadOld) {
        if (!Files::makeFolder(asideFolder, &error) || !Files::moveItem(*target, aside)) {
            Files::removeTree(temporary);
            QDir().rmdir(asideFolder);
            // moveItem gets no error argument, so a failed move falls back to movedText.
            return fileFailure(error.isEmpty() ? movedText(*target, aside) : error);
        }
    }
    if (!Files::moveItem(temporary, *target)) {
        // The aside folder is removed only once the old model is back at `target`.
        if (hadOld && Files::moveItem(aside, *target))
            QDir().rmdir(asideFolder);
        Files::removeTree(temporary);
        return fileFailure(movedText(temporary, *target));
    }
    if (hadOld) {
        // The Trash's note names the place the person had the old model, not the hidden one.
        if (!Files::moveToTrash(aside, nullptr, *target)) {
            // Without a Trash the old model can't go as it should: put it back.
            Files::moveItem(*target, temporary);
            // The new model is first moved out of the way; if restoring the old one fails, it
            // stays in the aside folder for Leftovers::clear to settle on the next placement into
            // this folder.
            if (Files::moveItem(aside, *target))
                QDir().rmdir(asideFolder);
            Files::removeTree(temporary);
            return fileFailure(
                QStringLiteral("Das vorhandene Modell „%1“ konnte nicht in den Papierkorb gelegt werden.").arg(modelName));
        }
        // The old model has left for the Trash, so the aside folder is empty and rmdir removes it.
        QDir().rmdir(asideFolder);
    }
    return Outcome{*target, std::nullopt};
}

QCoro::Task<Outcome> placeInBackground(QString modelFolder, QString modelName, QString sharedFolder,
                                       QThreadPool *pool)
{
    // Named, not a temporary of the co_await: g++ 12 would destroy it twice.
    QFuture<Outcome> future = QtConcurrent::run(pool ? pool : QThreadPool::globalInstance(), &place, modelFolder,
                                                modelName, sharedFolder);
    // place()'s Outcome passes through unchanged; the parameters are taken by value, so the
    // coroutine keeps its own copies while the pool thread runs.
    co_return co_await future;
}

} // namespace Halvora::ModelPlacement
