#pragma once

#include "catalog/ModelSize.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringEncoder>
#include <QStringView>
#include <QTimer>

#include <memory>

class QFile;

namespace Halvora {

// The run's log file "training.log": one record per entry, "HH:mm:ss", two blanks, the
// entry, a line feed. Lives on the main thread. Writes are buffered and reach the disk at
// the end of the current event-loop turn (or at flush()), so a busy training does not pay
// a system call per line.
class RunLog {
public:
    RunLog();
    ~RunLog();
    RunLog(const RunLog &) = delete;
    RunLog &operator=(const RunLog &) = delete;

    // Whether a log file starts empty or goes on after what an earlier run wrote.
    enum class Start {
        fresh,     // a new empty file in place of any old one
        continued, // the existing file, when there is one
    };
    // Makes `path` the open log file, started as `start` says. False when it can't be
    // created or opened; no file is open then.
    bool open(const QString &path, Start start);
    // Flushes and closes the open file, if any. Errors are ignored.
    void close();
    bool isOpen() const { return m_file != nullptr; }
    QFile *file() const { return m_file.get(); }

    // Writes one record stamped with `when` in local time; progress-bar entries are left
    // out. Does nothing without an open file; a failed write is ignored.
    void write(QStringView entry, const QDateTime &when);
    void flush();

    // Progress bars ("%|") stay out of the file unless they show 100 %.
    static bool belongsInFile(QStringView entry);
    // "Talvo-Training Ilse-V3 (Klein (Base)), gestartet 16.12.26, 12:08:42"
    static QString headerText(const QString &modelName, ModelSize size, const QDateTime &when);

private:
    const QByteArray &stampFor(const QDateTime &when);

    std::unique_ptr<QFile> m_file;
    QTimer m_flushTimer;
    // The stamp changes once a second; it is formatted only then.
    qint64 m_stampSecond = 0;
    bool m_hasStamp = false;
    QByteArray m_stamp;
    // One record's bytes, reused so that a line costs no allocation.
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    QByteArray m_record;
};

} // namespace Halvora
