/*
 * Supplies the domain name that the app's own, nonzero PipelineError codes belong to.
 */
#include "PipelineError.h"

namespace Halvora {

QString PipelineError::domain()
{
    return QStringLiteral("Talvo");
}

} // namespace Halvora
