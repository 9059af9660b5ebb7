#pragma once

#include <boost/describe/enum_to_string.hpp>
#include <string>

namespace corvel {

// The name of a described enumeration's member, or the value's number when it names none
// (content and stored data may hold any number).
template <class E>
std::string memberName(E value) {
    const char* name = boost::describe::enum_to_string(value, nullptr);
    return name ? name : std::to_string(static_cast<long long>(value));
}

}  // namespace corvel
