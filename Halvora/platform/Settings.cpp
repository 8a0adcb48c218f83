/*
 * Keeps the app's settings in one QSettings store, with a table giving each key its stored name,
 * expected kind and fallback. Reads use an in-memory copy, m_stored, loaded in open() and reloaded
 * by sync(); each read checks the stored value against its kind and falls back when it doesn't
 * fit. Writes update m_stored at once, hand the change to a SettingsWriter and emit the key's
 * signal only when the value read back changes. open() first moves unreadable store files aside
 * and, if one can't be moved, works on a temporary file instead.
 */
#include "Settings.h"

#include "FileServices.h"
#include "SettingsWriter.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <optional>

namespace Halvora {

namespace {

using Key = Settings::Key;

// How checked() accepts a stored value; each kind admits a few stored forms, such as a flag taking
// a bool or the texts "true" and "false".
enum class Kind { flag, number, text, textList, textMap, bytes };

// One row of table(): entry() finds it by key, storedValues() reads the store under `name`, and
// checked() applies `kind`.
struct Entry {
    Key key;
    QString name;
    Kind kind;
    QVariant fallback;
};

// Every key with its name in the store, its kind and the value it reads as when it is
// missing or holds another kind.
const std::array<Entry, 13> &table()
{
    // Each Key needs a row here, as entry() asserts that one is found.
    static const std::array<Entry, 13> entries{{
        {Key::legacySettingsMigrated, QStringLiteral("settingsMigratedFromLegacyBundleID"), Kind::flag, false},
        {Key::windowSizeVersion, QStringLiteral("ui.windowSizeVersion"), Kind::number, 0},
        {Key::windowFrame, QStringLiteral("NSWindow Frame main"), Kind::bytes, QByteArray()},
        {Key::advancedView, QStringLiteral("ui.advancedView"), Kind::flag, false},
        {Key::previewGallery, QStringLiteral("ui.previewGallery"), Kind::flag, false},
        {Key::dataFolderPath, QStringLiteral("dataFolder.path"), Kind::text, QString()},
        {Key::modelSize, QStringLiteral("ModelSize.current"), Kind::text, QStringLiteral("base")},
        {Key::sharedFolderPath, QStringLiteral("SharedFolderManager.folderPath"), Kind::text, QString()},
        {Key::noFolderMode, QStringLiteral("SharedFolderManager.noFolderMode"), Kind::flag, false},
        {Key::deviceNames, QStringLiteral("SharedFolderManager.deviceNames"), Kind::textMap, QVariantMap()},
        {Key::notSamePerson, QStringLiteral("SharedFolderManager.notSamePerson"), Kind::textList, QStringList()},
        {Key::deviceFolders, QStringLiteral("SharedFolderManager.deviceFolders"), Kind::textMap, QVariantMap()},
        {Key::supportAddress, QStringLiteral("support.address"), Kind::text, QStringLiteral("support@talvo.app")},
    }};
    return entries;
}

const Entry &entry(Key key)
{
    const auto &entries = table();
    const auto it = std::find_if(entries.cbegin(), entries.cend(),
                                 [key](const Entry &e) { return e.key == key; });
    Q_ASSERT(it != entries.cend());
    return *it;
}

// Returns the value in the form its kind expects, or nothing when the stored value can't be read
// as that kind, and value() then uses the fallback; stores that keep everything as text hand back
// strings, hence the string cases.
std::optional<QVariant> checked(Kind kind, const QVariant &value)
{
    const int type = value.typeId();
    switch (kind) {
    case Kind::flag:
        if (type == QMetaType::Bool)
            return value.toBool();
        if (type == QMetaType::QString && value.toString() == QLatin1String("true"))
            return true;
        if (type == QMetaType::QString && value.toString() == QLatin1String("false"))
            return false;
        return std::nullopt;
    case Kind::number: {
        bool ok = false;
        // toInt also converts texts: "3" gives 3, while "abc" gives nothing.
        const int number = value.toInt(&ok);
        return ok ? std::optional<QVariant>(number) : std::nullopt;
    }
    case Kind::text:
        return type == QMetaType::QString ? std::optional<QVariant>(value) : std::nullopt;
    case Kind::textList:
        if (type == QMetaType::QStringList)
            return value;
        // A single text becomes a one-item list: "a" gives ["a"].
        if (type == QMetaType::QString)
            return QStringList{value.toString()};
        // A generic list is taken only when every element is a text; one other element rejects the
        // whole list.
        if (type == QMetaType::QVariantList) {
            QStringList texts;
            for (const QVariant &element : value.toList()) {
                if (element.typeId() != QMetaType::QString)
                    return std::nullopt;
                texts.append(element.toString());
            }
            return texts;
        }
        return std::nullopt;
    case Kind::textMap: {
        if (type != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap map = value.toMap();
        // Every value must be a text so toTextMap() converts without loss; the keys of a
        // QVariantMap are texts anyway.
        for (const QVariant &element : map) {
            if (element.typeId() != QMetaType::QString)
                return std::nullopt;
        }
        return map;
    }
    case Kind::bytes:
        return type == QMetaType::QByteArray ? std::optional<QVariant>(value) : std::nullopt;
    }
    return std::nullopt;
}

// Expects a map that value() has already checked; any other variant gives an empty map.
Settings::TextMap toTextMap(const QVariant &value)
{
    Settings::TextMap texts;
    const QVariantMap map = value.toMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        texts.insert(it.key(), it.value().toString());
    return texts;
}

// Every key of the table that the store holds, as stored.
QMap<Key, QVariant> storedValues(const QSettings &store)
{
    QMap<Key, QVariant> values;
    for (const Entry &e : table()) {
        const QVariant value = store.value(e.name);
        // Missing keys are left out, so m_stored.contains() tells a stored value from a default.
        if (value.isValid())
            values.insert(e.key, value);
    }
    return values;
}

QVariantMap toVariantMap(const Settings::TextMap &texts)
{
    QVariantMap map;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        map.insert(it.key(), it.value());
    return map;
}

} // namespace

QString Settings::name(Key key)
{
    return entry(key).name;
}

QVariant Settings::defaultValue(Key key)
{
    return entry(key).fallback;
}

Settings::Settings(QObject *parent)
    : QObject(parent)
{
    open(userStoreFiles(QCoreApplication::organizationName(), QCoreApplication::applicationName()),
         [] { return std::make_unique<QSettings>(); });
}

Settings::Settings(const QString &iniFile, QObject *parent)
    : QObject(parent)
{
    open({iniFile}, [iniFile] { return std::make_unique<QSettings>(iniFile, QSettings::IniFormat); });
}

// Each file that exists but won't open as a regular file is moved aside and recorded in
// m_setAside, the lock file flagged; when one can neither be read nor moved, the store goes to a
// temporary INI file that is lost at exit, so the app still starts.
void Settings::open(const QStringList &files, const std::function<std::unique_ptr<QSettings>()> &makeStore)
{
    // On every save Qt locks the file it writes, the first, with a file beside it. Anything
    // odd there holds the save for ever (it waits for a pipe's writer, retries a folder),
    // and every other store of that file, which Qt makes wait for the save.
    const QString lock = files.first() + QStringLiteral(".lock");
    bool stuck = false;
    for (const QString &file : files + QStringList{lock}) {
        if (mayRead(file))
            continue;
        const QString aside = Files::moveAsideUnreadable(file);
        m_setAside.append({file, aside, file == lock});
        // An empty name from moveAsideUnreadable means the move failed.
        if (aside.isEmpty()) {
            qWarning("Settings file %s can't be read nor moved aside; settings are kept until the app ends",
                     qPrintable(file));
            stuck = true;
        } else {
            qWarning("Settings file %s could not be read; kept as %s", qPrintable(file), qPrintable(aside));
        }
    }
    std::unique_ptr<QSettings> store;
    if (stuck) {
        m_temporaryFolder = std::make_unique<QTemporaryDir>();
        store = std::make_unique<QSettings>(m_temporaryFolder->filePath(QStringLiteral("settings.ini")),
                                            QSettings::IniFormat);
    } else {
        store = makeStore();
    }
    // Taken from the store actually used, so it names the temporary file when stuck.
    m_fileName = store->fileName();
    // Loaded before the store is moved into the writer; from here on reads use this copy only.
    m_stored = storedValues(*store);
    m_writer = std::make_unique<SettingsWriter>(std::move(store));
}

QStringList Settings::userStoreFiles(const QString &organisation, const QString &application)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QLatin1Char('/') + organisation;
    // Organisation "A" and application "B" give <config>/A/B.conf and then <config>/A.conf.
    return {folder + QLatin1Char('/') + application + QStringLiteral(".conf"), folder + QStringLiteral(".conf")};
}

bool Settings::mayRead(const QString &file)
{
    QFile opened;
    // A missing file needs no moving; only one that exists but won't open as a regular file fails.
    return !Files::itemExists(file) || Files::openRegularFile(opened, file);
}

std::unique_ptr<Settings> Settings::temporary()
{
    // The folder is made first and handed to the Settings afterwards, so it lives, and is removed,
    // together with that Settings.
    auto folder = std::make_unique<QTemporaryDir>();
    auto settings = std::make_unique<Settings>(folder->filePath(QStringLiteral("settings.ini")));
    settings->m_temporaryFolder = std::move(folder);
    return settings;
}

Settings::~Settings() = default;

QString Settings::fileName() const
{
    return m_fileName;
}

void Settings::sync()
{
    QMap<Key, QVariant> stored;
    // Relies on saveAndRun calling the callback before it returns, since `stored` is a local taken
    // by reference; m_stored is then replaced whole by what the store holds.
    m_writer->saveAndRun([&stored](QSettings &store) { stored = storedValues(store); });
    m_stored = stored;
}

QVariant Settings::value(Key key) const
{
    // A stored value of the wrong kind reads as the fallback, as a missing one does: a flag stored
    // as "yes" reads false.
    return checked(entry(key).kind, m_stored.value(key)).value_or(entry(key).fallback);
}

bool Settings::holds(Key key, const QVariant &value) const
{
    const auto stored = m_stored.constFind(key);
    // True only when the key is stored and its checked form equals `value`; a missing key never
    // holds, even when `value` is the fallback, so setting the default still writes it.
    return stored != m_stored.cend() && checked(entry(key).kind, *stored) == value;
}

void Settings::setValue(Key key, const QVariant &value)
{
    // Every save rewrites the whole file: an unchanged value is not saved again.
    if (holds(key, value))
        return;
    // Compared with the value read before, so writing the fallback over a missing or ill-kinded
    // key saves it but emits nothing.
    const bool changed = this->value(key) != value;
    m_stored.insert(key, value);
    m_writer->change([name = name(key), value](QSettings &store) { store.setValue(name, value); });
    if (changed)
        notify(key);
}

void Settings::reset(Key key)
{
    // A reset of a missing key neither writes nor emits.
    if (!m_stored.contains(key))
        return;
    // Emits only when the key read other than its fallback: a stored value of the wrong kind
    // already read as the fallback, so removing it is silent.
    const bool changed = value(key) != entry(key).fallback;
    m_stored.remove(key);
    m_writer->change([name = name(key)](QSettings &store) { store.remove(name); });
    if (changed)
        notify(key);
}

// Copies only what this store lacks: table keys enter m_stored when absent, and every key of
// `other`, in the table or not, is written where the store has none; nothing is emitted for
// adopted values.
void Settings::adoptMissing(const QSettings &other)
{
    QVariantMap values;
    for (const QString &key : other.allKeys())
        values.insert(key, other.value(key));
    for (const Entry &e : table()) {
        if (!m_stored.contains(e.key) && values.contains(e.name))
            m_stored.insert(e.key, values.value(e.name));
    }
    m_writer->change([values](QSettings &store) {
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            // Checked against the store when the change runs, not against m_stored, which knows
            // only the table's keys.
            if (!store.contains(it.key()))
                store.setValue(it.key(), it.value());
        }
    });
}

