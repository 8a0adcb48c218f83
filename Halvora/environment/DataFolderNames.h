#pragma once

#include <QString>

// The names of the items inside the data folder, each written once.
namespace Halvora::DataFolderNames {

inline const QString trainingEnvironment = QStringLiteral("venv-training");
inline const QString conversionEnvironment = QStringLiteral("venv-coreml");
inline const QString huggingFace = QStringLiteral("huggingface");
inline const QString pipCache = QStringLiteral("pip-cache");
inline const QString pycache = QStringLiteral("pycache");
// The training runs, one folder per model.
inline const QString work = QStringLiteral("work");
// Per phone: what the phone's library held when last seen.
inline const QString library = QStringLiteral("library");
// The packages that arrive while no shared folder is chosen.
inline const QString inbox = QStringLiteral("Eingang");
// Backup copies of finished models, one folder per person.
inline const QString backups = QStringLiteral("Sicherung");

} // namespace Halvora::DataFolderNames
