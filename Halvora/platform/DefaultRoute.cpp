#include "DefaultRoute.h"

#include <QFile>
#include <QList>

#include <utility>

namespace Halvora {

namespace {

constexpr unsigned routeUp = 0x0001;      // RTF_UP
constexpr unsigned routeReject = 0x0200;  // RTF_REJECT: "unreachable" entries
constexpr unsigned interfaceUp = 0x1;     // IFF_UP

// The table's lines split at blanks; absent when the file can't be read. Files under
// /proc report size 0, so the whole content is read at once.
std::optional<QList<QList<QByteArray>>> tableRows(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QList<QByteArray>> rows;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (!line.trimmed().isEmpty())
            rows.append(fields);
    }
    return rows;
}

unsigned hexValue(const QByteArray &text)
{
    bool ok = false;
    const unsigned value = text.toUInt(&ok, 16);
    return ok ? value : 0;
}

bool isUsableRoute(unsigned flags)
{
    return (flags & routeUp) && !(flags & routeReject);
}

} // namespace

DefaultRoute::DefaultRoute(QString procNet, QString interfaces)
    : m_procNet(std::move(procNet))
    , m_interfaces(std::move(interfaces))
{
}

std::optional<bool> DefaultRoute::exists() const
{
    const std::optional<bool> v4 = inIPv4Table();
    if (v4.value_or(false))
        return true;
    const std::optional<bool> v6 = inIPv6Table();
    if (!v4 && !v6)
        return std::nullopt;
    return v6.value_or(false);
}

// Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line names the columns.
std::optional<bool> DefaultRoute::inIPv4Table() const
{
    const auto rows = tableRows(m_procNet + QStringLiteral("/route"));
    if (!rows)
        return std::nullopt;
    for (qsizetype i = 1; i < rows->size(); ++i) {
        const QList<QByteArray> &row = rows->at(i);
        if (row.size() < 8)
            continue;
        const bool everywhere = hexValue(row[1]) == 0 && hexValue(row[7]) == 0;
        if (everywhere && isUsableRoute(hexValue(row[3])) && interfaceIsUp(QString::fromUtf8(row[0])))
            return true;
    }
    return false;
}

// Destination PrefixLength Source SourcePrefix NextHop Metric RefCnt Use Flags Iface.
std::optional<bool> DefaultRoute::inIPv6Table() const
{
    const auto rows = tableRows(m_procNet + QStringLiteral("/ipv6_route"));
    if (!rows)
        return std::nullopt;
    for (const QList<QByteArray> &row : *rows) {
        if (row.size() < 10)
            continue;
        const bool everywhere = row[0].count('0') == row[0].size() && hexValue(row[1]) == 0;
        if (everywhere && isUsableRoute(hexValue(row[8])) && interfaceIsUp(QString::fromUtf8(row[9])))
            return true;
    }
    return false;
}

bool DefaultRoute::interfaceIsUp(const QString &name) const
{
    // The loopback interface leads nowhere, whatever a table says; a name is one path component.
    if (name == QLatin1String("lo") || name.startsWith(QLatin1Char('.')) || name.contains(QLatin1Char('/')))
        return false;
    QFile flags(m_interfaces + QLatin1Char('/') + name + QStringLiteral("/flags"));
    if (!flags.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = flags.readAll().trimmed();
    bool ok = false;
    const unsigned value = text.toUInt(&ok, 0);
    return ok && (value & interfaceUp);
}

} // namespace Halvora
