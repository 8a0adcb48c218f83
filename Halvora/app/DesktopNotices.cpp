/*
 * Builds the texts the window shows when the desktop left work undone after an error report or did
 * not reveal a file. Every path shown goes through quoted(), which makes it readable and wraps it
 * in German quotation marks. afterReport picks one of three texts from the report's hand-work step
 * and whether a log copy exists; only the mail case with a copy can offer to reveal it.
 */
#include "DesktopNotices.h"

#include "sharedfolder/SharedFolderPaths.h"

namespace Halvora::DesktopNotices {

namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("„") + SharedFolder::readablePath(path) + QStringLiteral("“");
}

} // namespace

Notice afterReport(const ErrorReport::HandWork &work, bool canRevealFiles)
{
    using Step = ErrorReport::HandWork::Step;
    // The attach step names the copy's path; if none is set an empty path is quoted and no reveal
    // is offered.
    if (work.step == Step::attachLogCopy) {
        return {{QStringLiteral("Protokoll selbst anhängen"),
                 QStringLiteral("Häng das Protokoll an die E-Mail an; eine Kopie liegt unter ")
                     + quoted(work.logCopy.value_or(QString())) + QStringLiteral(".")},
                false};
    }
    AlertText text{QStringLiteral("Kein E-Mail-Programm gefunden"),
                   QStringLiteral("Bitte schreib an ") + work.address + QStringLiteral(".")};
    // Without a copy the notice only names the support address.
    if (!work.logCopy)
        return {text, false};
    text.detail += QStringLiteral(" Häng dabei das Protokoll an; eine Kopie liegt unter ") + quoted(*work.logCopy)
        + QStringLiteral(".");
    // The reveal is offered only when the caller knows a file manager can show the copy.
    return {text, canRevealFiles};
}

Confirmation revealQuestion(const AlertText &text)
{
    return {text.title, text.detail, QStringLiteral("Im Dateimanager zeigen"), QStringLiteral("OK")};
}

AlertText notShown(const QString &what, const QString &path)
{
    return {QStringLiteral("Kein Dateimanager gefunden"), what + QStringLiteral(" liegt unter ") + quoted(path)
                                                              + QStringLiteral(".")};
}

} // namespace Halvora::DesktopNotices
