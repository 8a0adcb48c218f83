// Names from the shared folder: export and device-file names, the labels and folder names
// made from them, and model names split and made safe. The input is one name.
#include "FuzzSupport.h"

#include "environment/DataFolder.h"
#include "records/ModelFolders.h"
#include "records/TrainingHistory.h"
#include "sharedfolder/DeviceFiles.h"
#include "sharedfolder/ExportNames.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

using namespace Halvora;

namespace {

// Set once in LLVMFuzzerInitialize and, for each input that passes isFileName, wiped and rebuilt
// by checkSorting, so no file outlives the input that wrote it.
QString g_shared;

// A folder name that stays one entry of its parent.
void checkFolderName(const QString &name, const char *what)
{
    // An empty name, "." or ".." would stand for the parent itself or its parent, and a slash
    // would reach into another folder, so none of these may come out of a name-making function.
    HalvoraFuzz::check(!name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
                           && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)),
                       what, name);
}

void checkSanitizedName(const QString &raw)
{
    // The sanitised name is checked five ways: a folder name, no leading, trailing or doubled
    // dash, only allowed characters, unchanged by a second pass, and within maxNameBytes in UTF-8.
    const QString name = ModelFolders::sanitizedName(raw);
    checkFolderName(name, "sanitised name is no folder name");
    HalvoraFuzz::check(!name.startsWith(QLatin1Char('-')) && !name.endsWith(QLatin1Char('-'))
                           && !name.contains(QLatin1String("--")),
                       "sanitised name has stray dashes", name);
    // toUcs4 yields whole code points, so a character outside the basic plane is checked as one
    // scalar and not as two surrogate halves.
    const QList<uint> scalars = name.toUcs4();
    for (uint scalar : scalars) {
        HalvoraFuzz::check(ModelFolders::replaceDisallowedScalar(char32_t(scalar)) == char32_t(scalar),
                           "sanitised name keeps a disallowed character", name);
    }
    HalvoraFuzz::check(ModelFolders::sanitizedName(name) == name, "sanitising twice changes the name", name);
    HalvoraFuzz::check(name.toUtf8().size() <= ModelFolders::maxNameBytes, "sanitised name is too long", name);
}

void checkSplit(const QString &raw)
{
    // Names splitNameVersion cannot split have nothing to check; only a split it does make must
    // hold up.
    const std::optional<ModelFolders::NameVersion> split = ModelFolders::splitNameVersion(raw);
    if (!split)
        return;
    HalvoraFuzz::check(!split->name.isEmpty(), "split gives an empty name", raw);
    HalvoraFuzz::check(split->version >= 0, "split gives a negative version", raw);
    HalvoraFuzz::check(raw.startsWith(split->name), "split name is not the start of the model name", raw);
    // Given the split version as the only one taken, nextVersion must give a positive number other
    // than it.
    const qint64 next = ModelFolders::nextVersion({split->version});
    HalvoraFuzz::check(next > 0 && next != split->version, "next version is taken or not positive", raw);
    HalvoraFuzz::check(!TrainingHistory::personKey(raw).isEmpty(), "empty person key", raw);
}

void checkExportName(const QString &base)
{
    checkFolderName(SharedFolder::folderNameForLabel(base), "folder name for a label");
    // The label is the person's name as written; only the folder made of it must be safe.
    checkFolderName(SharedFolder::folderNameForLabel(SharedFolder::collectionLabelFromExportName(base)),
                    "folder of an export's label");
    // A device code read from an export name must occur in that name as written.
    const std::optional<QString> code = SharedFolder::deviceIDFromExportName(base);
    if (code)
        HalvoraFuzz::check(base.contains(*code), "device code that is not in the name", base);
    const QRegularExpressionMatch match = SharedFolder::deviceFilePattern().match(base);
    if (match.hasMatch()) {
        // The pattern's second capture is taken as the device code, and any device-file name must
        // also count as a device item.
        HalvoraFuzz::check(SharedFolder::isValidDeviceCode(match.captured(2)), "device file with a bad code", base);
        HalvoraFuzz::check(SharedFolder::deviceItemPattern().match(base).hasMatch(),
                           "device file that is no device item", base);
    }
}

