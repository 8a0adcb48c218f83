#pragma once

#include "ExpertHeaderContent.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace Halvora {

class SetupManager;
class SharedFolderManager;

// The wordmark, the title and the wave in one row, the subtitle centred below it.
class TitleBlock : public QWidget {
    Q_OBJECT
public:
    explicit TitleBlock(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void recolor();

    QLabel *m_title;
    QLabel *m_subtitle;
};

// One tab: a round badge of 22 points and the tab's title on one line at its full width.
class StepItem : public QWidget {
    Q_OBJECT
public:
    static constexpr int badgeSide = 22;

    StepItem(int number, const QString &title, int currentStep, QWidget *parent = nullptr);

    int number() const { return m_number; }
    const StepFace &face() const { return m_face; }
    void setCurrentStep(int step);
    QLabel *titleLabel() const { return m_title; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    int m_number;
    StepFace m_face;
    QWidget *m_badge;
    QLabel *m_title;
};

// The row of the three tabs with the separators between them. Follows the toolchain's
// readiness and the folder choice.
class StepTabs : public QWidget {
    Q_OBJECT
public:
    StepTabs(SetupManager *setup, SharedFolderManager *folders, QWidget *parent = nullptr);

    int currentStep() const { return m_currentStep; }
    QList<StepItem *> items() const { return m_items; }

    void refresh();

private:
    QPointer<SetupManager> m_setup;
    QPointer<SharedFolderManager> m_folders;
    QList<StepItem *> m_items;
    int m_currentStep = 1;
};

// The bar above the page: the title block and, on the full expert page, the tab row,
// on the window's background with a hairline below.
class ExpertHeader : public QWidget {
    Q_OBJECT
public:
    ExpertHeader(SetupManager *setup, SharedFolderManager *folders, QWidget *parent = nullptr);

    StepTabs *stepTabs() const { return m_tabs; }
    // Whether the tab row is shown; the window decides it with showsStepTabs().
    void setShowsTabs(bool on);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *m_tabRow;
    StepTabs *m_tabs;
};

} // namespace Halvora
