#pragma once

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/platform/Json.hpp"

namespace corvel {

// A template file as read, before its base is applied.
struct TemplateFile {
    std::string shownName;  // "templates/Name.json"
    Json json;
};

// A template with its base templates applied: one object tree for the scene builder, and for
// each JSON path of that tree the file and path it was written at, so errors name the file
// the author has to open.
struct MergedTemplate {
    Json json;
    // Merged path -> "file: path"; empty for a template without a base, whose paths are its
    // own file's.
    std::map<std::string, std::string, std::less<>> sources;
    std::string ownFile;

    // The "file: path" an error at a merged path is reported at: the nearest recorded part
    // of the path, then the rest of it.
    std::string locate(std::string_view mergedPath) const;
};

// Applies "base": the base's tree is copied and the derived file overrides or adds by name.
// Components match by type (the n-th of a type matches the n-th of that type), children by
// name; records merge member by member, arrays and plain values are replaced. A missing
// base or a cycle of bases is an error line ("file: base: message") added to errors; the
// template is then used without that base. `name` is one of `templates`.
MergedTemplate mergeTemplate(const std::string& name,
                             const std::map<std::string, TemplateFile, std::less<>>& templates,
                             std::vector<std::string>& errors);
// A template whose file names no base: its tree as it is, without the work of merging.
bool hasNoBase(const TemplateFile& file);
MergedTemplate withoutBase(TemplateFile file);

}  // namespace corvel
