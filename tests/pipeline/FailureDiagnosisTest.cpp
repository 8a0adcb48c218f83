/*
 * Tests how networkErrorLine picks the log line to blame for a lost connection. It takes a whole
 * log text and an offline flag, and returns either a trimmed line or nullopt. The helpers build a
 * realistic failed-training tail and join it into one log text. The cases pin down several rules:
 * matching ignores case, the newest match wins, only a window of the last 150 non-empty lines is
 * searched, an offline Mac with a Hugging Face line gets a fallback message, and long lines are
 * cut by user-perceived characters.
 */
#include "pipeline/FailureDiagnosis.h"

#include "TestSupport.h"

#include <QStringList>

using namespace Halvora;
using FailureDiagnosis::networkErrorLine;

namespace HalvoraTest {
namespace {

// The tail of a training that lost its connection while fetching the base model: the
// network error, then the traceback and the script's farewell lines below it.
QStringList failedTrainingTail(const QString &errorLine, int linesBelow)
{
    // The first entry starts with a newline, so the joined log opens with an empty line, as a real
    // log section does.
    QStringList lines{
        QStringLiteral("\n— Sprachmodell wird trainiert —"),
        QStringLiteral("Lade Basismodell openai/whisper-small"),
        errorLine,
    };
    // Each traceback line gets its own file and line number, so no two are identical. With the
    // farewell line this puts linesBelow + 1 lines under errorLine.
    for (int i = 0; i < linesBelow; ++i)
        lines.append(QStringLiteral("  File \"/opt/venv/lib/python3.11/site-packages/transformers/x%1.py\", line %2, in load")
                         .arg(i)
                         .arg(100 + i));
    lines.append(QStringLiteral("FEHLER: Training fehlgeschlagen (Code 1)."));
    return lines;
}

QString logOf(const QStringList &lines)
{
    // The trailing newline ends the last line properly; the empty piece after it must not count as
    // a log line.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

TEST(FailureDiagnosisTest, FindsTheNetworkLineFortyLinesUpInItsOwnCase)
{
    // The leading tab and space, the trailing no-break space and the mixed-case "Max Retries
    // Exceeded" show that the result is trimmed of all of them and matching ignores case. With 38
    // traceback lines plus the farewell, the error sits 40 lines from the end.
    const QString error = QStringLiteral(
        "\t requests.exceptions.ConnectionError: HTTPSConnectionPool(host='huggingface.co', port=443): "
        "Max Retries Exceeded with url: /openai/whisper-small/resolve/main/config.json \u00a0");
    EXPECT_EQ(networkErrorLine(logOf(failedTrainingTail(error, 38)), false),
              QStringLiteral("requests.exceptions.ConnectionError: HTTPSConnectionPool(host='huggingface.co', "
                             "port=443): Max Retries Exceeded with url: /openai/whisper-small/resolve/main/config.json"));
}

TEST(FailureDiagnosisTest, EveryPhraseIsFoundIgnoringCase)
{
    // Pins the phrase list at 23 entries, so adding or dropping a phrase makes this test fail
    // until it is revisited.
    ASSERT_EQ(FailureDiagnosis::networkPhrases().size(), 23);
    for (const QString &phrase : FailureDiagnosis::networkPhrases()) {
        SCOPED_TRACE(phrase.toStdString());
        // Uppercasing checks case-insensitive matching, and the "Fehler: " prefix checks that a
        // phrase may sit inside a line; the whole line comes back.
        const QString line = QStringLiteral("Fehler: ") + phrase.toUpper();
        EXPECT_EQ(networkErrorLine(logOf({QStringLiteral("davor"), line, QStringLiteral("danach")}), false), line);
    }
}

TEST(FailureDiagnosisTest, TheNewestMatchingLineWins)
{
    const QStringList lines{QStringLiteral("OSError: [Errno 51] Network is unreachable"),
                            QStringLiteral("zwischendurch"),
                            QStringLiteral("huggingface_hub.errors.LocalEntryNotFoundError: offline"),
                            QStringLiteral("Ende")};
    // Both the first and the third line match. Index 2 is expected, so the search runs from the
    // end of the log.
    EXPECT_EQ(networkErrorLine(logOf(lines), false), lines[2]);
}

TEST(FailureDiagnosisTest, OnlyTheLastHundredFiftyNonEmptyLinesCount)
{
    const QString error = QStringLiteral("socket.gaierror: [Errno 8] nodename nor servname provided");
    // 149 lines below: the error is the 150th line from the end. Empty lines don't count.
    QStringList inWindow = failedTrainingTail(error, 148);
    // An empty line inside the window does not push the error out: 148 traceback lines plus the
    // farewell still leave it 150th from the end.
    inWindow.insert(5, QString());
    EXPECT_EQ(networkErrorLine(logOf(inWindow), false), error);
    // With 149 traceback lines plus the farewell, the error is 151st from the end and lies outside
    // the window.
    EXPECT_EQ(networkErrorLine(logOf(failedTrainingTail(error, 149)), false), std::nullopt);
}

TEST(FailureDiagnosisTest, OfflineWithoutAPhraseBlamesTheMissingNetwork)
{
    // Only an offline Mac with a line mentioning Hugging Face, in either spelling and any case,
    // gets the offline message. Offline with an unrelated line, or online with no phrase, gives
    // nullopt.
    const struct {
        const char *line;
        bool offline;
        std::optional<QString> expected;
    } cases[] = {
        {"Lade Modell von Hugging Face herunter", true, QStringLiteral("Der Mac war offline.")},
        {"Cannot reach https://HuggingFace.co", true, QStringLiteral("Der Mac war offline.")},
        {"Lade Modell von Hugging Face herunter", false, std::nullopt},
        {"Speicher voll", true, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(networkErrorLine(logOf({QString::fromUtf8(c.line), QStringLiteral("Ende")}), c.offline),
                  c.expected);
    }
}

TEST(FailureDiagnosisTest, ALongLineIsCutAfter220UserPerceivedCharacters)
{
    // Characters made of several code points must stay whole: a flag, a family emoji
    // joined by zero-width joiners, a letter with two combining marks, a skin-toned hand.
    // (Qt 6.4 splits a flag that directly follows a joined emoji, so none does here.)
    const QStringList clusters{QStringLiteral("🇩🇪"), QStringLiteral("👨‍👩‍👧‍👦"), QStringLiteral("a\u0308\u0301"),
                               QStringLiteral("👋🏽"), QStringLiteral("ß")};
    QStringList graphemes;
    for (const QChar c : QStringLiteral("ConnectionError: "))
        graphemes.append(QString(c));
    // Cycles through the five clusters by index after the 17 single characters of the prefix,
    // until there are 300 graphemes.
    while (graphemes.size() < 300)
        graphemes.append(clusters[graphemes.size() % clusters.size()]);

    const QString line = graphemes.join(QString());
    // A 300-grapheme line is cut after the first 220 graphemes and gets " …" appended. No cluster
    // is split, because the expectation is built from whole graphemes.
    EXPECT_EQ(networkErrorLine(logOf({line}), false), graphemes.mid(0, 220).join(QString()) + QStringLiteral(" …"));

    // A line of exactly 220 graphemes stays as it is, with no ellipsis.
    const QString exactly = graphemes.mid(0, 220).join(QString());
    EXPECT_EQ(networkErrorLine(logOf({exactly}), false), exactly);
}

} // namespace
} // namespace HalvoraTest
