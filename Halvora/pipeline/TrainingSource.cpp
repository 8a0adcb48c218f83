/*
 * Builds the two kinds of training source and flattens either into the list of files a run reads.
 */
#include "TrainingSource.h"

namespace Halvora {

TrainingSource TrainingSource::file(const QString &exportFile)
{
    TrainingSource source;
    source.kind = Kind::file;
    source.exportFile = exportFile;
    return source;
}

TrainingSource TrainingSource::collection(const QString &key, const QStringList &packages)
{
    TrainingSource source;
    source.kind = Kind::collection;
    source.key = key;
    source.packages = packages;
    return source;
}

QStringList TrainingSource::files() const
{
    // A file source gives a one-element list. A collection gives its packages unchanged, so an
    // empty collection yields an empty list.
    return kind == Kind::file ? QStringList{exportFile} : packages;
}

} // namespace Halvora
