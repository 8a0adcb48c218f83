#pragma once

#include "LearningCurveCardContent.h"

#include <QWidget>

#include <functional>
#include <optional>

class QToolButton;
class QVBoxLayout;

namespace Halvora {

// The collapsible card "Lernkurve: Wird das Modell besser?" of the training section: score
// tiles for the newest measured model, the best model, and on request the last three
// models with bars. It reads the history each time it builds itself and writes nothing.
class LearningCurveCard : public QWidget {
    Q_OBJECT

public:
    using HistorySource = std::function<QList<TrainingHistory::Entry>()>;

    explicit LearningCurveCard(const std::optional<QString> &selectedPerson = std::nullopt,
                               QWidget *parent = nullptr);

    static double entryScore(const TrainingHistory::Entry &entry);
    static std::optional<TrainingHistory::Entry> bestEntry(const QList<TrainingHistory::Entry> &entries);
    // The distinct persons of the stored history, oldest first.
    static QStringList historyPersons();

    // A new token (a run ended) makes the card read the history again.
    void setRefreshToken(const QString &token);
    QString refreshToken() const { return m_refresh; }

    // Where the history comes from; the stored history, sorted by date, unless replaced.
    void setHistorySource(HistorySource source);

    bool isExpanded() const { return m_expanded; }
    void setExpanded(bool expanded);
    bool showsDetails() const { return m_showDetails; }
    void setShowDetails(bool show);
    std::optional<QString> selectedPerson() const { return m_selectedPerson; }
    void setSelectedPerson(const std::optional<QString> &person);

    const LearningCurveCardContent &content() const { return m_content; }

    // Reads the history and builds the card again.
    void rebuild();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *buildBody();
    QWidget *buildTiles();
    QWidget *buildTile(const LearningCurveCardContent::Tile &tile);
    QWidget *buildVerdict(const QString &text);
    QWidget *buildModelList();
    QWidget *buildRow(const LearningCurveCardContent::Row &row);
    QWidget *buildBarLine(const LearningCurveCardContent::Bar &bar);
    QWidget *buildPicker();

    HistorySource m_history;
    QString m_refresh;
    bool m_expanded = true;
    bool m_showDetails = false;
    bool m_hiddenForLackOfData = false;
    std::optional<QString> m_selectedPerson;
    LearningCurveCardContent m_content;

    QVBoxLayout *m_layout = nullptr;
    QToolButton *m_disclosure = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace Halvora
