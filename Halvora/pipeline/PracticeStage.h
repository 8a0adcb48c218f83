#pragma once

#include "pipeline/PipelineRecords.h"
#include "pipeline/PracticeHost.h"
#include "pipeline/RunContext.h"
#include "records/PracticeFile.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

namespace Halvora {

// The hard words, the recordings to make again, and practice sentences to propose.
QCoro::Task<StageEnd> practiceStage(PracticeHost &host, RunContext &run);

namespace PracticeStage {

QStringList hardWordList(const QList<HardWord> &words);
// The distinct texts of at least three words of the manifest's lines that are not test
// lines, in the order of their first line. Empty when the file can't be read.
QStringList readOwnTexts(const QString &manifestPath);
// One included proposal with a fresh id per practice sentence, in order.
QList<ReviewSentence> makeReviewSentences(const QList<PracticeSentence> &sentences);

} // namespace PracticeStage

} // namespace Halvora
