#pragma once

#include "catalog/ModelSize.h"
#include "simplemode/SimpleMainArea.h"
#include "simplemode/SimpleResultContent.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>

class QVBoxLayout;

namespace Halvora {

class Dialogs;
class MainViewActions;
class MainViewModel;
class HardWordsList;
class PeoplePickerView;
class ResultPlacementBlock;
class SimpleErrorView;
class SimpleResultView;
class SimpleRunningView;
struct SimpleErrorInputs;
class SimpleStartView;

// The simple mode's training page: the running screen while a run goes, else the main
// area with the screen the state calls for. Every refresh hands the screens the state
// as it is now; a screen is built anew only when another one is due.
class SimpleTrainingPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int runningLogHeight = 220;

    SimpleTrainingPage(MainViewModel &model, MainViewActions &actions, QWidget *parent = nullptr);

    void refresh();

    bool showsRunning() const { return m_running; }
    SimpleMainArea *mainArea() const { return m_area; }
    SimpleRunningView *runningView() const { return m_runningView; }
    std::optional<SimpleArea::Screen> shownScreen() const;

    // The error screen's actions.
    SimpleErrorInputs errorInputs();
    void leaveErrorScreen();
    // Without training data nothing starts and the error stays; the start says why.
    void trainSmallerSize(ModelSize size);
    void mailSupport();

private:
    // The result screen's slot of where the model lies.
    ResultPlacementBlock *placementBlock();

    QWidget *buildScreen(SimpleArea::Screen screen);
    // The run's log with its outline, for the running screen's details.
    QWidget *runningLog();
    void refreshScreen(SimpleArea::Screen screen);
    // The start screen's reactions: each to a change only, and the check of the size
    // each time the screen comes into view.
    void followStartScreen(bool cameIntoView);

    MainViewModel &m_model;
    MainViewActions &m_actions;
    QVBoxLayout *m_stack;
    bool m_running = false;
    SimpleMainArea *m_area = nullptr;
    SimpleRunningView *m_runningView = nullptr;
    QPointer<SimpleStartView> m_start;
    QPointer<PeoplePickerView> m_picker;
    QPointer<SimpleErrorView> m_error;
    QPointer<SimpleResultView> m_result;
    QPointer<ResultPlacementBlock> m_placement;
    QPointer<HardWordsList> m_practice;

    struct Watched {
        ModelSize size = ModelSize::base;
        std::optional<QString> collection;
        std::optional<double> phoneMemory;
        std::optional<QString> phoneModel;
    };
    std::optional<Watched> m_watched;
};

} // namespace Halvora
