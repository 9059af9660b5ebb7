#pragma once

#include <string>

#include "corvel/platform/Json.hpp"

namespace corvel {

// The figures of a balance run as one self-contained HTML page: tables, and plots drawn as
// inline SVG, with no script and nothing fetched from elsewhere.
std::string simulationReport(const nlohmann::ordered_json& figures);

}  // namespace corvel
