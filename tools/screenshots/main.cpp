// Draws every registered screen into PNG files, in the light and the dark appearance and
// at the window's default, minimum and a wide size, and at the sizes a laptop's 1366 × 768
// screen leaves it, with every animation held still:
//   halvora_screenshots [output folder] [name filter]
// Runs over a temporary home, so no real path can show. Labels too small for their text
// (or shortened without a tooltip) and pages wider than their window are listed on stderr.
#include "ScreenFixture.h"
#include "ScreenRegistry.h"

#include "platform/AppIdentity.h"
#include "platform/AppLocale.h"
#include "widgets/ElidedLabel.h"
#include "widgets/StillPictures.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextDocument>

#include <cstdio>

using namespace Screenshots;

namespace {

struct Look {
    const char *name;
    QPalette palette;
};

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(40, 40, 40);
    const QColor text(235, 235, 235);
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(30, 30, 30));
    palette.setColor(QPalette::AlternateBase, QColor(50, 50, 50));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, QColor(70, 70, 70));
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, Qt::white);
    palette.setColor(QPalette::Highlight, QColor(10, 132, 255));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    palette.setColor(QPalette::Light, QColor(90, 90, 90));
    palette.setColor(QPalette::Midlight, QColor(70, 70, 70));
    palette.setColor(QPalette::Mid, QColor(50, 50, 50));
    palette.setColor(QPalette::Dark, QColor(20, 20, 20));
    palette.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(120, 120, 120));
    return palette;
}

// Whether a shortened label carries its whole text as a tooltip, on itself or on the
// button it lets the mouse through to.
bool showsWholeOnHover(const Halvora::ElidedLabel *label)
{
    QTextDocument shown;
    shown.setHtml(label->toolTipHolder()->toolTip());
    // The tooltip's markup folds runs of blanks into one.
    return shown.toPlainText().simplified().contains(label->text().simplified());
}

// Labels that show less than their text without saying it in a tooltip.
QStringList clippedLabels(const QWidget *page)
{
    QStringList clipped;
    for (const QLabel *label : page->findChildren<QLabel *>()) {
        if (!label->isVisibleTo(page) || label->text().isEmpty())
            continue;
        if (const auto *elided = dynamic_cast<const Halvora::ElidedLabel *>(label)) {
            if (elided->isElided() && !showsWholeOnHover(elided))
                clipped.append(label->text().left(40) + QStringLiteral(" (no tooltip)"));
            if (!elided->wordWrap())
                continue;
        }
        const bool tooNarrow = !label->wordWrap() && label->width() < label->sizeHint().width();
        const bool tooShort = label->wordWrap() && label->height() < label->heightForWidth(label->width());
        if (tooNarrow || tooShort)
            clipped.append(label->text().left(40));
    }
    return clipped;
}

// Pages whose content is wider than their window: they scroll sideways, or would if they
// were let to.
bool scrollsSideways(const QWidget *page)
{
    for (const QScrollArea *scroll : page->findChildren<QScrollArea *>()) {
        if (scroll->isVisibleTo(page) && scroll->widget() && scroll->widget()->width() > scroll->viewport()->width())
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/halvora-screens-XXXXXX"));
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Halvora::applyAppIdentity();
    Halvora::applyAppLocale();
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    Halvora::holdAnimationsStill(true);

    const QStringList arguments = QApplication::arguments();
    const QString output = arguments.size() > 1 ? arguments[1] : QStringLiteral("screenshots");
    const QString filter = arguments.size() > 2 ? arguments[2] : QString();
    QDir().mkpath(output);

    ScreenRegistry registry;
    addKitScreens(registry);
    addExpertScreens(registry);
    addResultScreens(registry);
    addSimpleScreens(registry);
    addSetupScreens(registry);

    const Look looks[] = {{"light", QApplication::style()->standardPalette()},
                          {"dark", darkPalette()}};
    const QSize sizes[] = {{860, 1000}, {700, 760}, {1400, 1000}, {700, 650}, {1366, 700}};
    int written = 0;
    int failures = 0;
    for (const Screen &screen : registry.screens()) {
        if (!filter.isEmpty() && !screen.name.contains(filter))
            continue;
        for (const Look &look : looks) {
            QApplication::setPalette(look.palette);
            for (const QSize &size : sizes) {
                ScreenFixture fixture;
                const ScreenPage built = screen.build(fixture);
                QWidget *page = built.page;
                page->resize(size);
                page->show();
                QApplication::processEvents();
                QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (built.afterShown) {
                    built.afterShown(page);
                    // Twice: what the action changes lays out, then what follows that.
                    for (int i = 0; i < 2; ++i)
                        QApplication::processEvents();
                }
                QImage picture = page->grab().toImage();
                if (built.overlay)
                    built.overlay(picture);
                const QString name = QStringLiteral("%1-%2-%3x%4.png")
                                         .arg(screen.name, QString::fromLatin1(look.name))
                                         .arg(size.width())
                                         .arg(size.height());
                for (const QString &label : clippedLabels(page))
                    std::fprintf(stderr, "%s: clipped label \"%s\"\n", qPrintable(name), qPrintable(label));
                if (scrollsSideways(page))
                    std::fprintf(stderr, "%s: content wider than the window\n", qPrintable(name));
                if (picture.save(QDir(output).filePath(name)))
                    ++written;
                else
                    ++failures;
                delete page;
            }
        }
    }
    std::printf("%d pictures in %s\n", written, qPrintable(QDir(output).absolutePath()));
    return failures == 0 && written > 0 ? 0 : 1;
}