// Each key maps to its own signal carrying the value as read now; a new Key needs its case here.
void Settings::notify(Key key)
{
    switch (key) {
    case Key::legacySettingsMigrated:
        emit legacySettingsMigratedChanged(legacySettingsMigrated());
        break;
    case Key::windowSizeVersion:
        emit windowSizeVersionChanged(windowSizeVersion());
        break;
    case Key::windowFrame:
        emit windowFrameChanged(windowFrame());
        break;
    case Key::advancedView:
        emit advancedViewChanged(advancedView());
        break;
    case Key::previewGallery:
        emit previewGalleryChanged(previewGallery());
        break;
    case Key::dataFolderPath:
    case Key::supportAddress:
        break; // never written by the app
    case Key::modelSize:
        emit modelSizeChanged(modelSize());
        break;
    case Key::sharedFolderPath:
        emit sharedFolderPathChanged(sharedFolderPath());
        break;
    case Key::noFolderMode:
        emit noFolderModeChanged(noFolderMode());
        break;
    case Key::deviceNames:
        emit deviceNamesChanged(deviceNames());
        break;
    case Key::notSamePerson:
        emit notSamePersonChanged(notSamePerson());
        break;
    case Key::deviceFolders:
        emit deviceFoldersChanged(deviceFolders());
        break;
    }
}

