/*
 * Decides which screen the simple mode's main area shows, and formats the running subtitle and a
 * folder's display name. `SimpleMainArea` then stacks the cancelled banner, the optional folder
 * notices and one handed-in screen. The window calls `route` to choose a screen, builds it, and
 * passes it to `showScreen`. `showScreen` replaces the previous screen and sets the notices'
 * visibility from the screen kind.
 */
#include "SimpleMainArea.h"

#include "StartScreenText.h"
#include "theme/SystemColors.h"
#include "widgets/SymbolLabel.h"

#include <QLocale>
#include <QVBoxLayout>

namespace Halvora {

namespace SimpleArea {

Screen route(const RouteFacts &facts)
{
    if (facts.hasError)
        return Screen::error;
    // A result needs all three facts. With a finished folder but no model name, the picker or
    // start screen is shown.
    if (facts.hasFinishedFolder && !facts.resultDismissed && facts.hasFinishedModelName)
        return Screen::result;
    if (facts.showPeoplePicker && facts.knownPeople >= 2)
        return Screen::picker;
    return Screen::start;
}

bool showsFolderNotices(Screen screen)
{
    return screen == Screen::picker || screen == Screen::start;
}

QString cancelledBanner()
{
    return QStringLiteral("Das Training wurde abgebrochen.");
}

QString runningSubtitle(const SubtitleFacts &facts)
{
    QStringList parts;
    // A name of blanks still counts: it is the name the run was given.
    if (!facts.modelName.isEmpty())
        parts.append(facts.modelName);
    parts.append(SimpleStart::sizeName(facts.trainedSize));
    // A count of 0 is left out as well as a missing one. The number is formatted in the current
    // locale, so its digit grouping follows the system settings.
    if (facts.sampleCount && *facts.sampleCount > 0)
        parts.append(QLocale().toString(*facts.sampleCount) + QStringLiteral(" Aufnahmen"));
    if (!facts.queuedSizes.isEmpty()) {
        QStringList queued;
        for (ModelSize size : facts.queuedSizes)
            queued.append(SimpleStart::sizeName(size));
        parts.append(QStringLiteral("danach ") + queued.join(QStringLiteral(", ")));
    }
    return parts.join(QStringLiteral(" · "));
}

QString folderName(const std::optional<QString> &folder)
{
    if (!folder)
        return QStringLiteral("–");
    QString path = *folder;
    // Trailing slashes are dropped, but never the last character: "/Users/a/Sync/" gives "Sync".
    // "/" alone stays "/", its last section is empty, and the result is "–", as for an empty path.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QString last = path.section(QLatin1Char('/'), -1);
    return last.isEmpty() ? QStringLiteral("–") : last;
}

} // namespace SimpleArea

SimpleMainArea::SimpleMainArea(QWidget *folderNotices, QWidget *parent)
    : QWidget(parent), m_notices(folderNotices)
{
    m_stack = new QVBoxLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(16);
    const QColor orange = Color::systemOrange.resolved(this);
    m_banner = symbolLabel(QStringLiteral("stop.circle"), orange, SimpleArea::cancelledBanner(), QFont::Normal, orange);
    m_banner->setObjectName(QStringLiteral("cancelledBanner"));
    // The banner starts hidden until `setCancelled(true)`; the notices stay hidden until the first
    // screen is shown.
    m_banner->hide();
    m_stack->addWidget(m_banner);
    if (m_notices) {
        m_notices->hide();
        m_stack->addWidget(m_notices);
    }
}

void SimpleMainArea::setCancelled(bool cancelled)
{
    m_banner->setVisible(cancelled);
}

bool SimpleMainArea::showsBanner() const
{
    // `isHidden` reflects the banner's own setting. `isVisible` would also be false while the area
    // itself is not on screen.
    return !m_banner->isHidden();
}

void SimpleMainArea::showScreen(SimpleArea::Screen kind, QWidget *screen)
{
    // Deferred deletion keeps the old screen alive until the event loop runs again. It is removed
    // and hidden at once.
    if (m_screen) {
        m_stack->removeWidget(m_screen);
        m_screen->hide();
        m_screen->deleteLater();
    }
    // A null screen is allowed. The kind is still recorded, and the notices still follow it.
    m_screen = screen;
    m_kind = kind;
    if (m_notices)
        m_notices->setVisible(SimpleArea::showsFolderNotices(kind));
    if (m_screen)
        m_stack->addWidget(m_screen);
}

} // namespace Halvora
