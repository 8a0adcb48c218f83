#pragma once

#include <QObject>

namespace Halvora {

// The window's view flags, kept in the settings store. The menu and the main view share
// the one instance, so a change made in either shows in both at once.
class UiSettings : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool advancedView READ advancedView WRITE setAdvancedView NOTIFY advancedViewChanged)
    Q_PROPERTY(bool previewGallery READ previewGallery WRITE setPreviewGallery NOTIFY previewGalleryChanged)

public:
    static UiSettings &shared();

    bool advancedView() const;
    void setAdvancedView(bool on);
    bool previewGallery() const;
    void setPreviewGallery(bool on);

signals:
    void advancedViewChanged(bool on);
    void previewGalleryChanged(bool on);

private:
    explicit UiSettings(QObject *parent = nullptr);
};

} // namespace Halvora
