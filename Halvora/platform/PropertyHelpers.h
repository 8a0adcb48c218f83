#pragma once

#include <utility>

namespace Halvora {

// The setter of an observed field: assigns `value` and emits `changed` of `object` only
// when the value differs. True when it did.
template<typename Object, typename T, typename U>
bool assignIfChanged(T &field, U &&value, Object *object, void (Object::*changed)())
{
    if (field == value)
        return false;
    field = std::forward<U>(value);
    emit(object->*changed)();
    return true;
}

} // namespace Halvora
