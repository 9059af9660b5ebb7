#pragma once

// Finds a hook among the fields of a record by its address, for messages that must name it.

#include <optional>
#include <string>

#include "corvel/platform/JsonRecord.hpp"

namespace corvel {

namespace json_detail {

// "name" + ".rest" or "name[2].rest": how the content file spells the path.
inline std::string joinPath(std::string head, const std::string& rest) {
    if (!rest.empty() && rest.front() != '[') head += '.';
    return head + rest;
}

}  // namespace json_detail

// The field path of the hook at `hook` inside value ("events.OnIncrease",
// "ItemEvents[2].OnEvent"); "" when value is that hook; none when it is not among its fields.
template <class T>
std::optional<std::string> hookPath(const T& value, const void* hook) {
    using namespace json_detail;
    if constexpr (IsHook<T>::value) {
        if (static_cast<const void*>(&value) == hook) return std::string();
    } else if constexpr (IsVector<T>::value) {
        for (std::size_t i = 0; i < value.size(); ++i)
            if (auto rest = hookPath(value[i], hook))
                return joinPath("[" + std::to_string(i) + "]", *rest);
    } else if constexpr (isRecord<T>) {
        std::optional<std::string> found;
        boost::mp11::mp_for_each<Members<T>>([&](auto D) {
            if (found) return;
            if (auto rest = hookPath(value.*D.pointer, hook)) found = joinPath(D.name, *rest);
        });
        return found;
    }
    return std::nullopt;
}

}  // namespace corvel
