/*
 * Tests the pure functions that turn training data into what the result screen shows, and then the
 * SimpleResultView widget built from them. Small helpers build history entries, comparison items
 * and files of a given size. Tests that format numbers set a German default locale and restore the
 * previous one afterwards. The Sources-to-Content tests feed in histories, summaries and
 * comparisons, then check the metrics, verdict, bars, examples, facts, steps and subtitle that
 * content() derives.
 */
#include "simplemode/SimpleResultContent.h"
#include "simplemode/SimpleResultView.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using namespace Halvora;
using namespace Halvora::SimpleResult;
using TrainingHistory::Entry;

namespace {

// Every entry gets the same month, the same time of day and 100 recordings. Only the model name,
// the day and the two error rates vary, so the tests control order and scores through these
// arguments.
Entry entry(const QString &model, int day, std::optional<double> words, std::optional<double> sentences)
{
    Entry e;
    e.model = model;
    e.person = TrainingHistory::personKey(model);
    e.date = QDateTime(QDate(2025, 1, day), QTime(10, 0), Qt::UTC);
    e.recordings = 100;
    e.testWordsError = words;
    e.testSentencesError = sentences;
    return e;
}

// The heard text is optional because the "better" examples below expect it empty.
ModelComparison::Item item(const QString &text, bool oldCorrect, bool newCorrect, const QString &heard = {})
{
    ModelComparison::Item i;
    i.text = text;
    i.newText = heard;
    i.oldCorrect = oldCorrect;
    i.newCorrect = newCorrect;
    return i;
}

// The file is created with resize() rather than written, which gives it an exact byte size for the
// folder-size test. Missing parent directories are made first.
void writeFile(const QString &path, qint64 bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(bytes));
}

} // namespace

// Halves round to even: 72.5 gives 72, 73.5 gives 74, 0.5 gives 0 and 99.5 gives 100. Other values
// round to nearest, so 72.6 gives 73.
TEST(SimpleResultContent, ScoresPrintWithoutDecimalsHalvesToEven)
{
    const std::pair<double, const char *> cases[] = {
        {72.5, "72"}, {73.5, "74"}, {72.4, "72"}, {72.6, "73"}, {0, "0"}, {100, "100"}, {0.5, "0"}, {99.5, "100"},
    };
    for (const auto &[value, text] : cases) {
        SCOPED_TRACE(value);
        EXPECT_EQ(scoreText(value), QString::fromUtf8(text));
    }
}

TEST(SimpleResultContent, ChangeLines)
{
    const QString v3 = QStringLiteral("Ilse-V3");
    struct Case {
        Metric metric;
        ChangeLine expected;
    };
    // A positive delta gives ▲ and green, zero gives "wie" and secondary, and a negative delta
    // gives ▼ with its absolute value and red. 12345 prints as plain digits. With no model to
    // compare to, the first-measurement text appears whatever the delta.
    const Case cases[] = {
        {{QString(), 80, 5, v3}, {QStringLiteral("▲ 5 mehr als Ilse-V3"), Tone::green}},
        {{QString(), 80, 0, v3}, {QStringLiteral("wie Ilse-V3"), Tone::secondary}},
        {{QString(), 80, -7, v3}, {QStringLiteral("▼ 7 weniger als Ilse-V3"), Tone::red}},
        {{QString(), 80, 12345, v3}, {QStringLiteral("▲ 12345 mehr als Ilse-V3"), Tone::green}},
        {{QString(), 80, 5, std::nullopt}, {QStringLiteral("erste Messung, noch kein Vergleich"), Tone::secondary}},
        {{QString(), 80, std::nullopt, std::nullopt}, {QStringLiteral("erste Messung, noch kein Vergleich"), Tone::secondary}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected.text.toStdString());
        EXPECT_EQ(changeLine(c.metric), c.expected);
    }
}

