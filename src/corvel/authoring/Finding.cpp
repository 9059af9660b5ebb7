/*
 * Splits a content place into the file and path a finding carries, writes findings as a line or as
 * JSON, and sorts a list of them while dropping repeats.
 */
#include "corvel/authoring/Finding.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <tuple>

namespace corvel {

Finding findingAt(Finding::Severity severity, std::string check, std::string_view place,
                  std::string message, std::string hint) {
    Finding f{severity, std::move(check), {}, {}, std::move(message), std::move(hint)};
    // Without a ": " the search gives npos, so the whole place becomes the file and the path stays
    // empty.
    const std::size_t colon = place.find(": ");
    std::string_view file = place.substr(0, colon);
    if (colon != std::string_view::npos) f.path = place.substr(colon + 2);
    constexpr std::string_view base = " (base ";
    if (const std::size_t at = file.find(base); at != std::string_view::npos) {
        // Leaves only the base file: "templates/A.json (base templates/Card.json)" becomes
        // "templates/Card.json".
        file.remove_prefix(at + base.size());
        if (file.ends_with(')')) file.remove_suffix(1);
    }
    f.file = file;
    return f;
}

std::string findingLine(const Finding& finding) {
    std::string line = finding.severity == Finding::Severity::error ? "error: " : "warning: ";
    line += finding.file;
    if (!finding.path.empty()) line += ": " + finding.path;
    line += ": " + finding.message;
    if (!finding.hint.empty()) line += "; fix: " + finding.hint;
    return line;
}

nlohmann::ordered_json findingJson(const Finding& finding) {
    return {{"severity", finding.severity == Finding::Severity::error ? "error" : "warning"},
            {"check", finding.check},
            {"file", finding.file},
            {"path", finding.path},
            {"message", finding.message},
            {"hint", finding.hint}};
}

void sortFindings(std::vector<Finding>& findings) {
    const auto key = [](const Finding& f) {
        return std::tie(f.file, f.path, f.check, f.message, f.severity, f.hint);
    };
    std::sort(findings.begin(), findings.end(),
              [&](const Finding& a, const Finding& b) { return key(a) < key(b); });
    // std::unique drops only neighbours. The sort key covers every field that operator== compares,
    // so equal findings stand side by side by now; a new field has to join the key too.
    findings.erase(std::unique(findings.begin(), findings.end()), findings.end());
}

}  // namespace corvel
