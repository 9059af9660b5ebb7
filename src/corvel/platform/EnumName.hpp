#pragma once

#include <boost/describe/enum_to_string.hpp>
#include <string>
#include <string_view>

namespace corvel {

// An enumeration whose members a game extends past the declared ones specializes this, right
// after declaring the enumeration, with
//   static std::optional<E> find(std::string_view name);   // a member named by content
//   static std::optional<E> fromNumber(std::int64_t number);
//   static std::string_view name(E value);                 // empty when it names none
//   static E unknown(std::string_view name);               // held after naming no member
//   static std::string unknownMessage(std::string_view name);
// Content reads and writes such an enumeration through it instead of its described members.
template <class E>
struct OpenEnumeration {};

template <class E>
concept OpenEnum = requires(std::string_view name) {
    OpenEnumeration<E>::find(name);
};

// The name of a described enumeration's member, or the value's number when it names none
// (content and stored data may hold any number).
template <class E>
std::string memberName(E value) {
    const char* name = boost::describe::enum_to_string(value, nullptr);
    return name ? name : std::to_string(static_cast<long long>(value));
}

}  // namespace corvel