TEST(SimpleResultContent, BarGeometryAndShares)
{
    // The width is the share of 100 applied to the 300 available, so 50 gives 150. A score of 0
    // still gets a minimum of 4 so that the bar remains visible.
    EXPECT_DOUBLE_EQ(barValueWidth(300, 0), 4);
    EXPECT_DOUBLE_EQ(barValueWidth(300, 50), 150);
    EXPECT_DOUBLE_EQ(barValueWidth(300, 100), 300);
    // The three combinations of the two flags give opacities 1, 0.55 and 0.3.
    EXPECT_DOUBLE_EQ(barOpacity({QString(), 0, true, true}), 1);
    EXPECT_DOUBLE_EQ(barOpacity({QString(), 0, false, true}), 0.55);
    EXPECT_DOUBLE_EQ(barOpacity({QString(), 0, false, false}), 0.3);
    // A single bar shows no chart; two or more do.
    EXPECT_FALSE(showsChart({{}}));
    EXPECT_TRUE(showsChart({{}, {}}));
    // The correct share is 100 minus the error rate, held within 0 to 100: 12.5 gives 87.5, 130
    // gives 0 and −5 gives 100.
    EXPECT_DOUBLE_EQ(correctShare(12.5), 87.5);
    EXPECT_DOUBLE_EQ(correctShare(130), 0);
    EXPECT_DOUBLE_EQ(correctShare(-5), 100);
}

TEST(SimpleResultContent, DurationsAndCounts)
{
    // Minutes are rounded first. 59.4 stays 59 minutes, while 59.5 becomes 60, which is "1
    // Stunde". 95.4 gives 95, which is 1 hour 35. 119.6 gives 120, which is "2 Stunden". A whole
    // hour drops the minutes part, and "Minuten" is used even for 1.
    const std::pair<double, const char *> cases[] = {
        {45, "etwa 45 Minuten"},       {1, "etwa 1 Minuten"},           {59.4, "etwa 59 Minuten"},
        {59.5, "etwa 1 Stunde"},       {95.4, "etwa 1 Stunde 35 Minuten"}, {61, "etwa 1 Stunde 1 Minuten"},
        {119.6, "etwa 2 Stunden"},     {180, "etwa 3 Stunden"},         {200, "etwa 3 Stunden 20 Minuten"},
    };
    for (const auto &[minutes, text] : cases) {
        SCOPED_TRACE(minutes);
        EXPECT_EQ(durationText(minutes), QString::fromUtf8(text));
    }
    // 50.5 rounds up to 51 here, unlike the half-to-even rule of scoreText.
    EXPECT_EQ(minutesSuffix(50.5), QStringLiteral(" (51 Minuten)"));
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Only the total is grouped under the locale, as "1.051". The check-only count is printed as
    // plain "1234".
    EXPECT_EQ(recordingCountText(RunSummary{1051, 1234}, 1051), QStringLiteral("1.051, davon 1234 nur zum Prüfen"));
    QLocale::setDefault(before);
    // Words are split on spaces only. Runs of spaces and the outer spaces count as nothing, but a
    // tab or a newline does not separate words, so "eins\tzwei\ndrei" counts as 1.
    EXPECT_EQ(wordCount(QStringLiteral("  zwei   Wörter ")), 2);
    EXPECT_EQ(wordCount(QStringLiteral("eins\tzwei\ndrei")), 1);
}

class FolderSize : public HalvoraTest::TempDirTest {};

// The two real files under model, one of them hidden, total 612,400,000 bytes and give 612. The
// linked directory and the linked 900,000,000-byte file are not counted. An empty folder gives 0,
// while a missing folder or no path gives no value.
TEST_F(FolderSize, AddsEveryFileBelowAndNeverFollowsALink)
{
    writeFile(path(QStringLiteral("model/a.bin")), 400000000);
    writeFile(path(QStringLiteral("model/deep/.hidden")), 212400000);
    writeFile(path(QStringLiteral("outside/huge.bin")), 900000000);
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside")), path(QStringLiteral("model/out"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/huge.bin")), path(QStringLiteral("model/huge.bin"))));
    EXPECT_EQ(folderSizeMB(path(QStringLiteral("model"))), 612);
    QDir().mkpath(path(QStringLiteral("empty")));
    EXPECT_EQ(folderSizeMB(path(QStringLiteral("empty"))), 0);
    EXPECT_EQ(folderSizeMB(path(QStringLiteral("missing"))), std::nullopt);
    EXPECT_EQ(folderSizeMB(std::nullopt), std::nullopt);
}

