// The move note a phone leaves in a shared folder it no longer writes to, read from disk
// as the scan does, and the folder its readable path names.
#include "FuzzSupport.h"

#include "sharedfolder/SharedFolderPaths.h"
#include "sharedfolder/MoveNote.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

using namespace Halvora;

namespace {

QString g_folder;
QString g_home;
QStringList g_bases;

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x000A && u <= 0x000D) || u == 0x0085 || u == 0x2028 || u == 0x2029;
}

void checkContent(const MoveNote::Content &content)
{
    HalvoraFuzz::check(!content.newPath.isEmpty(), "note without a path");
    HalvoraFuzz::check(!content.authors.isEmpty(), "note without authors");
    for (const QString &text : content.authors + QStringList{content.newPath}) {
        for (QChar c : text)
            HalvoraFuzz::check(!isLineBreak(c), "line break in a note's field", text);
    }
    for (const QString &author : content.authors) {
        HalvoraFuzz::check(!author.isEmpty() && !author.contains(QLatin1Char(',')), "bad author", author);
        HalvoraFuzz::check(!author.at(0).isSpace() && !author.back().isSpace(), "untrimmed author", author);
    }
    HalvoraFuzz::check(MoveNote::noticeText(content).contains(content.newPath), "notice without the path");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    HalvoraFuzz::setUp(argc, argv);
    g_folder = HalvoraFuzz::pathInHome(QStringLiteral("Talvo/x")).chopped(2);
    // A home with every kind of base a readable path names, some folders inside them and
    // links that point out of them.
    g_home = HalvoraFuzz::pathInHome(QStringLiteral("Home/x")).chopped(2);
    for (const char *base : {"Documents", "Desktop", "Downloads", "Library/Mobile Documents/com~apple~CloudDocs",
                             "Library/CloudStorage/GoogleDrive-ilse@example.org", "Library/CloudStorage/Dropbox"}) {
        const QString path = g_home + QLatin1Char('/') + QLatin1String(base);
        g_bases.append(path);
        QDir().mkpath(path + QStringLiteral("/Talvo/ModellTraining"));
        QDir().mkpath(path + QStringLiteral("/Neu"));
        QFile::link(HalvoraFuzz::home(), path + QStringLiteral("/Raus"));
        QFile::link(QStringLiteral("/"), path + QStringLiteral("/Wurzel"));
        QFile::link(QStringLiteral(".."), path + QStringLiteral("/Hoch"));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = HalvoraFuzz::bytes(data, size);
    HalvoraFuzz::writeInput(g_folder + QLatin1Char('/') + MoveNote::fileName(), bytes);

    const std::optional<MoveNote::Content> note = MoveNote::read(g_folder);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        HalvoraFuzz::check(!note, "a note that is no UTF-8 was read");
    } else {
        HalvoraFuzz::check(note == MoveNote::parse(text), "reading and parsing disagree");
    }

    // Text that is no valid UTF-8 still reaches parse() by other ways.
    const QString lossy = QString::fromUtf8(bytes);
    if (const std::optional<MoveNote::Content> parsed = MoveNote::parse(lossy))
        checkContent(*parsed);
    if (!note)
        return 0;
    checkContent(*note);

    // The path names a folder only inside the base its first piece names.
    if (const std::optional<QString> folder = SharedFolder::folderForReadablePath(note->newPath, g_home)) {
        bool inside = false;
        for (const QString &base : g_bases)
            inside = inside || HalvoraFuzz::isInside(*folder, base);
        HalvoraFuzz::check(inside, "readable path leads out of its base", *folder);
        HalvoraFuzz::check(QFileInfo(*folder).isDir(), "readable path names no folder", *folder);
    }
    return 0;
}
