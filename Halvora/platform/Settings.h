#pragma once

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QSettings;
class QTemporaryDir;

namespace Halvora {

class SettingsWriter;

// Every key the app keeps in its settings store, typed. Each key has its name, kind and
// default in one table (Settings.cpp); a stored value of any other kind reads as the
// default. A setter saves only a value the store doesn't hold yet, and signals the key
// when what it reads as changed. The values are read once, when the instance is made;
// changes are saved on a thread of their own (SettingsWriter), so a setter never waits for
// the disk. A main-thread object: made, read and changed there.
//
// The INI store of Linux reads a stored boolean back as the text "true" or "false" and a
// one-element list as a plain text; both read as what was stored.
//
// A store is opened only where its files are regular files or absent: anything else in
// their place (a pipe, whose read would wait for ever, a folder, a dangling link) or a file
// that can't be read is set aside first, and the store starts with the defaults. So is
// anything but a regular file at the lock file that Qt takes beside the file it writes on
// every save; the store then still reads its own file.
class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool legacySettingsMigrated READ legacySettingsMigrated WRITE setLegacySettingsMigrated NOTIFY legacySettingsMigratedChanged)
    Q_PROPERTY(int windowSizeVersion READ windowSizeVersion WRITE setWindowSizeVersion NOTIFY windowSizeVersionChanged)
    Q_PROPERTY(QByteArray windowFrame READ windowFrame WRITE setWindowFrame NOTIFY windowFrameChanged)
    Q_PROPERTY(bool advancedView READ advancedView WRITE setAdvancedView NOTIFY advancedViewChanged)
    Q_PROPERTY(bool previewGallery READ previewGallery WRITE setPreviewGallery NOTIFY previewGalleryChanged)
    Q_PROPERTY(QString dataFolderPath READ dataFolderPath CONSTANT)
    Q_PROPERTY(QString supportAddress READ supportAddress CONSTANT)
    Q_PROPERTY(QString modelSize READ modelSize WRITE setModelSize NOTIFY modelSizeChanged)
    Q_PROPERTY(QString sharedFolderPath READ sharedFolderPath WRITE setSharedFolderPath NOTIFY sharedFolderPathChanged)
    Q_PROPERTY(bool noFolderMode READ noFolderMode WRITE setNoFolderMode NOTIFY noFolderModeChanged)
    Q_PROPERTY(TextMap deviceNames READ deviceNames WRITE setDeviceNames NOTIFY deviceNamesChanged)
    Q_PROPERTY(TextSet notSamePerson READ notSamePerson WRITE setNotSamePerson NOTIFY notSamePersonChanged)
    Q_PROPERTY(TextMap deviceFolders READ deviceFolders WRITE setDeviceFolders NOTIFY deviceFoldersChanged)

