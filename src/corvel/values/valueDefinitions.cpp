#include "corvel/values/valueDefinitions.hpp"

#include <boost/describe/enum_to_string.hpp>

namespace corvel {

std::string_view valueName(valueDefinitions::values value) {
    return boost::describe::enum_to_string(value, "");
}

}  // namespace corvel
