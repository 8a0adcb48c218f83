#pragma once

#include "PreviewGalleryContent.h"

#include <QWidget>

#include <functional>

class QComboBox;
class QVBoxLayout;

namespace Halvora {

// The simple mode's screens with fixed sample data, one at a time, chosen in the bar at
// the top. Installs, searches, trains and writes nothing: every action of a sample moves
// to another sample page, closes the gallery or does nothing.
class PreviewGallery : public QWidget {
    Q_OBJECT
public:
    explicit PreviewGallery(std::function<void()> onClose, QWidget *parent = nullptr);

    Gallery::Page page() const { return m_page; }
    // Builds the page's sample anew, so whatever was opened in it starts closed again.
    void selectPage(Gallery::Page page);

    QComboBox *picker() const { return m_picker; }
    QWidget *sampleScreen() const { return m_sample; }

private:
    QWidget *topBar();
    QWidget *buildSample(Gallery::Page page);
    QWidget *placementSample() const;
    void close();

    std::function<void()> m_onClose;
    Gallery::Page m_page = Gallery::firstPage;
    QComboBox *m_picker = nullptr;
    QVBoxLayout *m_stack;
    QWidget *m_sample = nullptr;
};

} // namespace Halvora
