#include "StageTestSupport.h"

#include "pipeline/StageCommands.h"

#include <QDir>
#include <QFile>

using namespace Halvora;

namespace HalvoraTest {
namespace {

// Logged once for a turbo run, which is converted with 6 bits, and never for base.
const QString kQuantizing = QStringLiteral(
    "Das Modell wird auf 6 Bit verkleinert, damit es auch auf Geräten mit 4 GB Arbeitsspeicher läuft. Das dauert etwa eine Viertelstunde.");
const QString kRepeat = QStringLiteral("Das Umwandeln ist fehlgeschlagen (siehe oben). Ich versuche es noch einmal …");
const QString kFailed = QStringLiteral("Umwandeln fürs iPhone fehlgeschlagen – siehe Log.");
const QStringList kBundles{QStringLiteral("AudioEncoder.mlmodelc"), QStringLiteral("MelSpectrogram.mlmodelc"),
                           QStringLiteral("TextDecoder.mlmodelc")};

// Each case converts again the model trained once at the start.
class ConversionStageTest : public StageTest {
protected:
    // Each test gets a freshly trained model before it converts again.
    void SetUp() override
    {
        runSize(ModelSize::base);
        ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    }
    // Converts the trained model again; the calls and the log start afresh.
    void convertAgain(ModelSize size)
    {
        // Cleared so that the recorded calls hold only this conversion's attempts.
        QFile::remove(m_calls);
        runSize(size, QStringLiteral("Ilse-V1"), RunKind::convertOnly);
    }
    QStringList coreml() const { return QDir(work(QStringLiteral("coreml"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    // This run's lines: after the repeat header of the convert-only run.
    QStringList runLines() const
    {
        const QStringList lines = logLines();
        return lines.mid(lines.lastIndexOf(QStringLiteral("— Umwandlung wird wiederholt (das Training ist schon fertig) —")));
    }
};

TEST_F(ConversionStageTest, EveryOutcomeOfTheTwoAttempts)
{
    // The missing bundles as the messages name them: joined with a comma and a space, in the order
    // the fault lists them.
    const QString missingTwo = QStringLiteral("TextDecoder.mlmodelc, MelSpectrogram.mlmodelc");
    // A fault ending in @once hits only the first attempt, so those cases end without error after
    // two attempts. Without it, both attempts fail and the run ends with the case's error.
    const struct Case {
        const char *name;
        ModelSize size;
        QByteArray faults;
        std::optional<QString> error;
        int attempts;
        std::optional<QString> retryLine;
    } cases[] = {
        {"base converts at once", ModelSize::base, "", std::nullopt, 1, std::nullopt},
        {"turbo is quantised", ModelSize::turbo, "", std::nullopt, 1, std::nullopt},
        {"a failed first attempt is repeated", ModelSize::base, "generate_model=exit@once", std::nullopt, 2, kRepeat},
        {"two failed attempts", ModelSize::turbo, "convert_quantized=exit", kFailed, 2, kRepeat},
        {"bundles missing once", ModelSize::turbo, "convert_quantized=missing:TextDecoder.mlmodelc,MelSpectrogram.mlmodelc@once",
         std::nullopt, 2, QStringLiteral("Beim Umwandeln fehlt: ") + missingTwo + QStringLiteral(". Ich wandle noch einmal um …")},
        {"bundles missing twice", ModelSize::base, "generate_model=missing:TextDecoder.mlmodelc,MelSpectrogram.mlmodelc",
         QStringLiteral("Umwandeln fürs iPhone unvollständig – es fehlt: ") + missingTwo
             + QStringLiteral(". Bitte das Training noch einmal starten."),
         2, QStringLiteral("Beim Umwandeln fehlt: ") + missingTwo + QStringLiteral(". Ich wandle noch einmal um …")},
        {"no quantised folder at all", ModelSize::turbo, "convert_quantized=no-bundle", kFailed, 2, kRepeat},
        {"no model folder once", ModelSize::base, "generate_model=no-bundle@once", std::nullopt, 2, kRepeat},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        faults(c.faults);
        // Whatever an earlier conversion left is gone before the first attempt.
        writeFile(work(QStringLiteral("coreml/veraltet/AudioEncoder.mlmodelc/x")), "alt");
        convertAgain(c.size);

        EXPECT_EQ(m_runner->errorMessage(), c.error) << m_runner->log().toStdString();
        const QList<QStringList> attempts = callsBy(QStringLiteral("conversion"));
        ASSERT_EQ(attempts.size(), c.attempts);
        const bool quantised = c.size == ModelSize::turbo;
        for (const QStringList &arguments : attempts)
            EXPECT_EQ(arguments, StageCommands::conversion(quantised ? std::optional<int>(6) : std::nullopt,
                                                           m_scripts + QStringLiteral("/convert_quantized.py")));
        const QStringList lines = runLines();
        EXPECT_EQ(lines.count(kQuantizing), quantised ? 1 : 0);
        // Each repeat is announced by exactly one line, either the general repeat line or the
        // missing-bundles line. Their sum is therefore attempts minus one: 0 for one attempt, 1
        // for two.
        EXPECT_EQ(lines.count(kRepeat) + lines.filter(QStringLiteral("Beim Umwandeln fehlt: ")).size(), c.attempts - 1);
        if (c.retryLine) {
            EXPECT_EQ(lines.count(*c.retryLine), 1);
        }
        EXPECT_FALSE(coreml().contains(QStringLiteral("veraltet")));
        // Another conversion is offered exactly when this one ended in an error.
        EXPECT_EQ(m_runner->canConvertAgain(), c.error.has_value());
        if (c.error) {
            EXPECT_EQ(m_runner->failedStageName(), QStringLiteral("Modell wird fürs iPhone aufbereitet"));
            // After a failed conversion the practice-sentence stage never starts.
            EXPECT_FALSE(runLines().contains(QStringLiteral("— Übungssätze für schwierige Wörter —")));
            continue;
        }
        EXPECT_TRUE(runLines().contains(QStringLiteral("— Übungssätze für schwierige Wörter —")));
        // What the phone gets: the quantised folder alone, or the plain one.
        const QStringList left = coreml();
        ASSERT_EQ(left.size(), 1);
        // The quantised folder's name starts with model_ and ends in MB; the size between them
        // isn't pinned down.
        if (quantised)
            EXPECT_TRUE(left[0].startsWith(QStringLiteral("model_")) && left[0].endsWith(QStringLiteral("MB"))) << left[0].toStdString();
        else
            EXPECT_EQ(left[0], QStringLiteral("model"));
        // Listed by name, so the bundles are compared in alphabetical order against kBundles.
        QStringList bundles = QDir(work(QStringLiteral("coreml/") + left[0])).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        EXPECT_EQ(bundles, kBundles);
    }
}

TEST_F(ConversionStageTest, AMissingQuantisingScriptEndsTheRunWithItsOwnMessage)
{
    // Only the quantising script is taken away; the model was already trained in SetUp.
    QFile::remove(m_scripts + QStringLiteral("/convert_quantized.py"));
    convertAgain(ModelSize::turbo);

    EXPECT_EQ(m_runner->errorMessage(), QStringLiteral("Das eingebaute Umwandlungs-Skript fehlt im Programm – bitte neu installieren."));
    // The run stops before any conversion attempt, yet the trained model still allows another try.
    EXPECT_TRUE(callsBy(QStringLiteral("conversion")).isEmpty());
    EXPECT_TRUE(m_runner->canConvertAgain());
    // Only while the trained model is still there.
    QFile::remove(work(QStringLiteral("model/model.safetensors")));
    EXPECT_FALSE(m_runner->canConvertAgain());
}

TEST_F(ConversionStageTest, AScriptsFolderInTheWorkFolderIsNeverImportedInPlaceOfTheGenerator)
{
    // A scripts package with its own generate_model in the work folder. The conversion must not
    // pick it up: its marker line never reaches the log, and the usual model folder is still made.
    writeFile(work(QStringLiteral("scripts/__init__.py")), "");
    writeFile(work(QStringLiteral("scripts/generate_model.py")), "def cli():\n    print('falsches Modul')\n    return 9\n");
    convertAgain(ModelSize::base);

    EXPECT_EQ(m_runner->errorMessage(), std::nullopt);
    EXPECT_FALSE(m_runner->log().contains(QStringLiteral("falsches Modul")));
    EXPECT_EQ(coreml(), QStringList{QStringLiteral("model")});
}

} // namespace
} // namespace HalvoraTest
