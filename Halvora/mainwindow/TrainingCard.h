#pragma once

#include "TrainingCardContent.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Halvora {

// The model size picker: three buttons, the chosen size's description, the
// recommendation and, when some sizes are impossible, why.
class ModelSizeSection : public QWidget {
    Q_OBJECT
public:
    struct Values {
        ModelSize chosen = ModelSize::base;
        ModelSizeRecommendation recommendation;
        std::array<std::optional<QString>, 3> reasons; // base, small, turbo
        bool running = false;
    };

    explicit ModelSizeSection(std::function<void(ModelSize)> onChoose, QWidget *parent = nullptr);

    // Redraws only when something differs from what is shown.
    void setValues(const Values &values);
    QPushButton *button(ModelSize size) const;
    QLabel *notPossibleLabel() const { return m_notPossible; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyle();

    std::function<void(ModelSize)> m_onChoose;
    Values m_values;
    bool m_shown = false;
    std::array<QPushButton *, 3> m_buttons{};
    std::array<QLabel *, 3> m_recommendedMarks{};
    QLabel *m_description;
    QLabel *m_recommendation;
    QLabel *m_notPossible;
};

// The first card of the training section: the training data, the model size and the
// sentence naming where the model will be stored.
class TrainingCard : public QWidget {
    Q_OBJECT
public:
    // `dataList` is the training-data list shown above the sizes.
    TrainingCard(QWidget *dataList, std::function<void(ModelSize)> onChooseSize, QWidget *parent = nullptr);

    ModelSizeSection *sizeSection() const { return m_sizes; }
    void setModelName(const QString &name);
    QLabel *storageLabel() const { return m_storage; }

private:
    ModelSizeSection *m_sizes;
    QLabel *m_storage;
};

} // namespace Halvora
