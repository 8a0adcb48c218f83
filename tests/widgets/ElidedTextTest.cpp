#include "widgets/ElidedText.h"

#include "TestSupport.h"

using namespace Halvora;

namespace {

// Ten pixels a character; shortening keeps the first and last characters that fit
// around a "…" of one character.
TextMeasure tenPixelsEach()
{
    return {[](const QString &text) { return int(text.size()) * 10; },
            [](const QString &text, int width) {
                const qsizetype keep = std::max<qsizetype>(width / 10 - 1, 0);
                return text.left((keep + 1) / 2) + QChar(0x2026) + text.right(keep / 2);
            }};
}

} // namespace

TEST(ElidedText, OnlyAPieceWiderThanTheLineGivesWay)
{
    const QString ö100(100, QChar(0x00D6));
    struct Case {
        QString text;
        int width;
        QString fitted;
    };
    const Case cases[] = {
        {QStringLiteral("Training für Ilse"), 100, QStringLiteral("Training für Ilse")},
        {QStringLiteral("Training für ") + ö100, 100,
         QStringLiteral("Training für ÖÖÖÖÖ") + QChar(0x2026) + QStringLiteral("ÖÖÖÖ")},
        // The blanks after the piece stay, and so do the line breaks.
        {ö100 + QStringLiteral("  ist fertig.\nDanach"), 80,
         QStringLiteral("ÖÖÖÖ") + QChar(0x2026) + QStringLiteral("ÖÖÖ  ist fertig.\nDanach")},
        // A hyphen is a place to break: each side is a piece of its own.
        {QStringLiteral("Anna-Lena-Sophie"), 60, QStringLiteral("Anna-Lena-Sophie")},
        // Quotes cling to the name and stay around the shortened middle.
        {QStringLiteral("Modell für „") + ö100 + QStringLiteral("“"), 80,
         QStringLiteral("Modell für „ÖÖÖ") + QChar(0x2026) + QStringLiteral("ÖÖ“")},
        {QString(), 100, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(fitUnbreakable(c.text, c.width, 1000, tenPixelsEach()), c.fitted);
    }
}

TEST(ElidedText, AShortenedNameKeepsToItsShortWidthSoTheSentenceStaysTogether)
{
    const QString sentence = QStringLiteral("Mit ") + QString(100, QChar(0x00D6)) + QStringLiteral(" verglichen");
    EXPECT_EQ(fitUnbreakable(sentence, 300, 60, tenPixelsEach()),
              QStringLiteral("Mit ÖÖÖ") + QChar(0x2026) + QStringLiteral("ÖÖ verglichen"));
    // A line narrower than the short width is the limit.
    EXPECT_EQ(fitUnbreakable(sentence, 100, 300, tenPixelsEach()),
              QStringLiteral("Mit ÖÖÖÖÖ") + QChar(0x2026) + QStringLiteral("ÖÖÖÖ verglichen"));
    EXPECT_EQ(fitUnbreakable(QStringLiteral("Ilse"), 300, 30, tenPixelsEach()), QStringLiteral("Ilse"))
        << "what fits its line stays whole, however long";
}
