#pragma once

#include "environment/ShellRunner.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace Halvora::ModelFolders {

// A model found on disk. Paths are absolute.
struct Model {
    QString path;      // the model folder, or the iCloud placeholder of a loose model
    QString name;      // "<Name>-V<n>", without a "WhisperModell-" prefix
    QString person;    // name part of `name` as found (not sanitised)
    QDateTime date;    // content modification date; distantPast() when unreadable
    QString container; // the folder that was listed to find it
};

struct NameVersion {
    QString name;
    qint64 version = 0;
};

// 0001-01-01 00:00:00 UTC, the date of items whose date can't be read.
QDateTime distantPast();

// --- names and versions ---

// Keeps letters, marks, numbers, "-" and "_"; anything else becomes "-".
char32_t replaceDisallowedScalar(char32_t scalar);
// The most UTF-8 bytes a name of a file or folder of ours may take, so that the longest
// wrapping we add ("." + name + ".wird-verschoben", "NeueSaetze-" + name + ".json")
// still fits the file systems' 255 bytes.
inline constexpr qsizetype maxNameBytes = 215;
// The most UTF-8 bytes of a name part: "-V" and the largest version still fit after it.
inline constexpr qsizetype maxNamePartBytes = maxNameBytes - qsizetype(sizeof("-V9223372036854775807") - 1);
// `name` with its name part (the whole when no version follows) shortened to
// maxNamePartBytes at a character boundary; a trailing version ("-V12") stays, and a "-"
// left at the cut goes. Never longer than maxNameBytes.
QString fittedName(const QString &name);
// A safe name part: never empty, never starting or ending with "-", never holding "--",
// fitted as fittedName says, so a person's name and the model names made from it are cut
// alike.
QString sanitizedName(const QString &raw);
// ("Ilse", 3) for "Ilse-V3", "Ilse_v3", "Ilse V3" or "IlseV3"; none for anything else.
std::optional<NameVersion> splitNameVersion(const QString &modelName);
// Names of finished work folders, then of the models in the shared folder (if given).
QStringList knownModelNames(const std::optional<QString> &sharedFolder);
// "<sanitised base>-V<n>" with n one above the highest known version of that base.
QString nextModelName(const QString &base, const std::optional<QString> &sharedFolder);
// The same among names already read, so a caller can show them beside the proposal.
QString nextModelName(const QString &base, const QStringList &known);
// The version to propose after the known `versions` of one name: one above the highest, or,
// when the highest has no successor, the smallest positive version not yet taken.
qint64 nextVersion(const QList<qint64> &versions);

// --- folders ---

const QStringList &coreMLBundles();
// What a model folder needs to run on the phone.
const QStringList &requiredFiles();

// Folders directly inside "<shared>/WhisperModelle", hidden ones and links left out; none
// when "WhisperModelle" is a link.
QStringList personFolders(const QString &sharedFolder);
// The person's folder inside "WhisperModelle": an existing one that differs only in letter
// case, or a new one named after the sanitised person. None (with `error` set) when it
// has to be created and can't be, or when a link on the way would lead out of the shared
// folder.
std::optional<QString> personModelFolder(const QString &sharedFolder, const QString &person,
                                         QString *error = nullptr);
// Appends every extension-less entry named like a model.
void scanPersonFolder(const QString &folder, QList<Model> &models);
// Models in the current layout and in both older ones, in the order found; never behind a
// link in place of a folder.
QList<Model> findModels(const QString &sharedFolder);
// The names of `names` that don't exist in `folder`, in the given order.
QStringList missingFiles(const QStringList &names, const QString &folder);

// --- tidying older layouts ---

// Moves the contents of "WhisperModelle <Person>" folders into "WhisperModelle/<Person>",
// never overwriting; an old folder left without visible entries goes to the Trash.
void mergeOldPersonFolders(const QString &sharedFolder, const ShellRunner::LineSink &log = {});
// Also moves loose "WhisperModell-<Name>-V<n>" items and "NeueSaetze-<Name>-V<n>.json"
// files into their person folders.
void tidySharedFolder(const QString &sharedFolder, const QStringList &knownPersons,
                      const ShellRunner::LineSink &log = {});

} // namespace Halvora::ModelFolders