public:
    using TextMap = QMap<QString, QString>;
    using TextSet = QSet<QString>;

    // A file that was in the store's way when it was opened, and where it went.
    struct SetAsideFile {
        QString file;
        // Beside the file; empty when it could not be moved, and then the store is a
        // temporary one whose changes are gone with the instance.
        QString aside;
        // Qt's lock file, which holds no settings.
        bool lockFile = false;

        friend bool operator==(const SetAsideFile &, const SetAsideFile &) = default;
    };

    enum class Key {
        legacySettingsMigrated,
        windowSizeVersion,
        windowFrame,
        advancedView,
        previewGallery,
        dataFolderPath,
        modelSize,
        sharedFolderPath,
        noFolderMode,
        deviceNames,
        notSamePerson,
        deviceFolders,
        supportAddress,
    };
    Q_ENUM(Key)

    // The key's name in the store, e.g. "ui.advancedView".
    static QString name(Key key);
    static QVariant defaultValue(Key key);

    // The app's standard store (the organisation and application names pick it).
    explicit Settings(QObject *parent = nullptr);
    // A store of its own in an INI file.
    explicit Settings(const QString &iniFile, QObject *parent = nullptr);
    // A store in a temporary folder that is removed with the instance (tests).
    static std::unique_ptr<Settings> temporary();
    // The user's files a QSettings of `organisation` and `application` reads: the
    // application's own, then the organisation's that Qt falls back to.
    static QStringList userStoreFiles(const QString &organisation, const QString &application);
    // Whether a store may read `file`: a regular file it can read, or nothing at all.
    static bool mayRead(const QString &file);
    // Saves every change still pending.
    ~Settings() override;

    QString fileName() const;
    // What was set aside when the store was opened; empty when its files were in order.
    const QList<SetAsideFile> &setAsideFiles() const { return m_setAside; }
    // Waits until every change is on disk and takes in what others wrote, without signals.
    void sync();
    // Removes the stored value, so the key reads as its default.
    void reset(Key key);
    // Whether the store holds a value for `key`, of whatever kind.
    bool isStored(Key key) const { return m_stored.contains(key); }
    // Stores each key of `other` that has no value here yet, as it is, without signals.
    void adoptMissing(const QSettings &other);

    // --- Start-up ---
    // "settingsMigratedFromLegacyBundleID": the legacy settings were copied.
    bool legacySettingsMigrated() const;
    void setLegacySettingsMigrated(bool done);
    // "ui.windowSizeVersion" and "NSWindow Frame main": the stored window frame and the
    // version of the size rules it was saved under.
    int windowSizeVersion() const;
    void setWindowSizeVersion(int version);
    QByteArray windowFrame() const;
    void setWindowFrame(const QByteArray &frame);

    // --- The window's view flags ---
    bool advancedView() const;
    void setAdvancedView(bool on);
    bool previewGallery() const;
    void setPreviewGallery(bool on);

    // --- Records ---
    // "dataFolder.path": a data folder chosen instead of the default; empty when none.
    // The app only reads it.
    QString dataFolderPath() const;
    // "support.address": where error reports are mailed; an empty one reads as the default.
    // The app only reads it.
    QString supportAddress() const;
    // "ModelSize.current": the raw value of the chosen model size.
    QString modelSize() const;
    void setModelSize(const QString &raw);

    // --- The shared folder ---
    // The plain path of the chosen shared folder; empty when none is stored.
    QString sharedFolderPath() const;
    void setSharedFolderPath(const QString &path);
    bool noFolderMode() const;
    void setNoFolderMode(bool on);
    // Names given to phones, by device code.
    TextMap deviceNames() const;
    void setDeviceNames(const TextMap &names);
    // Device codes that belong to a person of their own; stored as a sorted list.
    TextSet notSamePerson() const;
    void setNotSamePerson(const TextSet &codes);
    // Each phone's folder (or "lokal"), by device code.
    TextMap deviceFolders() const;
    void setDeviceFolders(const TextMap &folders);

signals:
    void legacySettingsMigratedChanged(bool done);
    void windowSizeVersionChanged(int version);
    void windowFrameChanged(const QByteArray &frame);
    void advancedViewChanged(bool on);
    void previewGalleryChanged(bool on);
    void modelSizeChanged(const QString &raw);
    void sharedFolderPathChanged(const QString &path);
    void noFolderModeChanged(bool on);
    void deviceNamesChanged(const Halvora::Settings::TextMap &names);
    void notSamePersonChanged(const Halvora::Settings::TextSet &codes);
    void deviceFoldersChanged(const Halvora::Settings::TextMap &folders);

private:
    // Opens the store that `makeStore` makes, which reads `files`, once they are in order.
    void open(const QStringList &files, const std::function<std::unique_ptr<QSettings>()> &makeStore);

    // The stored value when it has the key's kind, else the default.
    QVariant value(Key key) const;
    bool holds(Key key, const QVariant &value) const;
    void setValue(Key key, const QVariant &value);
    void notify(Key key);

    // Outlives the writer, which saves into it when it ends.
    std::unique_ptr<QTemporaryDir> m_temporaryFolder;
    QString m_fileName;
    QList<SetAsideFile> m_setAside;
    // What the store holds of each key, as stored; a missing key is not stored.
    QMap<Key, QVariant> m_stored;
    std::unique_ptr<SettingsWriter> m_writer;
};

} // namespace Halvora
