#pragma once

#include "SimpleModeRecords.h"
#include "StartScreenText.h"

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;

namespace Halvora {

class SimplePageColumn;

// Everything the start screen shows, all handed in by the main window. The three values the
// screen writes come with the function that writes them back.
struct SimpleStartInputs {
    QList<SimpleStart::Person> people;
    QStringList waitingDeviceNames;
    std::optional<QString> selectedKey;
    std::function<void(const QString &key)> setSelectedKey;
    QString personName;
    std::optional<double> phoneMemoryGB;
    QList<SimpleStart::Device> devices;
    QStringList unknownDevices;
    std::optional<QString> phoneModel;
    QList<ModelSize> plan;
    bool runBoth = true;
    std::function<void(bool)> setRunBoth;
    std::optional<QString> freshSummary;
    qint64 sampleCount = 0;
    std::optional<SimpleStart::CurrentModel> currentModel;
    QString folderName;
    std::optional<QString> folderPath;
    std::optional<QString> folderReadable;
    bool folderShared = true;
    QList<SimpleStart::SyncDevice> syncDevices;
    ModelSize size = ModelSize::base;
    std::function<void(ModelSize)> setSize;
    double macMemoryGiB = 0;
    std::function<std::optional<QString>(ModelSize)> reasonFor;
    std::function<void()> onChooseFolder;
    QStringList problems;
    std::optional<QString> note;
    QString modelName;

    SimpleStart::SizeInputs sizeInputs() const;
    // Equal in every value shown; the functions are not compared.
    bool showsSameAs(const SimpleStartInputs &other) const;
};

// The start screen of the simple mode: what the next training uses, the model sizes and
// what the current and the next model know. The start button is in the window's bottom bar.
class SimpleStartView : public QWidget {
    Q_OBJECT
public:
    explicit SimpleStartView(SimpleStartInputs inputs, QWidget *parent = nullptr);

    const SimpleStartInputs &inputs() const { return m_inputs; }
    // Rebuilds from the window's new state.
    void setInputs(SimpleStartInputs inputs);

    // A click on a size card, and on the run-both choice.
    void chooseSize(ModelSize size);
    void chooseRunBoth();
    void selectPerson(const QString &key);

private:
    void rebuild();
    QWidget *overviewCard();
    QWidget *folderDetails();
    QWidget *peopleDetails();
    QWidget *sizeOptions();
    QWidget *sizeOption(ModelSize size);
    QWidget *runBothChoice();
    QWidget *modelInfoBox();

    SimpleStartInputs m_inputs;
    SimplePageColumn *m_page;
};

} // namespace Halvora
