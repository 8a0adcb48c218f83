#pragma once

#include "StageStripContent.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QVariantAnimation;

namespace Halvora {

class LinearProgress;
class PipelineRunner;

// The running stage's icon: a green dot with a ring that grows from it and fades, every
// 1.3 s, while active; a grey dot at half strength otherwise.
class PulsingDot : public QWidget {
    Q_OBJECT
public:
    static constexpr int cycleMilliseconds = 1300;
    // Where a dot held still for a picture stands in its cycle.
    static constexpr double stillPhase = 0.4;

    explicit PulsingDot(bool active, QWidget *parent = nullptr);

    bool isActive() const { return m_active; }
    void setActive(bool on);
    bool isPulsing() const;
    // 0 at the start of a cycle, 1 at its end.
    double phase() const { return m_phase; }
    // The ring's scale and opacity at the current phase.
    double ringScale() const;
    double ringOpacity() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void updatePulse();

    bool m_active;
    bool m_still;
    double m_phase = 0;
    QVariantAnimation *m_cycle = nullptr;
};

// The stages of a run as a row of icons joined by lines, the running stage's title and
// explanation, and the training's progress with the time left.
class StageStrip : public QWidget {
    Q_OBJECT
public:
    explicit StageStrip(QWidget *parent = nullptr);

    void setValues(StageStripValues values);
    const StageStripValues &values() const { return m_values; }

    // For tests: the icons in row order, the texts and the progress block.
    QList<QWidget *> stageIcons() const { return m_icons; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *explanationLabel() const { return m_explanation; }
    QWidget *progressBlock() const { return m_progressBlock; }
    QLabel *percentLabel() const { return m_percent; }
    QLabel *remainingLabel() const { return m_remaining; }
    LinearProgress *progressBar() const { return m_bar; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void rebuildRow();
    void recolor();

    StageStripValues m_values;
    QList<std::pair<PipelineStage, StageState>> m_shownRow;
    QHBoxLayout *m_row;
    QList<QWidget *> m_icons;
    QLabel *m_title;
    QLabel *m_explanation;
    QWidget *m_progressBlock;
    LinearProgress *m_bar;
    QLabel *m_percent;
    QLabel *m_remaining;
};

// The strip in its card, following the one pipeline.
class StageStripCard : public QWidget {
    Q_OBJECT
public:
    explicit StageStripCard(PipelineRunner *pipeline, QWidget *parent = nullptr);

    StageStrip *strip() const { return m_strip; }
    void refresh();

private:
    QPointer<PipelineRunner> m_pipeline;
    StageStrip *m_strip;
};

} // namespace Halvora
