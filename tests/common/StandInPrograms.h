#pragma once

// Small stand-in programs on PATH, for tests that go through the real process path to the
// desktop's programs (xdg-email, xdg-open, xdg-mime) without starting the real ones.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace HalvoraTest {

// A folder of shell scripts that is the whole PATH while the object lives.
class StandInPrograms {
public:
    StandInPrograms()
        : m_oldPath(qgetenv("PATH"))
    {
        qputenv("PATH", m_dir.path().toUtf8());
    }
    ~StandInPrograms() { qputenv("PATH", m_oldPath); }
    StandInPrograms(const StandInPrograms &) = delete;
    StandInPrograms &operator=(const StandInPrograms &) = delete;

    // `name` as a /bin/sh script running `body`, its arguments in "$@"; PATH holds nothing
    // else, so the body names other programs by their full path.
    void add(const QString &name, const QByteArray &body) const
    {
        QFile script(path(name));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\n" + body + '\n');
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    void remove(const QString &name) const { QFile::remove(path(name)); }
    // A file in the scripts' folder, for notes the scripts leave.
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    QByteArray m_oldPath;
};

} // namespace HalvoraTest
