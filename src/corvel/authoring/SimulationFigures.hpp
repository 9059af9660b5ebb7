#pragma once

#include <string>

#include "corvel/authoring/Simulation.hpp"
#include "corvel/platform/Json.hpp"

namespace corvel {

// The figures of a balance run, the one source of the terminal summary, the report and
// --json: endings by value and limit, reign lengths, draws per card, what was never reached,
// each answer's mean effect on each value and the follow-up chains by how often they ended the
// reign. Nothing in it depends on the number of jobs or on timing.
nlohmann::ordered_json simulationFigures(const SimulationTally& tally,
                                         const SimulationOptions& options,
                                         const std::string& gameName);

// A limit as authors write it: 8.5, 100.
std::string limitText(double limit);

// The figures as the terminal shows them.
std::string simulationSummary(const nlohmann::ordered_json& figures);

}  // namespace corvel
