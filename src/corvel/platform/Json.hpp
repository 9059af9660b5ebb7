#pragma once

// The JSON type by name, for headers that only pass documents along: the parser lives in
// <nlohmann/json.hpp> and the record machinery in JsonRecord.hpp, both included by the
// sources that read or write.

#include <nlohmann/json_fwd.hpp>

namespace corvel {

using Json = nlohmann::ordered_json;

}  // namespace corvel
