#pragma once

#include "SimpleResultContent.h"

#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace Halvora {

struct SimpleResultInputs {
    SimpleResult::Content content;
    std::function<void()> onBack;
    std::function<void()> onSupport;
};

// The result screen: a summary with the scores, the chart and where the model lies, and
// a details face with what was trained and what it now hears differently. Where the model
// lies and the practice sentences are the caller's views; the screen only places them.
class SimpleResultView : public QWidget {
    Q_OBJECT
public:
    SimpleResultView(SimpleResultInputs inputs, QWidget *placement, QWidget *practice, QWidget *parent = nullptr);

    // Keeps the face shown. A slot given as null keeps its view.
    void setInputs(SimpleResultInputs inputs, QWidget *placement = nullptr, QWidget *practice = nullptr);
    const SimpleResultInputs &inputs() const { return m_inputs; }

    bool showDetails() const { return m_showDetails; }
    QPushButton *leftButton() const { return m_left; }
    QPushButton *backButton() const { return m_back; }

private:
    void rebuild();
    void showFace();
    QWidget *summaryFace();
    QWidget *detailsFace();

    SimpleResultInputs m_inputs;
    QWidget *m_placement;
    QWidget *m_practice;
    bool m_showDetails = false;
    QVBoxLayout *m_faces;
    QWidget *m_summary = nullptr;
    QWidget *m_details = nullptr;
    QPushButton *m_left;
    QPushButton *m_back;
};

} // namespace Halvora
