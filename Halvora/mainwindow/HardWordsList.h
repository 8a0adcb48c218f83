#pragma once

#include "HardWordsContent.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace Halvora {

class DisclosureGroup;
class PipelineRunner;

// Writes the practice file again with the sentences as they now read. A failure goes to
// the runner's save error; a success clears it (and leaves an absent one alone).
QCoro::Task<> resendPracticeSentences(PipelineRunner &runner, QString folder);

// One proposed sentence: the include box, the editable sentence (off while left out) and
// the word it practises. Takes new values in place, so focus and cursor stay.
class ReviewSentenceRow : public QWidget {
    Q_OBJECT
public:
    struct Actions {
        std::function<void(const QUuid &id, bool include)> include;
        std::function<void(const QUuid &id, const QString &text)> edit;
    };

    ReviewSentenceRow(const ReviewSentence &sentence, Actions actions, QWidget *parent = nullptr);

    const ReviewSentence &sentence() const { return m_sentence; }
    void setSentence(const ReviewSentence &sentence);

    QCheckBox *checkBox() const { return m_check; }
    QLineEdit *field() const { return m_field; }

private:
    ReviewSentence m_sentence;
    Actions m_actions;
    QCheckBox *m_check;
    QLineEdit *m_field;
};

// The practice block of a finished run: the hard words, and the proposed sentences in a
// disclosure where each can be left out or reworded, straight in the runner's list, and
// sent to the phone again. Takes no room while both lists are empty.
class HardWordsList : public QWidget {
    Q_OBJECT
public:
    // The Mac folder of the phones the run trained for; none when they have none.
    using TargetFolder = std::function<std::optional<QString>()>;

    HardWordsList(PipelineRunner *pipeline, TargetFolder trainedModelFolder, QWidget *parent = nullptr);

    // Reads the runner and the trained phones' folder again.
    void refresh();

    QLabel *hardWordsLabel() const { return m_words; }
    DisclosureGroup *reviewGroup() const { return m_review; }
    QList<ReviewSentenceRow *> rows() const { return m_rows; }
    QPushButton *resendButton() const { return m_resend; }
    QWidget *publishedLabel() const { return m_published; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void refreshRows();
    void restyle();
    void change(const std::optional<QList<ReviewSentence>> &sentences);

    QPointer<PipelineRunner> m_pipeline;
    TargetFolder m_trainedModelFolder;
    QWidget *m_hardBox;
    QVBoxLayout *m_hardStack;
    QLabel *m_words = nullptr;
    DisclosureGroup *m_review;
    QVBoxLayout *m_rowsStack;
    QList<ReviewSentenceRow *> m_rows;
    QPushButton *m_resend;
    QWidget *m_published = nullptr;
    QVBoxLayout *m_publishedStack;
};

} // namespace Halvora
