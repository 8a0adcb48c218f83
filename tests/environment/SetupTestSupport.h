#pragma once

#include "environment/Requirement.h"

#include "TestSupport.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <ostream>

namespace Halvora {
// Readable statuses in test failures.
inline void PrintTo(const RequirementStatus &status, std::ostream *out)
{
    *out << toString(status.kind()).toStdString();
    if (!status.text().isEmpty())
        *out << "(\"" << status.text().toStdString() << "\")";
}
} // namespace Halvora

namespace SetupTest {

// Quotes a text for /bin/sh.
QString shellQuoted(const QString &text);

// A test with its own stand-in platform root and data folder, both temporary.
class StandInTest : public HalvoraTest::TempDirTest {
protected:
    void SetUp() override;
    void TearDown() override;

    QString root(const QString &macPath = {}) const;
    QString dataFolder() const { return path(QStringLiteral("data")); }

    // An executable /bin/sh script at a macOS location inside the stand-in root.
    void script(const QString &macPath, const QString &body) const;
    // A script line that records the script's arguments under `name`.
    QString recording(const QString &name) const;
    // Every recorded run of `name`, each as its argument list.
    QList<QStringList> calls(const QString &name) const;
};

// Opens once; checks waiting on it resume then.
class Gate : public QObject {
    Q_OBJECT
public:
    void open();
    bool isOpen() const { return m_open; }
    QCoro::Task<void> passed();
signals:
    void opened();
private:
    bool m_open = false;
};

// A scripted toolchain item for the setup passes.
struct FakeTool {
    bool present = false;
    bool installSucceeds = true;
    bool installMakesPresent = true;
    bool brokenWhenAbsent = false;
    Gate *checkGate = nullptr;   // checks wait here when set
    Gate *installGate = nullptr; // installs wait here when set
    int checks = 0;
    int installs = 0;
    QStringList installLog; // lines the install writes
};

Halvora::Requirement *makeRequirement(const QString &id, const QString &title, const QStringList &dependsOn,
                                      std::shared_ptr<FakeTool> tool, bool withBrokenProbe = false);

QCoro::Task<void> noWait(std::chrono::milliseconds);

} // namespace SetupTest
