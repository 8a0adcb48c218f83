// The simple mode's guided screens. Each screen adds itself here as it is built.
#include "ScreenPages.h"
#include "ScreenRegistry.h"

#include "simplemode/PeoplePickerView.h"
#include "simplemode/SimpleStartFooter.h"
#include "simplemode/SimpleStartView.h"
#include "theme/TalvoTheme.h"

#include <QPainter>
#include <QVBoxLayout>

using namespace Halvora;
using namespace Halvora::SimpleStart;

namespace Screenshots {

namespace {

// The window's bottom bar around the start footer.
class FooterBar : public QWidget {
public:
    explicit FooterBar(QWidget *content)
    {
        auto *stack = new QVBoxLayout(this);
        stack->setContentsMargins(28, 12, 28, 12);
        stack->addWidget(content);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(rect(), Color::themeBackground.resolved(this));
    }
};

QWidget *withFooter(QWidget *page, QWidget *footer)
{
    auto *window = new QWidget;
    auto *stack = new QVBoxLayout(window);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(page, 1);
    stack->addWidget(new FooterBar(footer));
    return window;
}

PeoplePicker::Entry person(const QString &name, const QString &path, const QString &detail, bool newData,
                           std::optional<QDateTime> modelDate, bool open = false)
{
    PeoplePicker::Entry entry;
    entry.id = name.toLower() + QStringLiteral("|/") + name;
    entry.name = name;
    entry.path = path;
    entry.detail = detail;
    entry.hasNewData = newData;
    entry.isOpenFolder = open;
    entry.isCurrent = open;
    entry.modelDate = std::move(modelDate);
    return entry;
}

QList<PeoplePicker::Entry> people(int count)
{
    const QDateTime may(QDate(2024, 5, 3), QTime(14, 5));
    QList<PeoplePicker::Entry> all{
        person(QStringLiteral("Ilse"), QStringLiteral("iCloud Drive › Talvo › Ilse"),
               QStringLiteral("Ilse-V3 · 1.234 Aufnahmen · neue Trainingsdaten da"), true, may, true),
        person(QStringLiteral("Bertold"), QStringLiteral("iCloud Drive › Talvo › Bertold"),
               QStringLiteral("noch kein Modell · nichts Neues"), false, std::nullopt),
        person(QStringLiteral("Maximiliane Alexandra von Hohenzollern-Sigmaringen"),
               QStringLiteral("iCloud Drive › Familie › Gemeinsame Ordner › Sprachtraining für die ganze Familie › "
                              "Maximiliane Alexandra von Hohenzollern-Sigmaringen › Talvo-Daten"),
               QStringLiteral("Maximiliane-Alexandra-von-Hohenzollern-Sigmaringen-V12 · 23.456 Aufnahmen · nichts Neues"),
               false, QDateTime(QDate(2025, 12, 24), QTime(9, 0))),
        person(QStringLiteral("Ömer"), QStringLiteral("Dropbox › Ömer"),
               QStringLiteral("Ömer-V1 · 87 Aufnahmen · neue Trainingsdaten da"), true,
               QDateTime(QDate(2025, 1, 2), QTime(8, 0))),
        person(QStringLiteral("<b>Zoë</b>"), QStringLiteral("Schreibtisch › Zoë"),
               QStringLiteral("noch kein Modell · 12 Aufnahmen · neue Trainingsdaten da"), true, std::nullopt),
    };
    return all.mid(0, count);
}

ScreenPage pickerPage(int count)
{
    auto *picker = new PeoplePickerView(
        people(count), [](const QString &) {}, [] {}, [](const QString &) {}, standardDialogs());
    return {windowPage(nullptr, {picker}), {}};
}

Device phone(const QString &id, const QString &name, const QString &chip, double memory, ModelSize suggested)
{
    return {id, name, chip, memory, suggested};
}

// A shared folder with one phone that reported.
SimpleStartInputs baseInputs()
{
    SimpleStartInputs in;
    in.people = {{QStringLiteral("ilse"), QStringLiteral("Ilse"), std::nullopt}};
    in.selectedKey = QStringLiteral("ilse");
    in.personName = QStringLiteral("Ilse");
    in.phoneMemoryGB = 6;
    in.phoneModel = QStringLiteral("iPhone14,4");
    in.devices = {phone(QStringLiteral("A1B2"), QStringLiteral("iPhone 13 mini"), QStringLiteral("A15"), 5.5,
                        ModelSize::turbo)};
    in.folderName = QStringLiteral("Talvo");
    in.folderPath = QStringLiteral("/Users/ilse/Library/Mobile Documents/com~apple~CloudDocs/Talvo");
    in.folderReadable = QStringLiteral("iCloud Drive › Talvo");
    in.folderShared = true;
    in.syncDevices = {{QStringLiteral("A1B2"), QStringLiteral("Ilse (iPhone) · zuletzt abgeglichen heute 09:05"), false}};
    in.macMemoryGB = 15.99;
    in.size = ModelSize::turbo;
    in.reasonFor = [](ModelSize) -> std::optional<QString> { return std::nullopt; };
    in.sampleCount = 412;
    in.modelName = QStringLiteral("Ilse-V1");
    return in;
}

SimpleStartInputs newPerson()
{
    SimpleStartInputs in = baseInputs();
    in.people = {};
    in.devices = {};
    in.unknownDevices = {};
    in.phoneMemoryGB = std::nullopt;
    in.phoneModel = std::nullopt;
    in.syncDevices = {};
    in.waitingDeviceNames = {QStringLiteral("Bertold")};
    in.size = ModelSize::small;
    return in;
}

SimpleStartInputs withModel()
{
    SimpleStartInputs in = baseInputs();
    in.people = {{QStringLiteral("ilse"), QStringLiteral("Ilse"), std::nullopt},
                 {QStringLiteral("bertold"), QStringLiteral("Bertold"), std::nullopt}};
    in.currentModel = CurrentModel{QStringLiteral("Ilse-V3"), 1234, 95.5};
    in.freshSummary = QStringLiteral("42 neue Sätze und 310 neue Wörter");
    in.modelName = QStringLiteral("Ilse-V4");
    in.unknownDevices = {QStringLiteral("C3D4")};
    in.problems = {QStringLiteral("Festplatte: Nur noch 8 GB frei – für das Training werden mindestens 20 GB "
                                  "gebraucht.")};
    in.note = QStringLiteral("Seit dem letzten Training sind neue Aufnahmen da.");
    return in;
}

SimpleStartInputs twoPhones()
{
    SimpleStartInputs in = baseInputs();
    in.phoneMemoryGB = 4;
    in.phoneModel = QStringLiteral("iPhone12,8");
    in.devices = {phone(QStringLiteral("A1B2"), QStringLiteral("iPhone 13 mini"), QStringLiteral("A15"), 4, ModelSize::small),
                  phone(QStringLiteral("E5F6"), QStringLiteral("iPad (9. Generation)"), QStringLiteral("A13"), 3,
                        ModelSize::base)};
    in.syncDevices.append({QStringLiteral("E5F6"), QStringLiteral("Ilse (iPad) · zuletzt abgeglichen gestern 21:40"), true});
    in.plan = {ModelSize::base, ModelSize::small};
    in.runBoth = true;
    in.size = ModelSize::small;
    in.folderShared = false;
    in.macMemoryGB = 8;
    in.reasonFor = [](ModelSize size) -> std::optional<QString> {
        if (size == ModelSize::turbo)
            return QStringLiteral("Braucht mindestens 16 GB Arbeitsspeicher, dieser Mac hat 8 GB.");
        return std::nullopt;
    };
    in.currentModel = CurrentModel{QStringLiteral("Ilse-V3"), 1234, std::nullopt};
    in.modelName = QStringLiteral("Ilse-V4");
    return in;
}

ScreenPage startPage(SimpleStartInputs inputs)
{
    const QString title = inputs.plan.size() >= 2 && inputs.runBoth ? QStringLiteral("Beide Modelle trainieren")
                                                                     : QStringLiteral("Training starten");
    auto *view = new SimpleStartView(std::move(inputs));
    auto *footer = new SimpleStartFooter(title, true, true, [] {}, [] {});
    return {withFooter(windowPage(nullptr, {view}), footer), {}};
}

} // namespace

void addSimpleScreens(ScreenRegistry &registry)
{
    registry.add({QStringLiteral("simple-people-one"), [](ScreenFixture &) { return pickerPage(1); }});
    registry.add({QStringLiteral("simple-people-two"), [](ScreenFixture &) { return pickerPage(2); }});
    registry.add({QStringLiteral("simple-people-many"), [](ScreenFixture &) { return pickerPage(5); }});
    registry.add({QStringLiteral("simple-start-new-person"), [](ScreenFixture &) { return startPage(newPerson()); }});
    registry.add({QStringLiteral("simple-start-model"), [](ScreenFixture &) { return startPage(withModel()); }});
    registry.add({QStringLiteral("simple-start-two-phones"), [](ScreenFixture &) { return startPage(twoPhones()); }});
    registry.add({QStringLiteral("simple-start-footer-disabled"), [](ScreenFixture &) {
                      SimpleStartInputs in = twoPhones();
                      in.runBoth = false;
                      auto *view = new SimpleStartView(in);
                      auto *footer = new SimpleStartFooter(QStringLiteral("Training starten"), false, true,
                                                           [] {}, [] {});
                      return ScreenPage{withFooter(windowPage(nullptr, {view}), footer), {}};
                  }});
}

} // namespace Screenshots
