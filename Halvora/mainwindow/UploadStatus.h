#pragma once

#include "UploadStatusContent.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QPushButton;
class QVBoxLayout;

namespace Halvora {

class NetworkMonitor;
class PipelineRunner;

// Starts the upload watch of the last placed model again; nothing without one.
void recheckUpload(PipelineRunner &pipeline);

// The upload status lines of the placed model: the spinner with the MB counts and the slow
// and offline notes, iCloud's problem with the re-check button, or "uploaded". Follows the
// runner's upload state and the network; takes no room while no placed model is watched.
class UploadStatusView : public QWidget {
    Q_OBJECT
public:
    UploadStatusView(PipelineRunner *pipeline, NetworkMonitor *network, QWidget *parent = nullptr);

    // None while nothing is watched.
    const std::optional<UploadStatusFace> &face() const { return m_face; }
    QPushButton *recheckButton() const { return m_recheck; }

    void refresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    QPointer<PipelineRunner> m_pipeline;
    QPointer<NetworkMonitor> m_network;
    std::optional<UploadStatusFace> m_face;
    QVBoxLayout *m_stack;
    QPushButton *m_recheck = nullptr;
};

// The save-elsewhere button: "Woanders speichern unter …" in the bordered style, or, with
// `placedPath`, its prominent form that names the path to give the copy. `context` gives
// the appearance the tint is resolved for.
QPushButton *saveElsewhereButton(const std::optional<QString> &placedPath, const QWidget *context);

} // namespace Halvora
