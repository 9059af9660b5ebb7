#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "corvel/platform/Json.hpp"

namespace corvel {

// One finding of an authoring check: where the author has to look (the file of the game
// folder and the JSON path in it), what is wrong, and how to fix it. Errors are content that
// can not work as written; warnings are content that works but most likely not as meant.
struct Finding {
    enum class Severity { error, warning };

    Severity severity = Severity::warning;
    std::string check;  // the check's name, stable for tools ("never-drawn", ...)
    std::string file;   // "templates/Card.json"
    std::string path;   // "components[1].conditions[0]"; empty for the whole file
    std::string message;
    std::string hint;

    bool operator==(const Finding&) const = default;
};

// "scenes/Main.json: objects[0]" or "templates/A.json (base templates/Card.json): path", as
// the content loader writes places, split into the file an editor opens and the path.
// A place inherited from a base template is in the base's file.
Finding findingAt(Finding::Severity severity, std::string check, std::string_view place,
                  std::string message, std::string hint);

// "warning: file: path: message; fix: hint", one line.
std::string findingLine(const Finding& finding);
nlohmann::ordered_json findingJson(const Finding& finding);

// In file and path order, each finding once: checks that run per scene see shared templates
// and assets in every scene.
void sortFindings(std::vector<Finding>& findings);

}  // namespace corvel
