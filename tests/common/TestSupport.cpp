/*
 * File helpers for tests: writeFile creates parent folders and fails the test when opening or
 * writing all of `contents` fails; readFile returns empty bytes when the file can't be opened.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace HalvoraTest {

void writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    ASSERT_EQ(file.write(contents), contents.size());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString TempDirTest::path(const QString &relative) const
{
    // An empty name gives the temporary folder itself.
    return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
}

} // namespace HalvoraTest
