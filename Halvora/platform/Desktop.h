#pragma once

#include "ProgramLaunch.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>

namespace Halvora {

// The user's desktop: the mail program, the handler of links and the file manager. Every
// program is started with an argument list, never through a shell. A program has taken the
// request when it ends with status 0, however long it runs first (a mail program may stay
// open for as long as the mail is written); the window never waits on it.
class Desktop {
public:
    virtual ~Desktop();

    // Opens a new mail with xdg-email's arguments; false when no mail program took it.
    virtual QCoro::Task<bool> composeMail(QStringList arguments);
    // Hands the link to its program ("mailto:" to the mail program). Returns once that
    // program has ended or, still running after the grace period, has its window up; xdg-open
    // without a known desktop keeps a browser or mail program in the foreground until the
    // person closes it.
    virtual QCoro::Task<ProgramLaunch> openUrl(QUrl url);
    // Shows the file in the file manager; false when none showed it.
    virtual QCoro::Task<bool> revealFile(QString path);
    // Whether a file manager is known to show folders, found without opening a window;
    // false for good after a reveal failed.
    virtual QCoro::Task<bool> canRevealFiles();

    // How long the question for a file manager may take, and a link's program until its
    // window counts as up (tests shorten it).
    void setGracePeriod(std::chrono::milliseconds period) { m_gracePeriod = period; }

private:
    // Starts the program `name` found on the PATH and waits for its end, for `grace` at most.
    QCoro::Task<ProgramLaunch> launch(QString name, QStringList arguments, std::chrono::milliseconds grace);
    // Whether the program `name` took the request, by its end.
    QCoro::Task<bool> takes(QString name, QStringList arguments);

    std::chrono::milliseconds m_gracePeriod{3000};
    bool m_revealFailed = false;
};

// The running system's desktop.
std::shared_ptr<Desktop> systemDesktop();

} // namespace Halvora
