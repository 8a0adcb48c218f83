/*
 * Turns a RequirementStatus into text: label() gives the German row text the user sees, and
 * toString gives the kind's English name.
 */
#include "RequirementStatus.h"

namespace Halvora {

QString RequirementStatus::label() const
{
    // Only failed and waiting append m_text. For example, failed("kein Netz") gives "Fehler: kein
    // Netz" and waiting("Homebrew") gives "Wartet auf Homebrew".
    switch (m_kind) {
    case Kind::unknown:
        return QStringLiteral("Noch nicht geprüft");
    case Kind::checking:
        return QStringLiteral("Wird geprüft …");
    case Kind::missing:
        return QStringLiteral("Fehlt noch");
    case Kind::installing:
        return QStringLiteral("Wird installiert …");
    case Kind::ready:
        return QStringLiteral("Bereit");
    case Kind::failed:
        return QStringLiteral("Fehler: ") + m_text;
    case Kind::waiting:
        return QStringLiteral("Wartet auf ") + m_text;
    }
    // Reached only for a value outside the enumeration, and gives an empty label.
    return {};
}

QString toString(RequirementStatus::Kind kind)
{
    // Each name matches the enumerator's own spelling, so text and code use the same words.
    switch (kind) {
    case RequirementStatus::Kind::unknown:
        return QStringLiteral("unknown");
    case RequirementStatus::Kind::checking:
        return QStringLiteral("checking");
    case RequirementStatus::Kind::missing:
        return QStringLiteral("missing");
    case RequirementStatus::Kind::installing:
        return QStringLiteral("installing");
    case RequirementStatus::Kind::ready:
        return QStringLiteral("ready");
    case RequirementStatus::Kind::failed:
        return QStringLiteral("failed");
    case RequirementStatus::Kind::waiting:
        return QStringLiteral("waiting");
    }
    return {};
}

} // namespace Halvora