// One entry with word and sentence error rates of 20 and 30 gives scores of 80 and 70, with
// neither delta nor comparison. The subtitle takes its 100 recordings from that entry. With no
// trained size set, the model shows as "Base". The practice title names the person from "Ilse-V1".
TEST(SimpleResultContent, FirstModelHasNoChartNoVerdictAndNoComparison)
{
    Sources s;
    s.modelName = QStringLiteral("Ilse-V1");
    s.lastThree = {entry(QStringLiteral("Ilse-V1"), 1, 20, 30)};
    s.history = s.lastThree;
    s.folderName = QStringLiteral("–");
    const Content c = content(s);
    EXPECT_EQ(c.words, (Metric{QStringLiteral("Einzelne Wörter"), 80, std::nullopt, std::nullopt}));
    EXPECT_EQ(c.sentences, (Metric{QStringLiteral("Ganze Sätze"), 70, std::nullopt, std::nullopt}));
    EXPECT_EQ(c.verdict, std::nullopt);
    EXPECT_EQ(c.bars.size(), 1);
    EXPECT_FALSE(showsChart(c.bars));
    EXPECT_EQ(c.subtitle, QStringLiteral("Trainiert mit 100 Aufnahmen, Modell Base."));
    EXPECT_EQ(c.steps, (QStringList{QStringLiteral("Aufnahmen aufbereitet"), QStringLiteral("Sprachmodell trainiert"),
                                    QStringLiteral("Fürs iPhone umgewandelt")}));
    EXPECT_EQ(c.practiceTitle, QStringLiteral("Übungssätze für Ilse"));
}

