#pragma once

#include <QMetaType>
#include <QString>

namespace Halvora {

// The state of one toolchain item. `failed` carries the message shown to the user,
// `waiting` the title of the item it waits for.
class RequirementStatus {
public:
    enum class Kind { unknown, checking, missing, installing, ready, failed, waiting };

    RequirementStatus() = default;

    static RequirementStatus unknown() { return RequirementStatus(Kind::unknown); }
    static RequirementStatus checking() { return RequirementStatus(Kind::checking); }
    static RequirementStatus missing() { return RequirementStatus(Kind::missing); }
    static RequirementStatus installing() { return RequirementStatus(Kind::installing); }
    static RequirementStatus ready() { return RequirementStatus(Kind::ready); }
    static RequirementStatus failed(const QString &message) { return RequirementStatus(Kind::failed, message); }
    static RequirementStatus waiting(const QString &title) { return RequirementStatus(Kind::waiting, title); }

    Kind kind() const { return m_kind; }
    // The message of `failed` or the title of `waiting`; empty for the other cases.
    QString text() const { return m_text; }

    bool isReady() const { return m_kind == Kind::ready; }
    bool isFailed() const { return m_kind == Kind::failed; }

    // German label as the rows show it ("Bereit", "Fehler: …", "Wartet auf …").
    QString label() const;

    friend bool operator==(const RequirementStatus &, const RequirementStatus &) = default;

private:
    explicit RequirementStatus(Kind kind, const QString &text = {}) : m_kind(kind), m_text(text) {}

    Kind m_kind = Kind::unknown;
    QString m_text;
};

QString toString(RequirementStatus::Kind kind);

} // namespace Halvora

Q_DECLARE_METATYPE(Halvora::RequirementStatus)