bool Settings::legacySettingsMigrated() const
{
    return value(Key::legacySettingsMigrated).toBool();
}

void Settings::setLegacySettingsMigrated(bool done)
{
    setValue(Key::legacySettingsMigrated, done);
}

int Settings::windowSizeVersion() const
{
    return value(Key::windowSizeVersion).toInt();
}

void Settings::setWindowSizeVersion(int version)
{
    setValue(Key::windowSizeVersion, version);
}

QByteArray Settings::windowFrame() const
{
    return value(Key::windowFrame).toByteArray();
}

void Settings::setWindowFrame(const QByteArray &frame)
{
    setValue(Key::windowFrame, frame);
}

bool Settings::advancedView() const
{
    return value(Key::advancedView).toBool();
}

void Settings::setAdvancedView(bool on)
{
    setValue(Key::advancedView, on);
}

bool Settings::previewGallery() const
{
    return value(Key::previewGallery).toBool();
}

void Settings::setPreviewGallery(bool on)
{
    setValue(Key::previewGallery, on);
}

QString Settings::dataFolderPath() const
{
    return value(Key::dataFolderPath).toString();
}

QString Settings::supportAddress() const
{
    const QString stored = value(Key::supportAddress).toString();
    // An empty stored text also reads as the default, not only a missing one.
    return stored.isEmpty() ? defaultValue(Key::supportAddress).toString() : stored;
}

