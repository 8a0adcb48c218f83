#pragma once

#include <QLatin1String>

// The folders the phone app keeps inside a Mac-Ordner.
namespace Halvora::SharedFolderNames {

inline constexpr QLatin1String modelTraining{"ModellTraining"};
inline constexpr QLatin1String phoneExchange{"TelefonAustausch"};
inline constexpr QLatin1String models{"WhisperModelle"};

} // namespace Halvora::SharedFolderNames
