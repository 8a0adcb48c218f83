#pragma once

#include "catalog/ModelSize.h"
#include "mainwindow/InfoButton.h"
#include "sharedfolder/SharedFolderRecords.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Halvora {

// What the training card shows and how its size rules decide, without any widget.

struct TrainingCardTexts {
    static const QString title;       // "Modell trainieren"
    static const QString sizeTitle;   // "Modellgröße"
    static const QString recommended; // "empfohlen"
};
QList<InfoItem> trainingCardInfoItems();

// What each size means for training time, size on the phone and accuracy.
QString sizeDescription(ModelSize size);

// "Das neue Sprachmodell wird als <name> im Mac-Ordner gespeichert …", "…" for no name.
QString storageSentence(const QString &modelName);

// The phones the chosen data come from and what is known of the chosen phone.
struct SizeInputs {
    QList<DeviceInfo> devices; // phones before tablets, then by device code
    std::optional<double> phoneMemoryGB;
    std::optional<QString> phoneModel;
    double macMemoryGiB = 0;
};

// Why a size can't be trained for these phones: with one phone or none, that phone's
// reason; with several, none as soon as one phone can use it, else the first phone's.
std::optional<QString> sizeUnavailableReason(ModelSize size, const SizeInputs &inputs);
// The size to switch to when the chosen one is impossible: the recommendation.
std::optional<ModelSize> replacementSize(ModelSize chosen, const SizeInputs &inputs);

// One size button.
struct SizeButtonFace {
    QString label;
    bool showsRecommended = false;
    bool tinted = false; // the chosen size
    bool enabled = false;
    QString toolTip;     // the reason, else the description

    friend bool operator==(const SizeButtonFace &, const SizeButtonFace &) = default;
};
SizeButtonFace sizeButtonFace(ModelSize size, ModelSize chosen, ModelSize recommended,
                              const std::optional<QString> &reason, bool running);

// "Nicht möglich: Am genauesten (Turbo) (<reason>)", none when every size is possible.
std::optional<QString> notPossibleLine(const std::array<std::optional<QString>, 3> &reasons);

// The size section's reactions to its inputs: each only to a change, never to the first
// value. A new choice of size is stored; a new collection, or new phone memory or model,
// checks the size again; a new collection also trains all planned sizes again.
class SizeSectionWatch {
public:
    struct Values {
        ModelSize modelSize = ModelSize::base;
        std::optional<QString> selectedCollection;
        std::optional<double> phoneMemoryGB;
        std::optional<QString> phoneModel;
    };
    struct Reactions {
        bool saveSize = false;
        bool replaceImpossibleSize = false;
        bool setRunBoth = false;

        friend bool operator==(const Reactions &, const Reactions &) = default;
    };

    Reactions update(const Values &values);

private:
    std::optional<Values> m_last;
};

} // namespace Halvora