// A name the file system takes as one entry.
bool isFileName(const QString &name)
{
    // Stricter than checkFolderName: the name must also survive a UTF-8 round trip, which rejects
    // lone surrogates, and fit in 200 bytes, since checkSorting writes it as a real file.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name.toUtf8().size() <= 200
        && QString::fromUtf8(name.toUtf8()) == name && !name.contains(QChar::ReplacementCharacter);
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // Hidden and System are included so dot files are counted too, and Subdirectories finds the
    // file after it is sorted into a person folder.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

// A proposed model name, once in use, is never proposed again.
void checkProposal(const QString &name)
{
    const QString proposal = ModelFolders::nextModelName(name, std::nullopt);
    HalvoraFuzz::check(proposal.startsWith(ModelFolders::sanitizedName(name) + QStringLiteral("-V")),
                       "proposal is not built from the sanitised name", proposal);
    // A run sanitises the model name it is given: the proposal fits and comes through
    // unchanged, unless the name is a model name itself and has used the version's room.
    if (ModelFolders::sanitizedName(name).toUtf8().size() <= ModelFolders::maxNamePartBytes) {
        HalvoraFuzz::check(proposal.toUtf8().size() <= ModelFolders::maxNameBytes, "proposal is too long", proposal);
        HalvoraFuzz::check(ModelFolders::sanitizedName(proposal) == proposal, "a run would rename the proposal",
                           proposal);
    }
    const QString work = dataFolderPath() + QStringLiteral("/work");
    // The work folder is cleared first, so the only model in use is the one this input creates; if
    // mkpath fails for the name, the in-use check is skipped.
    QDir(work).removeRecursively();
    if (QDir().mkpath(work + QLatin1Char('/') + proposal + QStringLiteral("/model"))) {
        HalvoraFuzz::writeInput(work + QLatin1Char('/') + proposal + QStringLiteral("/model/model.safetensors"), {});
        HalvoraFuzz::check(ModelFolders::nextModelName(name, std::nullopt) != proposal, "proposal is a name in use",
                           proposal);
    }
}

// Tidying and sorting the shared folder moves a file with this name at most inside the
// folder, and never loses it.
void checkSorting(const QString &name)
{
    QDir(g_shared).removeRecursively();
    QDir().mkpath(g_shared);
    const QString file = g_shared + QLatin1Char('/') + name;
    // The shared folder starts with exactly one file, named by the input, so any loss, copy or
    // escape shows in the count below.
    HalvoraFuzz::writeInput(file, QByteArrayLiteral("data"));

    // The scan, the sorting into person folders and the tidying run in the app's order; afterwards
    // only files starting with "WhisperModell-" may have a new name.
    SharedFolder::scanDeviceNames(g_shared);
    SharedFolder::sortExportsIntoPersonFolders(g_shared);
    ModelFolders::tidySharedFolder(g_shared, {QStringLiteral("Ilse")});
    const QStringList files = filesUnder(g_shared);
    HalvoraFuzz::check(files.size() == 1, "the file got lost or copied", name);
    HalvoraFuzz::check(HalvoraFuzz::isInside(files.first(), g_shared), "the file left the shared folder", files.first());
    HalvoraFuzz::check(QFileInfo(files.first()).fileName() == name
                           || name.startsWith(QLatin1String("WhisperModell-")),
                       "the file was renamed", files.first());

    // When the name yields a person folder, its parent must be WhisperModelle both as written and
    // after resolving, so ".." parts cannot lead out.
    const std::optional<QString> personFolder = ModelFolders::personModelFolder(g_shared, name);
    if (personFolder) {
        HalvoraFuzz::check(QFileInfo(*personFolder).absolutePath() == g_shared + QStringLiteral("/WhisperModelle"),
                           "person folder outside the models folder", *personFolder);
        HalvoraFuzz::check(HalvoraFuzz::isInside(*personFolder, g_shared + QStringLiteral("/WhisperModelle")),
                           "person folder resolves outside the models folder", *personFolder);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    HalvoraFuzz::setUp(argc, argv);
    // chopped(2) drops "/x", leaving the path of the Talvo folder itself.
    g_shared = HalvoraFuzz::pathInHome(QStringLiteral("Talvo/x")).chopped(2);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // fromUtf8 turns invalid byte sequences into replacement characters, which isFileName then
    // turns away from the file-system check.
    const QString name = QString::fromUtf8(HalvoraFuzz::bytes(data, size));
    // The pure name checks run for every input; checkProposal writes into the data folder, and
    // only names that are valid file names reach checkSorting.
    checkSanitizedName(name);
    checkSplit(name);
    checkExportName(name);
    checkProposal(name);
    if (isFileName(name))
        checkSorting(name);
    return 0;
}
