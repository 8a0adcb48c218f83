#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Shared set-up of the fuzz targets: a home, settings store and data folder of their own,
// so that no run can touch the real ones.
namespace HalvoraFuzz {

// Creates the temporary home, points HOME and the XDG folders into it, turns on
// QStandardPaths' test mode, starts a QCoreApplication and sets the app identity.
// Call once from LLVMFuzzerInitialize.
void setUp(int *argc, char ***argv);

// The temporary home made by setUp().
QString home();
// A path inside the temporary home; its parent folders exist.
QString pathInHome(const QString &relative);

// Replaces the file's contents; aborts when it can't be written, since every later check
// would then test nothing.
void writeInput(const QString &path, const QByteArray &bytes);
// The same, as the only file of its folder: a writer that moves unreadable files aside
// leaves copies from earlier runs there.
void writeInputAlone(const QString &path, const QByteArray &bytes);

inline QByteArray bytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

// Aborts with a message on stderr; libFuzzer saves the input that got there.
[[noreturn]] void fail(const char *what, const QString &detail = QString());

inline void check(bool condition, const char *what, const QString &detail = QString())
{
    if (!condition)
        fail(what, detail);
}

// True when `path` (resolved) is `folder` (resolved) or lies inside it.
bool isInside(const QString &path, const QString &folder);

} // namespace HalvoraFuzz
