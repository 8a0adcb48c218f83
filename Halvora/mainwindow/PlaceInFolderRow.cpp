/*
 * Builds the row that places the finished model, reading the shared copy guard once at build time:
 * while a copy runs, the button is disabled and a spinner stands beside it. A click hands the copy
 * to the guard. Nothing here follows busyChanged, so the row shows a change only when it is
 * rebuilt.
 */
#include "PlaceInFolderRow.h"

#include "ModelCopies.h"
#include "pipeline/PipelineRunner.h"
#include "widgets/BoxLayouts.h"
#include "widgets/Spinner.h"
#include "widgets/StyledButton.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace Halvora {

PlaceInFolderRow placeInFolderRow(const QString &text, const QColor &color, QPointer<PipelineRunner> pipeline,
                                  QPointer<ModelCopies> copies, const QString &folder)
{
    const bool busy = copies && copies->isBusy();
    auto *row = rowLayout(8);
    QPushButton *button = styledButton(text, ButtonStyle::prominent, color);
    setButtonSymbol(button, QStringLiteral("icloud.and.arrow.up"));
    button->setEnabled(!busy);
    QObject::connect(button, &QPushButton::clicked, button, [pipeline, copies, folder] {
        // Either object may be gone since the row was built; the click then does nothing.
        if (!pipeline || !copies)
            return;
        copies->start([pipeline, folder] { return placeFinishedModel(pipeline, folder); });
    });
    row->addWidget(button);
    if (busy)
        row->addWidget(new Spinner(ControlSize::small));
    row->addStretch(1);
    return {row, button};
}

} // namespace Halvora
