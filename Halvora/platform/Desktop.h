#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>

namespace Halvora {

// The user's desktop: the mail program, the handler of links and the file manager. Every
// program is started with an argument list, never through a shell, and not waited for.
class Desktop {
public:
    virtual ~Desktop();

    // Opens a new mail with xdg-email's arguments; false when there is no mail program.
    virtual bool composeMail(const QStringList &arguments);
    // Hands the link to its program ("mailto:" to the mail program); false when none took it.
    virtual bool openUrl(const QUrl &url);
    // Shows the file in the file manager.
    virtual void revealFile(const QString &path);
    // Whether there is a program that shows files.
    virtual bool canRevealFiles();
};

// The running system's desktop.
std::shared_ptr<Desktop> systemDesktop();

} // namespace Halvora
