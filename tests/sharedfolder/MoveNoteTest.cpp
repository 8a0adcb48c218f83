/*
 * Tests MoveNote, the note a phone leaves in a folder once its person uses another Mac folder. The
 * tests cover its fixed file and placeholder names, parsing its text into authors and a new path,
 * the notice built from that, reading it from a folder, and moving it to the trash. Reading goes
 * through the process-wide cloud status, so tests that install a FakeCloudStatus can see which
 * downloads were asked for. TearDown sets the status back to nullptr so no fake outlives its test.
 */
#include "platform/CloudStatus.h"
#include "sharedfolder/MoveNote.h"

#include "SharedFolderTestSupport.h"

#include <QDir>

using namespace Halvora;

namespace {

using Content = MoveNote::Content;

class MoveNoteTest : public HalvoraTest::TempDirTest {
protected:
    void TearDown() override { setCloudStatus(nullptr); }
    QString notePath() const { return path(MoveNote::fileName()); }
    QString placeholderPath() const { return path(MoveNote::placeholderName()); }
};

TEST(MoveNoteNames, AreTheNamesThePhoneWrites)
{
    EXPECT_EQ(MoveNote::fileName(), QStringLiteral("Talvo \u2013 umgezogen.txt"));
    EXPECT_EQ(MoveNote::placeholderName(), QStringLiteral(".Talvo \u2013 umgezogen.txt.icloud"));
}

// A path line is required, otherwise there is no note, and a path that trims to nothing also gives
// no note. An author line counts only with the exact prefix "Umgezogen: " at the start of a line;
// otherwise the authors default to "Ein anderes Gerät". A later line of either kind replaces an
// earlier one, even an author line with no names. The path is cut before its last " (seit" part
// and trimmed of blanks and full stops, so "A (seit x) B (seit y)" keeps "A (seit x) B". CR LF,
// U+2028 and U+0085 all end a line.
TEST(MoveNoteParse, ReadsAuthorsAndPath)
{
    struct Case {
        const char *name;
        QString text;
        std::optional<Content> note;
    };
    const QString bertold = QStringLiteral("Bertold");
    const QString ilse = QStringLiteral("Ilse");
    const QString path = QStringLiteral("iCloud Drive › Talvo-Bertold");
    const QString other = QStringLiteral("Ein anderes Gerät");
    const Case cases[] = {
        {"plain", QStringLiteral("Umgezogen: Bertold\nNeuer Mac-Ordner: iCloud Drive › Talvo-Bertold\n"), Content{{bertold}, path}},
        {"annotation cut", QStringLiteral("Umgezogen: Bertold\nNeuer Mac-Ordner: iCloud Drive › Talvo-Bertold (seit 3. Mai)"), Content{{bertold}, path}},
        {"cut at the last annotation", QStringLiteral("Neuer Mac-Ordner: A (seit x) B (seit y)"), Content{{other}, QStringLiteral("A (seit x) B")}},
        {"blanks and full stops trimmed", QStringLiteral("Neuer Mac-Ordner:   Ordner X. "), Content{{other}, QStringLiteral("Ordner X")}},
        {"only full stops", QStringLiteral("Umgezogen: Bertold\nNeuer Mac-Ordner: ..."), std::nullopt},
        {"empty pieces dropped", QStringLiteral("Umgezogen: Bertold, , Ilse ,\nNeuer Mac-Ordner: P"), Content{{bertold, ilse}, QStringLiteral("P")}},
        {"tabs and no-break spaces trimmed", QStringLiteral("Umgezogen: \tBertold\u00A0,\u2003Ilse\nNeuer Mac-Ordner: P"), Content{{bertold, ilse}, QStringLiteral("P")}},
        {"no blank after the colon", QStringLiteral("Umgezogen:Bertold\nNeuer Mac-Ordner: P"), Content{{other}, QStringLiteral("P")}},
        {"lower case prefix", QStringLiteral("umgezogen: Bertold\nNeuer Mac-Ordner: P"), Content{{other}, QStringLiteral("P")}},
        {"leading blank", QStringLiteral("Umgezogen: Bertold\n Neuer Mac-Ordner: P"), std::nullopt},
        {"later author line wins", QStringLiteral("Umgezogen: Bertold\nUmgezogen: Ilse\nNeuer Mac-Ordner: P"), Content{{ilse}, QStringLiteral("P")}},
        {"later path line wins", QStringLiteral("Neuer Mac-Ordner: P\nNeuer Mac-Ordner: Q"), Content{{other}, QStringLiteral("Q")}},
        {"empty later author line", QStringLiteral("Umgezogen: Bertold\nUmgezogen: , \nNeuer Mac-Ordner: P"), Content{{other}, QStringLiteral("P")}},
        {"CR LF", QStringLiteral("Umgezogen: Bertold\r\nNeuer Mac-Ordner: P\r\n"), Content{{bertold}, QStringLiteral("P")}},
        {"unicode line breaks", QStringLiteral("Umgezogen: Bertold\u2028Neuer Mac-Ordner: P\u0085x"), Content{{bertold}, QStringLiteral("P")}},
        {"no path", QStringLiteral("Umgezogen: Bertold\n"), std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MoveNote::parse(c.text), c.note);
    }
}

// Authors are joined with commas and a final "und", and the verb follows their count. Only the
// exact name Mac becomes "Der Mac". No authors reads as "Ein anderes Gerät". A full stop always
// follows the path.
TEST(MoveNoteNotice, NamesWhoMovedAndWhere)
{
    struct Case {
        QStringList authors;
        QString text;
    };
    const Case cases[] = {
        {{QStringLiteral("Bertold")}, QStringLiteral("Bertold nutzt jetzt einen anderen Mac-Ordner: iCloud Drive › Talvo-Bertold.")},
        {{QStringLiteral("Bertold"), QStringLiteral("Mac")}, QStringLiteral("Bertold und Der Mac nutzen jetzt einen anderen Mac-Ordner: iCloud Drive › Talvo-Bertold.")},
        {{QStringLiteral("Bertold"), QStringLiteral("Ilse"), QStringLiteral("Mac")}, QStringLiteral("Bertold, Ilse und Der Mac nutzen jetzt einen anderen Mac-Ordner: iCloud Drive › Talvo-Bertold.")},
        {{QStringLiteral("mac")}, QStringLiteral("mac nutzt jetzt einen anderen Mac-Ordner: iCloud Drive › Talvo-Bertold.")},
        {{}, QStringLiteral("Ein anderes Gerät nutzt jetzt einen anderen Mac-Ordner: iCloud Drive › Talvo-Bertold.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(MoveNote::noticeText(Content{c.authors, QStringLiteral("iCloud Drive › Talvo-Bertold")}), c.text);
    }
    // A parsed note without an author line gives the same default wording as an empty author list.
    const auto defaulted = MoveNote::parse(QStringLiteral("Neuer Mac-Ordner: P"));
    ASSERT_TRUE(defaulted);
    EXPECT_EQ(MoveNote::noticeText(*defaulted), QStringLiteral("Ein anderes Gerät nutzt jetzt einen anderen Mac-Ordner: P."));
}

TEST_F(MoveNoteTest, ReadsTheNoteOfAFolder)
{
    HalvoraTest::writeFile(notePath(), QStringLiteral("Umgezogen: Bertold\nNeuer Mac-Ordner: Dokumente › Talvo\n").toUtf8());
    EXPECT_EQ(MoveNote::read(path()), (Content{{QStringLiteral("Bertold")}, QStringLiteral("Dokumente › Talvo")}));
}

// Without a note or a placeholder, nothing is read and no download is asked for, and the same
// holds for a folder that does not exist.
TEST_F(MoveNoteTest, AFolderWithoutNoteHasNone)
{
    auto cloud = std::make_shared<FakeCloudStatus>();
    setCloudStatus(cloud);
    EXPECT_FALSE(MoveNote::read(path()));
    EXPECT_FALSE(MoveNote::read(path(QStringLiteral("missing"))));
    EXPECT_TRUE(cloud->downloadRequests().isEmpty());
}

// With only the placeholder present, the download is asked for the note's own path, not the
// placeholder's, and read returns nothing this time. Whether the request is refused does not
// change that.
TEST_F(MoveNoteTest, APlaceholderAsksForTheNoteItself)
{
    auto cloud = std::make_shared<FakeCloudStatus>();
    cloud->setDownloadRefused(true); // a refused request changes nothing
    setCloudStatus(cloud);
    HalvoraTest::writeFile(placeholderPath(), "");
    EXPECT_FALSE(MoveNote::read(path()));
    EXPECT_EQ(cloud->downloadRequests(), QStringList{notePath()});
}

// When the note exists it is read directly, and the placeholder beside it starts no download.
TEST_F(MoveNoteTest, ThePlaceholderIsIgnoredOnceTheNoteIsThere)
{
    auto cloud = std::make_shared<FakeCloudStatus>();
    setCloudStatus(cloud);
    HalvoraTest::writeFile(placeholderPath(), "");
    HalvoraTest::writeFile(notePath(), "Neuer Mac-Ordner: P");
    EXPECT_TRUE(MoveNote::read(path()));
    EXPECT_TRUE(cloud->downloadRequests().isEmpty());
}

// Each case rewrites the same note file, and each label names what makes the bytes invalid UTF-8.
// Any of these cases, like an empty file, gives no note rather than part of one.
TEST_F(MoveNoteTest, UnreadableNotesGiveNoNote)
{
    struct Case {
        const char *name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"Latin-1 umlaut", QByteArray("Umgezogen: J\xFCrgen\nNeuer Mac-Ordner: P\n")},
        {"truncated UTF-8 sequence", QByteArray("Neuer Mac-Ordner: P \xC3")},
        {"overlong encoding", QByteArray("Neuer Mac-Ordner: \xC0\xAF")},
        {"encoded surrogate", QByteArray("Neuer Mac-Ordner: \xED\xA0\x80")},
        {"binary", QByteArray("\xFF\xFE\x00\x01", 4)},
        {"empty", QByteArray()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        HalvoraTest::writeFile(notePath(), c.bytes);
        EXPECT_FALSE(MoveNote::read(path()));
    }
}

// A directory at the note's path gives no note instead of an error.
TEST_F(MoveNoteTest, ANoteThatIsAFolderGivesNoNote)
{
    QDir().mkpath(notePath());
    EXPECT_FALSE(MoveNote::read(path()));
}

TEST_F(MoveNoteTest, RemoveMovesNoteAndPlaceholderToTheTrash)
{
    HalvoraTest::writeFile(notePath(), "Neuer Mac-Ordner: P");
    HalvoraTest::writeFile(placeholderPath(), "");
    // The count is taken before removing because the trash may already hold items of this name
    // from earlier runs. Exactly one more proves the note went to the trash rather than being
    // deleted.
    const qsizetype trashedBefore = HalvoraTest::trashedItemsNamed(MoveNote::fileName()).size();
    MoveNote::remove(path());
    EXPECT_FALSE(QFile::exists(notePath()));
    EXPECT_FALSE(QFile::exists(placeholderPath()));
    EXPECT_EQ(HalvoraTest::trashedItemsNamed(MoveNote::fileName()).size(), trashedBefore + 1);
    EXPECT_FALSE(HalvoraTest::trashedItemsNamed(MoveNote::placeholderName()).isEmpty());
}

// Removing touches only the note files: another file stays, and a folder that does not exist is no
// error.
TEST_F(MoveNoteTest, RemoveFromAFolderWithoutNoteDoesNothing)
{
    HalvoraTest::writeFile(path(QStringLiteral("andere.txt")), "x");
    MoveNote::remove(path());
    MoveNote::remove(path(QStringLiteral("missing")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("andere.txt"))));
}

} // namespace
