// A whole run with the app's real scripts and the system's PyTorch: a tiny model in the data
// folder's hub cache learns espeak-ng recordings sent by a phone, and the trained model is
// placed back in the person's folder. Only the conversion for the phone is the stand-in
// (it needs a model compiler Linux lacks).
#include "StageTestSupport.h"

#include "SharedFolderFixture.h"

#include "catalog/ModelSize.h"
#include "records/ModelFolders.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

using namespace Halvora;

namespace HalvoraTest {
namespace {

// One fixed interpreter serves both to check for PyTorch and to run the helper script.
const QString systemPython = QStringLiteral("/usr/bin/python3");

// True only if the interpreter exits normally with code 0 within 60 seconds. If the interpreter
// cannot be started, waitForFinished returns false, so that also reads as "no PyTorch".
bool systemHasTorch()
{
    QProcess probe;
    probe.start(systemPython, {QStringLiteral("-c"), QStringLiteral("import torch")});
    return probe.waitForFinished(60000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

// Throws instead of returning empty bytes, so an unreadable file fails the test instead of being
// compared as empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

// The digest is hex-encoded so it can be compared with the digest string in the placed model's
// metadata.
QByteArray sha256Hex(const QString &path)
{
    return QCryptographicHash::hash(readAll(path), QCryptographicHash::Sha256).toHex();
}

class RealTrainingTest : public StageTest {
protected:
    // GTEST_SKIP in SetUp skips the whole test body when PyTorch is missing. Otherwise SetUp
    // builds a shared folder with one phone's device file and one complete package holding the
    // prepared recordings. It maps that phone's code to the folder and rebuilds the runner on top
    // of these settings.
    void SetUp() override
    {
        if (!systemHasTorch())
            GTEST_SKIP() << "PyTorch is not installed (python3-torch)";
        // Must come first: it fills m_recordings, which the package content below copies.
        m_baseSnapshot = prepare();
        m_shared = path(QStringLiteral("Talvo"));
        SharedFolderFixture folder(m_shared);
        const Phone ilse{QStringLiteral("Ilse"), QStringLiteral("AB12")};
        folder.addDeviceFile(ilse);
        PackageContent content;
        content.deviceID = ilse.code;
        content.complete = true;
        content.recordings = m_recordings;
        const QString package = folder.addPackage(ilse, QDateTime(QDate(2026, 3, 1), QTime(10, 15), Qt::UTC), content);
        m_settings->setDeviceFolders({{ilse.code, m_shared}});

        // The tiny random model only learns at a rate far above a real model's, in more
        // steps than the few its handful of recordings would give.
        const QString python = path(QStringLiteral("bin/python-real"));
        // A wrapper around the system interpreter. It caps threads at two and keeps the hub
        // offline, so only the prepared cache is used. For the training script it appends batch
        // size, learning rate and epochs after the script's own arguments; every other script runs
        // unchanged.
        writeFile(python, "#!/bin/sh\n"
                          "export OMP_NUM_THREADS=2 HF_HUB_OFFLINE=1\n"
                          "case \"$1\" in\n"
                          "  */train_whisper.py) exec /usr/bin/python3 \"$@\" --batch-size 3 --learning-rate 3e-3 --epochs 40;;\n"
                          "esac\n"
                          "exec /usr/bin/python3 \"$@\"\n");
        // Owner-only permissions that include execute, which the runner needs to start the wrapper
        // directly.
        QFile::setPermissions(python, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_hooks.trainingPython = [python] { return found(python); };

        // The old runner is dropped first because it was built on the folder manager that is
        // replaced next. The new runner then sees the device folders set above.
        m_runner.reset();
        m_folders = std::make_unique<SharedFolderManager>(*m_settings);
        m_runner = std::make_unique<PipelineRunner>(*m_folders, m_network);
        m_runner->setClock([this] { return m_now; });
        m_runner->setRunHooks(m_hooks);
        // A collection of one package, named after the phone.
        m_source = TrainingSource::collection(QStringLiteral("Ilse"), {package});
    }

    // The tiny model under the base size's name in the hub cache, and its recordings;
    // returns the model's snapshot folder.
    QString prepare()
    {
        // The helper puts the tiny model into the data folder's hub cache under the base size's
        // identifier. It then prints a JSON array of recordings, each with text, category and
        // path.
        const QString hubCache = m_data + QStringLiteral("/huggingface/hub");
        const QString output = runHelper({QStringLiteral("prepare"), hubCache, huggingFaceID(ModelSize::base),
                                          path(QStringLiteral("recordings"))});
        // The same JSON is saved to a file, because the error-rate helper reads the recordings
        // from it later.
        m_recordingsFile = path(QStringLiteral("recordings.json"));
        writeFile(m_recordingsFile, output.toUtf8());
        for (const QJsonValue &value : QJsonDocument::fromJson(output.toUtf8()).array()) {
            const QJsonObject recording = value.toObject();
            m_recordings.append({recording[QStringLiteral("text")].toString(), recording[QStringLiteral("category")].toString(),
                                 readAll(recording[QStringLiteral("path")].toString())});
        }
        // An empty array would leave the package without recordings, and the run would learn
        // nothing.
        if (m_recordings.isEmpty())
            throw std::runtime_error("no recordings were made");
        // The first folder listed under snapshots is taken as the model. If there is none,
        // value(0) is empty and the snapshots folder itself is returned.
        const QDir snapshots(hubCache + QStringLiteral("/models--openai--whisper-base/snapshots"));
        return snapshots.filePath(snapshots.entryList(QDir::Dirs | QDir::NoDotAndDotDot).value(0));
    }

    // The helper prints one number. Output that does not parse as a number throws, instead of
    // reading as a rate of zero.
    double errorRate(const QString &model)
    {
        bool ok = false;
        const double rate = runHelper({QStringLiteral("wer"), model, m_recordingsFile}).trimmed().toDouble(&ok);
        if (!ok)
            throw std::runtime_error("no error rate for " + model.toStdString());
        return rate;
    }

    // PYTHONPATH points at the app's scripts so the helper can use them. A run that takes over
    // five minutes, crashes or exits non-zero throws, with the helper's error output in the
    // message.
    QString runHelper(const QStringList &arguments)
    {
        QProcess helper;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PYTHONPATH"), m_scripts);
        environment.insert(QStringLiteral("OMP_NUM_THREADS"), QStringLiteral("2"));
        helper.setProcessEnvironment(environment);
        helper.start(systemPython, QStringList{QStringLiteral(PIPELINE_TEST_DATA "/real_training.py")} + arguments);
        if (!helper.waitForFinished(300000) || helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0)
            throw std::runtime_error("real_training.py " + arguments.first().toStdString() + " failed: "
                                     + helper.readAllStandardError().toStdString());
        return QString::fromUtf8(helper.readAllStandardOutput());
    }

    // The base model's snapshot folder, used for the before-training digest and error rate.
    QString m_baseSnapshot;
    QString m_shared;
    QString m_recordingsFile;
    // Read once in prepare, and sent in the package the run trains on.
    QList<Recording> m_recordings;
};

// The placed folder is the shared folder's model folder for the collection name, plus the first
// version of that name.
TEST_F(RealTrainingTest, ABaseRunLearnsTheRecordingsAndPlacesTheTrainedModel)
{
    runSize(ModelSize::base);

    ASSERT_EQ(m_runner->errorMessage(), std::nullopt) << m_runner->log().toStdString();
    const QString placed = m_shared + QStringLiteral("/WhisperModelle/Ilse/Ilse-V1");
    EXPECT_TRUE(ModelFolders::missingFiles(ModelFolders::requiredFiles(), placed).isEmpty());

    // The placed bundles were made from the trained weights, which are not the base model's.
    const QString trained = work(QStringLiteral("model"));
    // The model the run trained in its work folder.
    const QByteArray trainedDigest = sha256Hex(trained + QStringLiteral("/model.safetensors"));
    // Differing digests show that training changed the weights.
    EXPECT_NE(trainedDigest, sha256Hex(m_baseSnapshot + QStringLiteral("/model.safetensors")));
    const QJsonArray metadata = QJsonDocument::fromJson(readAll(placed + QStringLiteral("/AudioEncoder.mlmodelc/metadata.json"))).array();
    // The first metadata entry of the placed encoder records the digest of the weights it was
    // built from, and that digest must be the trained model's.
    EXPECT_EQ(metadata[0][QStringLiteral("userDefinedMetadata")][QStringLiteral("source_weights_sha256")].toString().toLatin1(),
              trainedDigest);

    const double before = errorRate(m_baseSnapshot);
    const double after = errorRate(trained);
    // The error rate must drop by more than 20 points: from 60 percent, the trained model must
    // score below 40.
    EXPECT_LT(after, before - 20.0) << "before " << before << " %, after " << after << " %";
    ASSERT_TRUE(m_runner->lastRunSummary().has_value());
    // The run summary must count at least one recording taken into training.
    EXPECT_GT(m_runner->lastRunSummary()->recordings, 0);
}

} // namespace
} // namespace HalvoraTest
