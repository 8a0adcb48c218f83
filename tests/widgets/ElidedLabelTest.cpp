// Labels that give way instead of widening their layout, against the machine's own font:
// only how the widths relate is checked, never a width itself.
#include "widgets/ElidedLabel.h"
#include "widgets/TextStyle.h"

#include "TestSupport.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPushButton>

#include <functional>
#include <memory>

using namespace Halvora;

namespace {

// The single-character ellipsis that shortened text contains.
const QChar ellipsis(0x2026);

// A name as long as the phone lets one be, without a place to break.
QString longName()
{
    // 100 copies of Ö, with no space or hyphen to break at.
    return QString(100, QChar(0x00D6));
}

void showAt(QWidget &widget, int width)
{
    // The height comes from the size hint, so only the width limits the text.
    widget.resize(width, widget.sizeHint().height());
    widget.show();
    // Lets the resize and show events run, so the label has elided before the checks.
    QApplication::processEvents();
}

} // namespace

TEST(ElidedLabel, OneLineGivesWayInTheMiddleAndShowsTheWholeTextAsTooltip)
{
    const QString model = longName() + QStringLiteral("-V4");
    ElidedLabel label(model);
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    // The minimum size hint stays small, so a long text never forces the layout wider.
    EXPECT_LT(label.minimumSizeHint().width(), 200);
    EXPECT_GT(label.sizeHint().width(), 200) << "asks for room for the whole text";
    showAt(label, 200);
    EXPECT_TRUE(label.isElided());
    EXPECT_TRUE(label.shownText().contains(ellipsis));
    EXPECT_TRUE(label.shownText().endsWith(QStringLiteral("-V4"))) << "the version tells models apart";
    EXPECT_EQ(label.text(), model);
    // While the text is elided, the tooltip carries the whole of it.
    EXPECT_TRUE(label.toolTip().contains(model));

    // Ten pixels more than the hint leaves room for the whole text, so nothing is elided.
    label.resize(label.sizeHint().width() + 10, label.height());
    QApplication::processEvents();
    EXPECT_FALSE(label.isElided());
    EXPECT_TRUE(label.toolTip().isEmpty()) << "nothing hidden, nothing to tell";

    // A tooltip the caller sets survives later elision.
    setPlainToolTip(&label, QStringLiteral("Pfad"));
    label.resize(200, label.height());
    QApplication::processEvents();
    EXPECT_TRUE(label.toolTip().contains(QStringLiteral("Pfad"))) << "a tooltip of the caller's own stays";
}

TEST(ElidedLabel, AWrappingLabelShortensOnlyAPieceWiderThanItsLine)
{
    const QString sentence = QStringLiteral("Training für ") + longName();
    // With TextFlow::wrapping, textLabel() returns an ElidedLabel, which the cast checks.
    const std::unique_ptr<QLabel> label(textLabel(sentence, QFont(), std::nullopt, TextFlow::wrapping));
    auto *elided = dynamic_cast<ElidedLabel *>(label.get());
    ASSERT_NE(elided, nullptr);
    EXPECT_LT(label->minimumSizeHint().width(), 300) << "the name does not set the layout's width";
    showAt(*label, 300);
    EXPECT_TRUE(elided->isElided());
    // The breakable words stay whole; only the unbreakable name is shortened.
    EXPECT_TRUE(elided->shownText().startsWith(QStringLiteral("Training für ÖÖ")));
    EXPECT_TRUE(elided->shownText().contains(ellipsis));
    EXPECT_EQ(label->text(), sentence);
    EXPECT_TRUE(label->toolTip().contains(longName()));

    // An everyday text asks for what a plain label asks for and shows as written.
    const QString everyday = QStringLiteral("Seit dem letzten Modell hat Ilse 42 neue Sätze aufgenommen.");
    const std::unique_ptr<QLabel> ordinary(textLabel(everyday, QFont(), std::nullopt, TextFlow::wrapping));
    QLabel plain(everyday);
    plain.setWordWrap(true);
    // For text that fits, the hints equal those of a plain word-wrapped QLabel.
    EXPECT_EQ(ordinary->minimumSizeHint(), plain.minimumSizeHint());
    EXPECT_EQ(ordinary->sizeHint(), plain.sizeHint());
    showAt(*ordinary, 200);
    EXPECT_FALSE(dynamic_cast<ElidedLabel *>(ordinary.get())->isElided());
    EXPECT_TRUE(ordinary->toolTip().isEmpty());
}

TEST(ElidedLabel, AWrappingLabelsHeightFollowsWhatItRestsOn)
{
    // A label asked once answers after a change as a label made with the change does.
    const QString sentence = QStringLiteral("Seit dem letzten Modell hat Ilse 42 neue Sätze aufgenommen.");
    // Each call builds a fresh word-wrapped label, so the asked label and the made label start out
    // the same.
    const auto wrapping = [&sentence] {
        auto label = std::make_unique<ElidedLabel>(sentence);
        label->setWordWrap(true);
        return label;
    };
    const struct Case {
        const char *name;
        std::function<void(QLabel &)> change;
    } cases[] = {
        {"one more line", [&sentence](QLabel &label) { label.setText(sentence + QStringLiteral("\nNoch eine Zeile.")); }},
        {"a larger font",
         [](QLabel &label) {
             QFont font = label.font();
             font.setPixelSize(40);
             label.setFont(font);
         }},
        {"contents margins", [](QLabel &label) { label.setContentsMargins(0, 30, 0, 30); }},
        {"a margin", [](QLabel &label) { label.setMargin(12); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto asked = wrapping();
        // Asking before the change is what this guards. Afterwards the answer must equal that of a
        // label that was never asked.
        const int before = asked->heightForWidth(300);
        c.change(*asked);
        const auto made = wrapping();
        c.change(*made);
        EXPECT_EQ(asked->heightForWidth(300), made->heightForWidth(300));
        EXPECT_GT(made->heightForWidth(300), before) << "the change makes the label taller";
    }
}

TEST(ElidedLabel, ALabelThatLetsTheMouseThroughShowsItsTooltipWhereTheMouseGoes)
{
    QPushButton button;
    // The layout makes the button the parent of texts.
    auto *row = new QHBoxLayout(&button);
    auto *texts = new QWidget;
    // Both texts and title let the mouse through, so the button is where mouse events land.
    texts->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *stack = new QHBoxLayout(texts);
    QLabel *title = textLabel(QStringLiteral("Sammlung ") + longName(), QFont(), std::nullopt, TextFlow::wrapping);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(title);
    row->addWidget(texts);
    showAt(button, 250);
    // The elided title's tooltip moves to the button, where hovering reaches it, and neither
    // transparent widget keeps one.
    EXPECT_TRUE(button.toolTip().contains(longName()));
    EXPECT_TRUE(title->toolTip().isEmpty());
    EXPECT_TRUE(texts->toolTip().isEmpty());
}
