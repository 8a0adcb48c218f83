/*
 * Checks two helpers that turn raw inputs into what the simple start shows. syncDevice turns a
 * device report and the current time into an id, a text and a pad flag; targetFolder picks the
 * folder new data goes to.
 */
#include "app/SimpleInputs.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace Halvora;
using namespace Halvora::SimpleInputs;

TEST(SimpleInputs, SyncDeviceNamesOnlyTheTwoKinds)
{
    // The report is from the same day as now, so the text uses the same-day form showing only the
    // time.
    const QDateTime now(QDate(2025, 3, 4), QTime(12, 0));
    struct Case {
        const char *model;
        const char *text;
        bool isPad;
    };
    // Only the first model counts as a pad; an empty model and the lower-case spelling are both
    // labelled as a phone, so the match is case-sensitive.
    const Case cases[] = {
        {"iPad13,18", "Ilse (iPad) · zuletzt abgeglichen heute 09:05", true},
        {"iPhone14,4", "Ilse (iPhone) · zuletzt abgeglichen heute 09:05", false},
        {"", "Ilse (iPhone) · zuletzt abgeglichen heute 09:05", false},
        {"ipad", "Ilse (iPhone) · zuletzt abgeglichen heute 09:05", false},
    };
    for (const Case &c : cases) {
        // Failures are labelled with the model string, because all cases share one loop.
        SCOPED_TRACE(c.model);
        DeviceReport report;
        report.id = QStringLiteral("AB12");
        report.person = QStringLiteral("Ilse");
        report.model = QString::fromUtf8(c.model);
        report.lastSeen = QDateTime(QDate(2025, 3, 4), QTime(9, 5));
        const SimpleStart::SyncDevice device = syncDevice(report, now);
        EXPECT_EQ(device.id, QStringLiteral("AB12"));
        EXPECT_EQ(device.text, QString::fromUtf8(c.text));
        EXPECT_EQ(device.isPad, c.isPad);
    }
}

TEST(SimpleInputs, TargetFolderIsThePhonesOwnElseTheMacFolder)
{
    // The first phone folder wins over the Mac folder, an empty list falls back to it, and with
    // neither the result is empty, which folderName shows as a dash.
    EXPECT_EQ(targetFolder({QStringLiteral("/a/Ilse"), QStringLiteral("/b")}, QStringLiteral("/mac")),
              QStringLiteral("/a/Ilse"));
    EXPECT_EQ(targetFolder({}, QStringLiteral("/mac")), QStringLiteral("/mac"));
    EXPECT_EQ(targetFolder({}, std::nullopt), std::nullopt);
    EXPECT_EQ(SimpleArea::folderName(targetFolder({}, std::nullopt)), QStringLiteral("–"));
}
