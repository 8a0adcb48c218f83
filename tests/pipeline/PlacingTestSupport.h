#pragma once

#include "FaultInjection.h"
#include "TestSupport.h"

#include "platform/FileServices.h"
#include "records/ModelFolders.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QStringList>

namespace HalvoraTest {

// Names of the items in the Trash, sorted.
inline QStringList trashedNames()
{
    QStringList names = QDir(trashFolder() + QStringLiteral("/files"))
                            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// A complete phone model: every required entry, "config.json" naming the size through
// "d_model", and `marker` in one file so copies can be told apart.
inline void writeModel(const QString &folder, const QByteArray &marker = "modell", int dModel = 512)
{
    for (const QString &bundle : Halvora::ModelFolders::coreMLBundles())
        writeFile(folder + QLatin1Char('/') + bundle + QStringLiteral("/weights.bin"), marker);
    writeFile(folder + QStringLiteral("/tokenizer.json"), "{}");
    writeFile(folder + QStringLiteral("/config.json"), "{\"d_model\": " + QByteArray::number(dModel) + "}");
}

// Relative path → contents of every file below `root` ("<folder>", "-> target" for others).
inline QMap<QString, QByteArray> treeOf(const QString &root)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString relative = QDir(root).relativeFilePath(path);
        if (info.isSymLink())
            tree.insert(relative, "-> " + QFile::encodeName(info.symLinkTarget()));
        else if (info.isDir())
            tree.insert(relative, "<folder>");
        else
            tree.insert(relative, readFile(path));
    }
    return tree;
}

// Collects log lines.
struct LogLines {
    QStringList lines;
    auto sink()
    {
        return [this](const QString &line) { lines.append(line); };
    }
};

// A test with its own temporary folder and an empty Trash.
class PipelineFolderTest : public TempDirTest {
protected:
    void SetUp() override { QDir(trashFolder()).removeRecursively(); }
    void TearDown() override { QDir(trashFolder()).removeRecursively(); }
};

} // namespace HalvoraTest
