#pragma once

#include "pipeline/PipelineRecords.h"
#include "pipeline/StageHost.h"

#include <QList>
#include <QString>

namespace Halvora {

// What the practice stage asks of its host beyond every stage's needs: the window's
// practice proposal.
class PracticeHost : public virtual StageHost {
public:
    // Shows where the practice sentences come from, with no recordings to make again yet
    // (the recording check names those).
    virtual void beginPracticeProposal(const QString &source) = 0;
    // Shows the proposed practice sentences for the user to review.
    virtual void showPracticeProposal(const QList<ReviewSentence> &sentences) = 0;

protected:
    ~PracticeHost() = default;
};

} // namespace Halvora
