#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace HalvoraTest {

// A desktop with or without each of its programs; notes what it was asked.
class FakeDesktop : public Halvora::Desktop {
public:
    bool composeMail(const QStringList &arguments) override;
    bool openUrl(const QUrl &url) override;
    void revealFile(const QString &path) override;
    bool canRevealFiles() override;

    bool hasMailProgram = true;
    bool hasLinkHandler = true;
    bool hasFileManager = true;
    QList<QStringList> mails;
    QList<QUrl> urls;
    QStringList revealed;
};

} // namespace HalvoraTest
