#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;

namespace Halvora {

struct SimpleErrorInputs {
    QString subtitle;
    QString whatHappened;
    QString aboutModel;
    QString help;
    QString mainTitle;
    std::function<void()> onMain;
    std::optional<QString> secondTitle;
    std::function<void()> onSecond;
    std::function<void()> onSupport;
    std::function<void()> onBack;

    // Equal in every text shown; the functions are not compared.
    bool showsSameAs(const SimpleErrorInputs &other) const;
};

// The error screen: what happened, what it means for the phone's model, what helps now,
// one large action fitted to the failure and the ways on.
class SimpleErrorView : public QWidget {
    Q_OBJECT
public:
    explicit SimpleErrorView(SimpleErrorInputs inputs, QWidget *parent = nullptr);

    const SimpleErrorInputs &inputs() const { return m_inputs; }
    void setInputs(SimpleErrorInputs inputs);

    QPushButton *mainButton() const { return m_main; }
    QPushButton *secondButton() const { return m_second; }
    QPushButton *supportButton() const { return m_support; }
    QPushButton *backButton() const { return m_back; }

private:
    void rebuild();

    SimpleErrorInputs m_inputs;
    QWidget *m_content = nullptr;
    QPushButton *m_main = nullptr;
    QPushButton *m_second = nullptr;
    QPushButton *m_support = nullptr;
    QPushButton *m_back = nullptr;
};

} // namespace Halvora
