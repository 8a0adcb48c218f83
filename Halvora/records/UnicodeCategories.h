#pragma once

namespace Halvora {

// Unicode general categories L* (letters) and M* (marks).
bool isLetterOrMark(char32_t codePoint);
// Unicode general categories N* (decimal digits, letter numbers like "Ⅻ", others like "½").
bool isNumber(char32_t codePoint);

} // namespace Halvora
