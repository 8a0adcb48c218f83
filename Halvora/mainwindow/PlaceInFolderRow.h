#pragma once

#include <QColor>
#include <QPointer>
#include <QString>

class QHBoxLayout;
class QPushButton;

namespace Halvora {

class ModelCopies;
class PipelineRunner;

// The row that places the finished model into the phone's folder: a prominent button and,
// while a copy runs, a spinner beside it. A click copies the model into `folder`.
struct PlaceInFolderRow {
    QHBoxLayout *layout = nullptr;
    QPushButton *button = nullptr;
};

PlaceInFolderRow placeInFolderRow(const QString &text, const QColor &color, QPointer<PipelineRunner> pipeline,
                                  QPointer<ModelCopies> copies, const QString &folder);

} // namespace Halvora
