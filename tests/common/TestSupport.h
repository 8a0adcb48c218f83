#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <ostream>

// Readable QString values in test failures.
inline void PrintTo(const QString &value, std::ostream *out)
{
    *out << '"' << value.toStdString() << '"';
}

namespace HalvoraTest {

// Runs a coroutine to completion on the main thread's event loop.
template<typename T>
T await(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}

inline void await(QCoro::Task<void> &&task)
{
    QCoro::waitFor(std::move(task));
}

// Writes `contents` to `path`, creating parent folders. Fails the test on error.
void writeFile(const QString &path, const QByteArray &contents);
QByteArray readFile(const QString &path);

// A fresh temporary folder per test, removed afterwards.
class TempDirTest : public ::testing::Test {
protected:
    QString path(const QString &relative = {}) const;
    QTemporaryDir m_dir;
};

} // namespace HalvoraTest
