/*
 * Stores two view flags in QSettings under fixed keys and emits a change signal only when a stored
 * value really changes. The getters read the store each time, so the object caches nothing.
 */
#include "UiSettings.h"

#include <QSettings>

namespace Halvora {

namespace {

const auto kAdvancedView = QStringLiteral("ui.advancedView");
const auto kPreviewGallery = QStringLiteral("ui.previewGallery");

bool storeFlag(const QString &key, bool on)
{
    QSettings settings;
    // A missing key reads as false. Setting false on a fresh store therefore writes nothing and
    // emits no signal.
    if (settings.value(key, false).toBool() == on)
        return false;
    settings.setValue(key, on);
    return true;
}

} // namespace

UiSettings::UiSettings(QObject *parent)
    : QObject(parent)
{
}

UiSettings &UiSettings::shared()
{
    // A function-local static, so the shared instance is created on the first call and the same
    // one is returned afterwards.
    static UiSettings instance;
    return instance;
}

bool UiSettings::advancedView() const
{
    return QSettings().value(kAdvancedView, false).toBool();
}

void UiSettings::setAdvancedView(bool on)
{
    if (storeFlag(kAdvancedView, on))
        emit advancedViewChanged(on);
}

bool UiSettings::previewGallery() const
{
    return QSettings().value(kPreviewGallery, false).toBool();
}

void UiSettings::setPreviewGallery(bool on)
{
    if (storeFlag(kPreviewGallery, on))
        emit previewGalleryChanged(on);
}

} // namespace Halvora
