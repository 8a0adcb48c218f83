#include "FakeDesktop.h"

namespace HalvoraTest {

bool FakeDesktop::composeMail(const QStringList &arguments)
{
    mails.append(arguments);
    return hasMailProgram;
}

bool FakeDesktop::openUrl(const QUrl &url)
{
    urls.append(url);
    return hasLinkHandler;
}

void FakeDesktop::revealFile(const QString &path)
{
    revealed.append(path);
}

bool FakeDesktop::canRevealFiles()
{
    return hasFileManager;
}

} // namespace HalvoraTest
