#pragma once

#include "platform/Desktop.h"

#include <QList>
#include <QStringList>
#include <QUrl>

namespace HalvoraTest {

// A desktop with or without each of its programs; notes what it was asked and answers at once.
class FakeDesktop : public Halvora::Desktop {
public:
    QCoro::Task<bool> composeMail(QStringList arguments) override;
    QCoro::Task<Halvora::ProgramLaunch> openUrl(QUrl url) override;
    QCoro::Task<bool> revealFile(QString path) override;
    QCoro::Task<bool> canRevealFiles() override;

    bool hasMailProgram = true;
    bool hasLinkHandler = true;
    // Whether a file manager is known to be there, and whether showing a file works.
    bool hasFileManager = true;
    bool revealWorks = true;
    QList<QStringList> mails;
    QList<QUrl> urls;
    QStringList revealed;
};

} // namespace HalvoraTest
