#pragma once

#include "pipeline/ErrorReport.h"
#include "platform/Dialogs.h"

#include <QString>

// What the window says when the desktop did not do what was asked: no program took the
// support mail, or no file manager showed a file.
namespace Halvora::DesktopNotices {

// After a report that left work for the user. When `offersReveal` is set the notice is a
// question whose confirming button shows the log copy.
struct Notice {
    AlertText text;
    bool offersReveal = false;
};
// `canRevealFiles`: a file manager is known to show the copy.
Notice afterReport(const ErrorReport::HandWork &work, bool canRevealFiles);
// The question of a notice that offers the log copy: "Im Dateimanager zeigen" or "OK".
Confirmation revealQuestion(const AlertText &text);

// No file manager showed `path`: where it lies. `what` names it, e.g. "Das Protokoll".
AlertText notShown(const QString &what, const QString &path);

} // namespace Halvora::DesktopNotices
