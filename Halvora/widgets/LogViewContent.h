#pragma once

#include <QStringView>

namespace Halvora {

// How a pane showing `shown` gets to `text`:
//   unchanged: the same text; nothing to do, the scroll position stays;
//   append:    `shown` is the start of `text`; only what follows is added;
//   replace:   anything else; the whole text is set anew.
enum class LogChange { unchanged, append, replace };
LogChange logChange(QStringView shown, QStringView text);

} // namespace Halvora
