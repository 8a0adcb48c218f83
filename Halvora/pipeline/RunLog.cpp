/*
 * Writes the run's log records to a file, batched so that one flush follows each event-loop turn
 * with writes. open() picks truncate or append from Start and whether the file exists. write()
 * builds each record in a reused buffer from a stamp cached per second and the entry's UTF-8
 * bytes, then arms a zero-interval single-shot timer. The timer calls flush(), and close() stops
 * it so that no flush reaches a closed file.
 */
#include "RunLog.h"

#include "pipeline/LineSearch.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace Halvora {

RunLog::RunLog()
{
    // Zero interval and single-shot: the flush happens once the event loop is next free, whatever
    // the number of writes before it.
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(0);
    QObject::connect(&m_flushTimer, &QTimer::timeout, [this] { flush(); });
}

RunLog::~RunLog()
{
    close();
}

bool RunLog::open(const QString &path, Start start)
{
    // Any old file is closed first. A failed open below therefore leaves no file open, not the old
    // one.
    close();
    auto file = std::make_unique<QFile>(path);
    // Continued with no file on disk falls back to a fresh, truncated one.
    const bool keep = start == Start::continued && QFileInfo(path).isFile();
    const QIODevice::OpenMode mode =
        keep ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::WriteOnly | QIODevice::Truncate;
    if (!file->open(mode))
        return false;
    m_file = std::move(file);
    return true;
}

void RunLog::close()
{
    if (!m_file)
        return;
    m_flushTimer.stop();
    m_file->close();
    m_file.reset();
}

void RunLog::write(QStringView entry, const QDateTime &when)
{
    if (!m_file || !belongsInFile(entry))
        return;
    const QByteArray &stamp = stampFor(when);
    // Room for the stamp, the encoder's worst case for the entry and the line feed. Only the bytes
    // actually produced, out minus the start, are written.
    m_record.resize(stamp.size() + m_encoder.requiredSpace(entry.size()) + 1);
    char *out = m_record.data();
    out = std::copy(stamp.cbegin(), stamp.cend(), out);
    out = m_encoder.appendToBuffer(out, entry);
    *out++ = '\n';
    m_file->write(m_record.constData(), out - m_record.constData());
    // Started only when not already pending, so many writes in one turn share a single flush.
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void RunLog::flush()
{
    if (m_file)
        m_file->flush();
}

bool RunLog::belongsInFile(QStringView entry)
{
    // For example, "45%|" is left out, "100%|" is kept, and a line without "%|" is always kept.
    return !containsText(entry, u"%|") || containsText(entry, u"100%|");
}

QString RunLog::headerText(const QString &modelName, ModelSize size, const QDateTime &when)
{
    const QDateTime local = when.toLocalTime();
    return QStringLiteral("Talvo-Training ") + modelName + QStringLiteral(" (") + label(size)
        + QStringLiteral("), gestartet ") + local.toString(QStringLiteral("dd.MM.yy, HH:mm:ss"));
}

const QByteArray &RunLog::stampFor(const QDateTime &when)
{
    const qint64 second = when.toSecsSinceEpoch();
    // Entries at 12:08:42.1 and 12:08:42.9 share one formatted stamp. m_hasStamp makes the very
    // first call format one even when its second is 0.
    if (!m_hasStamp || second != m_stampSecond) {
        m_stamp = when.toLocalTime().toString(QStringLiteral("HH:mm:ss")).toUtf8() + "  ";
        m_stampSecond = second;
        m_hasStamp = true;
    }
    return m_stamp;
}

} // namespace Halvora
