/*
 * Builds the practice block from the PipelineRunner's hard words and review sentences, and
 * refreshes it whenever the runner's changed signal names one of the watched fields. Each
 * ReviewSentenceRow reports the user's toggles and typing by sentence id. HardWordsList turns
 * these into a new list through withInclude or withText and hands it to editReviewSentences. Any
 * resulting change comes back through refresh into setSentence. restyle recreates the
 * colour-dependent labels on a palette change.
 */
#include "HardWordsList.h"

#include "ResultLabels.h"
#include "pipeline/PipelineRunner.h"
#include "theme/SystemColors.h"
#include "widgets/BoxLayouts.h"
#include "widgets/DisclosureGroup.h"
#include "widgets/StyledButton.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace Halvora {

// folder is taken by value so it stays valid across the co_await.
QCoro::Task<> resendPracticeSentences(PipelineRunner &runner, QString folder)
{
    // The guard tells whether the runner still exists once the publish resumes. If it is gone, the
    // outcome is dropped.
    const QPointer<PipelineRunner> pipeline(&runner);
    const std::optional<PipelineError> error = co_await runner.publishPracticeSentences(folder);
    if (pipeline)
        pipeline->showSaveOutcome(error);
}

// --- ReviewSentenceRow ---

ReviewSentenceRow::ReviewSentenceRow(const ReviewSentence &sentence, Actions actions, QWidget *parent)
    : QWidget(parent), m_sentence(sentence), m_actions(std::move(actions)), m_check(new QCheckBox),
      m_field(new QLineEdit)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    m_check->setAccessibleName(sentence.text);
    row->addWidget(m_check);
    m_field->setPlaceholderText(HardWordsTexts::placeholder);
    row->addWidget(m_field, 1);
    if (!sentence.word.isEmpty()) {
        QLabel *word = textLabel(sentence.word, TextStyle::caption2, QFont::Normal, secondaryColor(palette()),
                                 TextFlow::line);
        // The fixed width lines the word column up across rows; the tooltip carries the full word.
        word->setFixedWidth(80);
        setPlainToolTip(word, sentence.word);
        row->addWidget(word);
    }
    m_check->setChecked(sentence.include);
    m_field->setText(sentence.text);
    // Starts at the beginning so a long sentence shows its start rather than its end.
    m_field->setCursorPosition(0);
    m_field->setEnabled(sentence.include);
    // toggled fires for programmatic changes too, which is why setSentence blocks this box's
    // signals.
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) {
        if (m_actions.include)
            m_actions.include(m_sentence.id, on);
    });
    // Only the user's typing: a value set from the list is no edit.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_actions.edit)
            m_actions.edit(m_sentence.id, text);
    });
}

void ReviewSentenceRow::setSentence(const ReviewSentence &sentence)
{
    m_sentence = sentence;
    // Blocked so updating the box from the list does not call the include action and write the
    // same value back.
    if (m_check->isChecked() != sentence.include) {
        const QSignalBlocker blocker(m_check);
        m_check->setChecked(sentence.include);
    }
    // Set only when it differs. An equal text then leaves the cursor where the user is typing
    // while their own edit returns from the runner. setText does not emit textEdited, so no
    // blocker is needed here.
    if (m_field->text() != sentence.text)
        m_field->setText(sentence.text);
    m_field->setEnabled(sentence.include);
}

// --- HardWordsList ---

HardWordsList::HardWordsList(PipelineRunner *pipeline, TargetFolder trainedModelFolder, QWidget *parent)
    : QWidget(parent), m_pipeline(pipeline), m_trainedModelFolder(std::move(trainedModelFolder)),
      m_hardBox(new QWidget), m_hardStack(new QVBoxLayout(m_hardBox)), m_review(new DisclosureGroup(QString())),
      m_rowsStack(new QVBoxLayout), m_publishedStack(new QVBoxLayout)
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    m_hardStack->setContentsMargins(0, 0, 0, 0);
    m_hardStack->setSpacing(8);
    stack->addWidget(m_hardBox);

    m_review->header()->setFont(styledFont(m_review->header()->font(), TextStyle::callout));
    m_review->setLabelSymbol(HardWordsTexts::reviewSymbol);
    m_review->stack()->setContentsMargins(0, 6, 0, 0);
    m_review->stack()->setSpacing(6);
    m_review->stack()->addWidget(noteLabel(HardWordsTexts::reviewIntro, TextStyle::caption, secondaryColor(palette())));
    m_rowsStack->setContentsMargins(0, 0, 0, 0);
    m_rowsStack->setSpacing(6);
    m_review->stack()->addLayout(m_rowsStack);
    m_resend = styledButton(HardWordsTexts::resend, ButtonStyle::bordered);
    setButtonSymbol(m_resend, QStringLiteral("paperplane"));
    connect(m_resend, &QPushButton::clicked, this, [this] {
        // The folder is asked for at click time, so it reflects the trained phones as they are
        // then.
        const std::optional<QString> folder = m_trainedModelFolder ? m_trainedModelFolder() : std::nullopt;
        if (m_pipeline && folder)
            resendPracticeSentences(*m_pipeline, *folder);
    });
    m_review->stack()->addWidget(m_resend, 0, Qt::AlignLeft);
    stack->addWidget(m_review);
    m_publishedStack->setContentsMargins(0, 0, 0, 0);
    stack->addLayout(m_publishedStack);

    restyle();
    // Without a runner nothing is connected, and refresh keeps the block hidden.
    if (pipeline) {
        connect(pipeline, &PipelineRunner::changed, this, [this](PipelineState::Fields fields) {
            using Field = PipelineState::Field;
            // Changes to fields not listed here leave the block as it is.
            if (fields & (Field::hardWords | Field::reviewSentences | Field::practiceSource | Field::practicePublished
                          | Field::trainedDeviceIDs))
                refresh();
        });
    }
    refresh();
}

