/*
 * Each fake call records its argument in a public list and completes at once with the answer a
 * test has configured, so tests set outcomes beforehand and inspect the requests afterwards.
 */
#include "FakeDesktop.h"

namespace HalvoraTest {

QCoro::Task<bool> FakeDesktop::composeMail(QStringList arguments)
{
    mails.append(arguments);
    co_return hasMailProgram;
}

QCoro::Task<Halvora::ProgramLaunch> FakeDesktop::openUrl(QUrl url)
{
    urls.append(url);
    co_return Halvora::ProgramLaunch(hasLinkHandler);
}

QCoro::Task<bool> FakeDesktop::revealFile(QString path)
{
    revealed.append(path);
    co_return revealWorks;
}

QCoro::Task<bool> FakeDesktop::canRevealFiles()
{
    co_return hasFileManager;
}

} // namespace HalvoraTest
