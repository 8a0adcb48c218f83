/*
 * Installs Homebrew from its installer package. install() picks a package path in a temporary
 * folder, and downloadAndInstall downloads the package into it. It then has the system's
 * assessment tool confirm Apple's approval and runs the system installer through osascript with
 * administrator rights; the package file is removed afterwards. Each step writes progress and
 * failures as lines to the caller's sink, and SetupHooks may replace the temporary folder and the
 * package source.
 */
#include "HomebrewInstaller.h"

#include "environment/ShellRunner.h"
#include "platform/MacLocation.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QUuid>

#include <qcoro/qcoronetworkreply.h>

#include <memory>

namespace Halvora::HomebrewInstaller {

namespace {

// The prompt is placed inside the script's double-quoted prompt text, so it must contain no double
// quote or backslash.
const auto kPrompt = QStringLiteral("Talvo möchte Homebrew installieren. Das wird für Python und ffmpeg gebraucht.");

QString transferFailedLine(const QString &description)
{
    return QStringLiteral("⚠️ Download fehlgeschlagen: ") + description + QStringLiteral(" – bitte Internetverbindung prüfen.");
}

// A fresh random UUID on each call keeps separate runs from sharing a package file.
QString packagePathIn(const QString &folder)
{
    // Absolute, so the path can never be mistaken for an option of the tools it is given to.
    return QDir(folder).absoluteFilePath(QStringLiteral("Talvo-Homebrew-")
                                         + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                         + QStringLiteral(".pkg"));
}

// Streams the package into a temporary file beside its final place and moves it there only
// after a complete transfer with status 200.
QCoro::Task<bool> download(QUrl source, QString packagePath, ShellRunner::LineSink log)
{
    // QTemporaryFile replaces the X run with a unique suffix. Since the file lies in the package's
    // own folder, the later rename stays within one file system. The file is deleted on every
    // early return, because auto-removal is on by default.
    QTemporaryFile partial(packagePath + QStringLiteral(".XXXXXX.part"));
    if (!partial.open()) {
        log(transferFailedLine(partial.errorString()));
        co_return false;
    }

    QNetworkAccessManager network;
    QNetworkRequest request(source);
    // Redirects are followed, but never from HTTPS down to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // The reply is declared after the network manager, so it is deleted before the manager.
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QString writeError;
    // Drains whatever has arrived. After the first failed write the bytes are still read but no
    // longer written, and that first error is kept.
    auto store = [&] {
        const QByteArray bytes = reply->readAll();
        if (writeError.isEmpty() && !bytes.isEmpty() && partial.write(bytes) != bytes.size())
            writeError = partial.errorString();
    };
    QObject::connect(reply.get(), &QNetworkReply::readyRead, reply.get(), store);
    co_await reply.get();
    // Stores any bytes that arrived after the last readyRead.
    store();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // The code is zero when the reply carried no HTTP status, for example when the connection was
    // refused.
    const int code = status.isValid() ? status.toInt() : 0;
    // An error with a final HTTP answer other than 200 is that answer; any other error is a
    // broken transfer.
    if (reply->error() != QNetworkReply::NoError && (!status.isValid() || code == 200)) {
        log(transferFailedLine(reply->errorString()));
        co_return false;
    }
    // Example: a 404 answer sets an error and status 404, so it skips the branch above and is
    // reported here as "Antwort 404". A drop in mid-transfer that carries status 200 was already
    // reported above.
    if (code != 200) {
        log(QStringLiteral("⚠️ Download fehlgeschlagen (Antwort ") + QString::number(code)
            + QStringLiteral("). Bitte später noch einmal versuchen."));
        co_return false;
    }
    // A write error or a failed flush means the file on disk is incomplete.
    if (!writeError.isEmpty() || !partial.flush()) {
        log(transferFailedLine(writeError.isEmpty() ? partial.errorString() : writeError));
        co_return false;
    }
    partial.close();
    if (!partial.rename(packagePath)) {
        log(transferFailedLine(partial.errorString()));
        co_return false;
    }
    // Otherwise the QTemporaryFile would delete the renamed package when it goes out of scope.
    partial.setAutoRemove(false);
    co_return true;
}

QCoro::Task<bool> downloadAndInstall(QUrl source, QString packagePath, ShellRunner::LineSink log)
{
    const bool downloaded = co_await download(source, packagePath, log);
    if (!downloaded)
        co_return false;

    log(QStringLiteral("Prüfe, ob das Paket von Apple geprüft ist …"));
    ShellRunner::Command assess{macLocation(QStringLiteral("/usr/sbin/spctl")),
                                {QStringLiteral("--assess"), QStringLiteral("--type"), QStringLiteral("install"),
                                 QStringLiteral("-vv"), packagePath}};
    const ShellRunner::Result assessment = co_await ShellRunner::run(std::move(assess), log);
    // Any nonzero exit stops the install before the administrator prompt is shown.
    if (assessment.exitCode != 0) {
        log(QStringLiteral("⚠️ Das Paket ist nicht von Apple geprüft – Installation abgebrochen."));
        co_return false;
    }

    log(QStringLiteral("Gleich fragt macOS nach dem Passwort eines Administrators dieses Macs …"));
    ShellRunner::Command elevated{macLocation(QStringLiteral("/usr/bin/osascript")), elevatedInstallArguments(packagePath)};
    const ShellRunner::Result installer = co_await ShellRunner::run(std::move(elevated), log);
    // Any nonzero exit is reported as a cancel or a wrong password.
    if (installer.exitCode != 0) {
        log(QStringLiteral("Abgebrochen oder falsches Passwort – ohne Administrator-Passwort lässt sich Homebrew "
                           "nicht installieren."));
        co_return false;
    }
    log(QStringLiteral("Homebrew ist installiert."));
    co_return true;
}

} // namespace

QUrl officialPackageSource()
{
    static const QUrl source(QStringLiteral("https://github.com/Homebrew/brew/releases/latest/download/Homebrew.pkg"));
    return source;
}

QStringList elevatedInstallArguments(const QString &packagePath)
{
    const QString script = QStringLiteral("do shell script \"/usr/sbin/installer -pkg \" & quoted form of (item 1 of "
                                          "argv) & \" -target /\" with prompt \"")
        + kPrompt + QStringLiteral("\" with administrator privileges");
    return {QStringLiteral("-e"), QStringLiteral("on run argv"), QStringLiteral("-e"), script,
            QStringLiteral("-e"), QStringLiteral("end run"), packagePath};
}

QCoro::Task<bool> install(ShellRunner::LineSink log, SetupHooks hooks)
{
    log(QStringLiteral("Lade das offizielle Homebrew-Installationspaket …"));
    // An empty hook value keeps the default.
    const QString folder = hooks.temporaryFolder.isEmpty() ? QDir::tempPath() : hooks.temporaryFolder;
    const QString packagePath = packagePathIn(folder);
    const QUrl source = hooks.homebrewPackageSource.isEmpty() ? officialPackageSource() : hooks.homebrewPackageSource;

    const bool installed = co_await downloadAndInstall(source, packagePath, log);
    // The package is removed after a failed installation too; a failed download has left no file
    // at this path.
    QFile::remove(packagePath);
    co_return installed;
}

} // namespace Halvora::HomebrewInstaller