void HardWordsList::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyle();
}

// The parts drawn in the appearance's colours; the rows and the field keep their state.
void HardWordsList::restyle()
{
    // The labels are made anew because their colours are fixed when created. The old word label
    // goes with the layout, and refresh at the end fills the new one.
    clearLayout(m_hardStack);
    m_words = noteLabel(QString(), TextStyle::callout, secondaryColor(palette()));
    m_hardStack->addWidget(styledSymbolLabel(QStringLiteral("exclamationmark.bubble"),
                                             palette().color(QPalette::WindowText), HardWordsTexts::title,
                                             TextStyle::callout));
    m_hardStack->addWidget(m_words);
    clearLayout(m_publishedStack);
    const QColor green = Color::systemGreen.resolved(this);
    m_published = styledSymbolLabel(QStringLiteral("checkmark.circle.fill"), green, HardWordsTexts::published,
                                    TextStyle::callout, QFont::Normal, green);
    m_publishedStack->addWidget(m_published);
    refresh();
}

void HardWordsList::refresh()
{
    // Without a runner, for instance after it was destroyed, the whole block hides and the rows
    // are left alone.
    if (!m_pipeline) {
        hide();
        return;
    }
    const QList<HardWord> &words = m_pipeline->hardWords();
    const QList<ReviewSentence> &sentences = m_pipeline->reviewSentences();
    setVisibleInParent(this, showsPractice(words, sentences));
    m_hardBox->setVisible(!words.isEmpty());
    m_words->setText(hardWordsLine(words));
    m_review->setVisible(!sentences.isEmpty());
    m_review->header()->setText(reviewSentencesLabel(sentences, m_pipeline->practiceSource()));
    // The resend button shows only when a target folder is known; the click handler checks this
    // again.
    m_resend->setVisible(m_trainedModelFolder && m_trainedModelFolder().has_value());
    if (m_published)
        m_published->setVisible(!sentences.isEmpty() && m_pipeline->practicePublished());
    refreshRows();
}

void HardWordsList::refreshRows()
{
    // Runs only from refresh, after the runner was checked.
    const QList<ReviewSentence> &sentences = m_pipeline->reviewSentences();
    QList<ReviewSentence> shown;
    for (const ReviewSentenceRow *row : m_rows)
        shown.append(row->sentence());
    // Same ids and words in the same order means the rows are updated in place, so a row being
    // typed in keeps focus and cursor.
    if (sameRows(shown, sentences)) {
        for (qsizetype i = 0; i < m_rows.size(); ++i)
            m_rows[i]->setSentence(sentences[i]);
        return;
    }
    clearLayout(m_rowsStack);
    m_rows.clear();
    ReviewSentenceRow::Actions actions;
    // Both actions read the runner's list at the moment of the action, not the list the rows were
    // built from, so each edit starts from the latest state.
    actions.include = [this](const QUuid &id, bool include) {
        if (m_pipeline)
            change(withInclude(m_pipeline->reviewSentences(), id, include));
    };
    actions.edit = [this](const QUuid &id, const QString &text) {
        if (m_pipeline)
            change(withText(m_pipeline->reviewSentences(), id, text));
    };
    for (const ReviewSentence &sentence : sentences) {
        auto *row = new ReviewSentenceRow(sentence, actions);
        m_rowsStack->addWidget(row);
        m_rows.append(row);
    }
}

void HardWordsList::change(const std::optional<QList<ReviewSentence>> &sentences)
{
    // nullopt, from an unknown id or an unchanged value, writes nothing to the runner.
    if (sentences && m_pipeline)
        m_pipeline->editReviewSentences(*sentences);
}

} // namespace Halvora