TEST(SimpleResultContent, VerdictsAndTies)
{
    struct Case {
        const char *name;
        QList<Entry> entries;
        const char *verdict;
        std::optional<qint64> wordsDelta;
        std::optional<QString> versus;
        QList<bool> best;
    };
    const QString v1 = QStringLiteral("Ilse-V1"), v2 = QStringLiteral("Ilse-V2"), v3 = QStringLiteral("Ilse-V3");
    // Deltas follow the entries' word error rates. In the first case V3 at 20 against V2 at 30
    // gives 80 − 70 = 10. In the second, V1 at 10 is compared against, giving −10. In the tie case
    // V1 and V2 are equal and the earlier V1 is taken, giving 70 − 90 = −20. An entry without a
    // sentence rate gets no bar, so the last case lists one bar only.
    const Case cases[] = {
        {"the new one is best", {entry(v2, 1, 30, 30), entry(v3, 2, 20, 20)}, "Ilse-V3 ist das beste Modell bisher.", 10,
         v2, {false, true}},
        {"worse on words, better on sentences, an older one stays best",
         {entry(v1, 1, 10, 30), entry(v2, 2, 40, 40), entry(v3, 3, 20, 25)},
         "Ilse-V1 bleibt insgesamt das beste Modell. Ilse-V3 erkennt ganze Sätze besser, einzelne Wörter schlechter.",
         -10, v1, {true, false, false}},
        {"two earlier ones tie: the earlier is previous and best",
         {entry(v1, 1, 10, 10), entry(v2, 2, 10, 10), entry(v3, 3, 30, 30)}, "Ilse-V1 bleibt insgesamt das beste Modell.",
         -20, v1, {true, false, false}},
        {"the new one without a sentence rate is not scored", {entry(v2, 1, 30, 30), entry(v3, 2, 10, std::nullopt)},
         nullptr, 20, v2, {false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Sources s;
        s.modelName = v3;
        s.lastThree = c.entries;
        s.history = c.entries;
        // These run-level rates are set identically in every case, while the expected deltas
        // differ from case to case and match the entries.
        s.testWordsErrorRate = 10;
        s.testSentencesErrorRate = 40;
        const Content result = content(s);
        EXPECT_EQ(result.verdict, c.verdict ? std::optional<QString>(QString::fromUtf8(c.verdict)) : std::nullopt);
        ASSERT_TRUE(result.words);
        EXPECT_EQ(result.words->delta, c.wordsDelta);
        EXPECT_EQ(result.words->versus, c.versus);
        // Collected in the order of the bars, so each expected list lines up with the entries
        // given.
        QList<bool> best;
        for (const Bar &bar : result.bars)
            best.append(bar.isBest);
        EXPECT_EQ(best, c.best);
    }
}

TEST(SimpleResultContent, ExamplesFactsAndSteps)
{
    Sources s;
    s.modelName = QStringLiteral("Ilse-V4");
    s.trainedSize = ModelSize::turbo;
    s.folderSizeMB = 612;
    s.exportedToSharedFolder = true;
    s.backupExists = true;
    s.folderName = QStringLiteral("Talvo");
    s.trainEndedEarly = true;
    Entry own = entry(QStringLiteral("Ilse-V4"), 5, 10, 10);
    own.recordings = 1051;
    own.audioMinutes = 50.5;
    own.trainMinutes = 95.4;
    s.history = {entry(QStringLiteral("Bertold-V1"), 1, 1, 1), own};
    s.summary = RunSummary{1051, 40, 800, 200, 30, 21};
    ModelComparison comparison;
    comparison.oldName = QStringLiteral("Ilse-V3");
    // The items mix four old-right/new-wrong cases of 1, 1, 2 and 4 words with four new-only wins
    // and one item both got right.
    comparison.items = {item(QStringLiteral("vier Wörter sind hier"), true, false, QStringLiteral("a")),
                        item(QStringLiteral("Haus"), true, false, QStringLiteral("Maus")),
                        item(QStringLiteral("neu eins"), false, true),
                        item(QStringLiteral("zwei Wörter"), true, false, QStringLiteral("b")),
                        item(QStringLiteral("Baum"), true, false, QStringLiteral("Raum")),
                        item(QStringLiteral("neu zwei"), false, true),
                        item(QStringLiteral("drei Wörter hier"), true, false, QStringLiteral("c")),
                        item(QStringLiteral("neu drei"), false, true),
                        item(QStringLiteral("neu vier"), false, true),
                        item(QStringLiteral("gleich"), true, true)};
    s.comparison = comparison;
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Content c = content(s);
    QLocale::setDefault(before);
    // "better" holds the items the new model got right and the old one wrong, in input order,
    // capped at three, so "neu vier" is left out. Their heard text stays empty.
    EXPECT_EQ(c.better, (QList<Example>{{QStringLiteral("neu eins"), {}}, {QStringLiteral("neu zwei"), {}},
                                        {QStringLiteral("neu drei"), {}}}));
    // "worse" holds the old-right/new-wrong items, fewest words first, and keeps input order among
    // equals: "Haus" and "Baum" have one word each, then "zwei Wörter". The three- and four-word
    // items drop out. Each item carries what the new model heard.
    EXPECT_EQ(c.worse, (QList<Example>{{QStringLiteral("Haus"), QStringLiteral("Maus")},
                                       {QStringLiteral("Baum"), QStringLiteral("Raum")},
                                       {QStringLiteral("zwei Wörter"), QStringLiteral("b")}}));
    EXPECT_EQ(c.comparedTo, QStringLiteral("Ilse-V3"));
    // Each fact comes from a source. The 612 MB comes from folderSizeMB. The counts come from the
    // RunSummary fields in order. Sprache comes from the own entry's 50.5 audio minutes, rounded
    // to 51. Training comes from 95.4 train minutes plus the early-end note set by
    // trainEndedEarly.
    EXPECT_EQ(c.facts, (QList<Fact>{
                           {QStringLiteral("Modell"), QStringLiteral("Turbo, auf 6 Bit verkleinert (612 MB auf dem iPhone)")},
                           {QStringLiteral("Aufnahmen"), QStringLiteral("1.051, davon 40 nur zum Prüfen")},
                           {QStringLiteral("Darin"), QStringLiteral("800 Sätze, 200 Wörter, 30 freies Sprechen, 21 Korrekturen")},
                           {QStringLiteral("Sprache"), QStringLiteral("51 Minuten")},
                           {QStringLiteral("Training"),
                            QStringLiteral("etwa 1 Stunde 35 Minuten, früher beendet (es wurde nicht mehr besser)")},
                       }));
    // The comparison inserts "Mit Ilse-V3 verglichen" after training. The shared-folder export
    // adds a step naming folderName, and the backup flag adds the last step.
    EXPECT_EQ(c.steps, (QStringList{QStringLiteral("Aufnahmen aufbereitet"), QStringLiteral("Sprachmodell trainiert"),
                                    QStringLiteral("Mit Ilse-V3 verglichen"), QStringLiteral("Fürs iPhone umgewandelt"),
                                    QStringLiteral("Im Ordner Talvo abgelegt"),
                                    QStringLiteral("Sicherungskopie auf diesem Mac angelegt")}));
    // The recordings and minutes come from the entry whose model matches modelName; the Bertold-V1
    // entry is ignored.
    EXPECT_EQ(c.subtitle, QStringLiteral("Trainiert mit 1.051 Aufnahmen (51 Minuten), Modell Turbo."));

    // Without a history entry and a summary: no count at all.
    Sources bare;
    bare.modelName = QStringLiteral("Ilse-V4");
    // With no matching entry and no summary, only the model fact remains, and neither metric nor
    // comparison exists.
    const Content plain = content(bare);
    EXPECT_EQ(plain.subtitle, QStringLiteral("Modell Base."));
    EXPECT_EQ(plain.facts, (QList<Fact>{{QStringLiteral("Modell"), QStringLiteral("Base")}}));
    EXPECT_EQ(plain.words, std::nullopt);
    EXPECT_EQ(plain.comparedTo, std::nullopt);
}

// The left button serves two roles: first "Details", which opens the details, then "Mail an
// Support", which calls onSupport. The back button first closes the details without calling
// onBack, and only a second press calls it. The score of 72.5 appears as 72, following the
// half-to-even rule.
TEST(SimpleResultView, FacesAndFooter)
{
    int backs = 0, mails = 0;
    SimpleResultInputs in;
    in.content.modelName = QStringLiteral("Ilse-V4");
    in.content.sentences = Metric{QStringLiteral("Ganze Sätze"), 72.5, std::nullopt, std::nullopt};
    in.content.verdict = QStringLiteral("Urteil");
    in.onBack = [&backs] { ++backs; };
    in.onSupport = [&mails] { ++mails; };
    SimpleResultView view(in, new QLabel(QStringLiteral("Ablage")), new QLabel(QStringLiteral("Übung")));
    EXPECT_EQ(view.leftButton()->text(), QStringLiteral("Details"));
    view.leftButton()->click();
    EXPECT_TRUE(view.showDetails());
    EXPECT_EQ(view.leftButton()->text(), QStringLiteral("Mail an Support"));
    view.leftButton()->click();
    EXPECT_EQ(mails, 1);
    view.backButton()->click();
    EXPECT_FALSE(view.showDetails());
    EXPECT_EQ(backs, 0);
    view.backButton()->click();
    EXPECT_EQ(backs, 1);
    QStringList texts;
    // A label's accessible name is preferred over its text, because a score may be shown one way
    // and spoken another.
    for (const QLabel *label : view.findChildren<QLabel *>())
        texts.append(label->accessibleName().isEmpty() ? label->text() : label->accessibleName());
    EXPECT_TRUE(texts.contains(QStringLiteral("72 von 100 richtig")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Urteil")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ablage")));
    // The slot survives a new set of inputs.
    view.setInputs(in);
    EXPECT_NE(view.findChild<QLabel *>(), nullptr);
}
