/*
 * Writes a Mac folder through the shared-folder test fixture. For each of five persons it adds a
 * phone with its device file and item, then that person's share of small packages at hourly times.
 */
#include "LargeSharedFolder.h"

#include "SharedFolderFixture.h"

#include <QStringList>

void buildLargeSharedFolder(const QString &macFolder, int packages)
{
    using HalvoraTest::PackageContent;
    using HalvoraTest::Phone;
    HalvoraTest::SharedFolderFixture folder(macFolder);
    const QStringList persons{QStringLiteral("Ilse"), QStringLiteral("Bertold"), QStringLiteral("Zoe"),
                              QStringLiteral("Anna"), QStringLiteral("Jörg")};
    const QDateTime start(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    for (int p = 0; p < persons.size(); ++p) {
        const Phone phone{persons.at(p), QStringLiteral("AB%1").arg(p, 2, 10, QLatin1Char('0'))};
        folder.addDeviceFile(phone);
        folder.addDeviceItem(phone);
        // Integer share: 12 packages give 2 per person, 10 in all.
        for (int i = 0; i < packages / int(persons.size()); ++i) {
            PackageContent content;
            content.sentences = 1 + i % 4;
            content.words = 2;
            content.testItems = 0;
            content.audioBytes = 48;
            // Hour i plus p seconds, so no two packages share a time.
            folder.addPackage(phone, start.addSecs(qint64(i) * 3600 + p), content);
        }
    }
}
