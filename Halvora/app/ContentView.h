#pragma once

#include "app/ContentRules.h"
#include "simplemode/SimpleSetupView.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>


class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace Halvora {

class ExpertHeader;
class ExpertPage;
class MainViewActions;
class MainViewModel;
class SimpleStartFooter;
class SimpleTrainingPage;

// The window's content: the header bar, the scrolling page between, and the footer bar
// with the start footer or the run controls. Follows the state and rebuilds the page only
// when another page is due. Starts the start-up task the first time it is shown.
class ContentView : public QWidget {
    Q_OBJECT
public:
    static constexpr int pageSpacing = 20;
    static constexpr int pagePaddingH = 28;
    static constexpr int pagePaddingV = 16;

    ContentView(MainViewModel &model, MainViewActions &actions, QWidget *parent = nullptr);
    ~ContentView() override;

    // What is on screen, for tests and the screenshots.
    ContentRules::Page shownPage() const { return m_shownPage; }
    ContentRules::Footer shownFooter() const { return m_shownFooter; }
    ExpertHeader *expertHeader() const { return m_header; }
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *pageBottom() const { return m_pageBottom; }
    QWidget *page() const { return m_page; }
    // The expert page while it is shown.
    ExpertPage *expertPage() const { return m_expertPage; }
    QPushButton *simpleStartButton() const { return m_simpleStart; }
    QPushButton *stopButton() const { return m_stop; }
    QPushButton *startButton() const { return m_start; }
    QWidget *runControls() const { return m_runControls; }
    QPushButton *simpleViewLink() const { return m_simpleViewLink; }
    // The add-profile sheet while it is open.
    QDialog *addProfileSheet() const { return m_addProfileSheet; }
    // The setup wizard while it is on screen.
    SimpleSetupView *setupView() const { return m_setupView; }

    // Brings everything in line with the state now; changes call it on the next turn.
    void refresh();

protected:
    void showEvent(QShowEvent *event) override;

private slots:
    void scheduleRefresh();

private:
    void watch(QObject *object);
    void buildFooter();
    void refreshFooter();
    void rebuildPage();
    void refreshPageTexts();
    SimpleSetup::Values setupValues() const;
    QWidget *buildSetupPage();
    QWidget *buildSimpleTrainingPage();
    void scrollToPageBottom();
    // Opens or closes the add-profile sheet as the state says.
    void followAddProfile();

    MainViewModel &m_model;
    MainViewActions &m_actions;
    bool m_refreshPending = false;
    bool m_started = false;

    ExpertHeader *m_header = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_pageStack = nullptr;
    QWidget *m_page = nullptr;
    QWidget *m_pageBottom = nullptr;
    QPointer<SimpleTrainingPage> m_simplePage;
    QPointer<SimpleSetupView> m_setupView;
    ContentRules::Page m_shownPage = ContentRules::Page::setupPrepare;
    QString m_pageKey;
    ExpertPage *m_expertPage = nullptr;
    // Texts of the page that follow the state without a rebuild.
    QList<std::pair<QLabel *, std::function<QString()>>> m_liveTexts;

    QWidget *m_footer = nullptr;
    ContentRules::Footer m_shownFooter = ContentRules::Footer::none;
    QWidget *m_simpleFooter = nullptr;
    SimpleStartFooter *m_simpleStartFooter = nullptr;
    QPushButton *m_simpleStart = nullptr;
    QWidget *m_expertFooter = nullptr;
    QWidget *m_runControls = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_start = nullptr;
    QPushButton *m_simpleViewLink = nullptr;
    QPointer<QDialog> m_addProfileSheet;
};

} // namespace Halvora