QString Settings::modelSize() const
{
    return value(Key::modelSize).toString();
}

void Settings::setModelSize(const QString &raw)
{
    setValue(Key::modelSize, raw);
}

QString Settings::sharedFolderPath() const
{
    return value(Key::sharedFolderPath).toString();
}

void Settings::setSharedFolderPath(const QString &path)
{
    setValue(Key::sharedFolderPath, path);
}

bool Settings::noFolderMode() const
{
    return value(Key::noFolderMode).toBool();
}

void Settings::setNoFolderMode(bool on)
{
    setValue(Key::noFolderMode, on);
}

Settings::TextMap Settings::deviceNames() const
{
    return toTextMap(value(Key::deviceNames));
}

void Settings::setDeviceNames(const TextMap &names)
{
    // Converted to a QVariantMap of texts, the form checked() accepts for a text map and holds()
    // compares against.
    setValue(Key::deviceNames, toVariantMap(names));
}

Settings::TextSet Settings::notSamePerson() const
{
    const QStringList codes = value(Key::notSamePerson).toStringList();
    return TextSet(codes.cbegin(), codes.cend());
}

void Settings::setNotSamePerson(const TextSet &codes)
{
    // Sorted so one set always saves as one list, which lets holds() see an unchanged set and skip
    // the save.
    QStringList sorted(codes.cbegin(), codes.cend());
    sorted.sort();
    setValue(Key::notSamePerson, sorted);
}

Settings::TextMap Settings::deviceFolders() const
{
    return toTextMap(value(Key::deviceFolders));
}

void Settings::setDeviceFolders(const TextMap &folders)
{
    setValue(Key::deviceFolders, toVariantMap(folders));
}

} // namespace Halvora
