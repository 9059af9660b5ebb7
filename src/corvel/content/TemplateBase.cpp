/*
 * Flattens a template and the chain of bases it names into one JSON tree, while remembering the
 * file and path each part came from. BaseResolver reads each file into a Sourced tree, resolves
 * the base first and lays the derived tree over it; mergeTemplate then turns the result into plain
 * JSON and a table from merged paths to places. MergedTemplate::locate searches that table to word
 * the place of an error. A template without a base skips the merge and leaves the table empty,
 * which locate takes as the sign that paths are the file's own.
 */
#include "corvel/content/TemplateBase.hpp"

#include <algorithm>
#include <utility>

namespace corvel {

namespace {

// An empty path stands for the root of the file.
struct Place {
    std::string file;
    std::string path;
};

// Declared ahead because the two types contain each other: Sourced keeps a vector of Member, and a
// Member holds a Sourced by value.
struct Member;

// A JSON value with the place each of its parts was written at.
struct Sourced {
    Json scalar;  // plain values; objects and arrays keep their parts below
    // At most one of the two flags is set, and with neither the value is the scalar. They also
    // tell an empty object from an empty array, which the empty lists could not.
    bool isObject = false;
    bool isArray = false;
    Place place;
    std::vector<Member> members;  // in their written order
    std::vector<Sourced> items;
};

struct Member {
    std::string key;
    Sourced value;
};

// The root adds no leading dot, so paths read "children", then "children[0]", then
// "children[0].name". locate cuts paths at these same separators, so the two must change together.
std::string memberPath(const std::string& path, std::string_view member) {
    return path.empty() ? std::string(member) : path + "." + std::string(member);
}

std::string indexPath(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

Sourced fromFile(const Json& json, const std::string& file, const std::string& path) {
    Sourced s;
    s.place = {file, path};
    if (json.is_object()) {
        s.isObject = true;
        for (auto it = json.begin(); it != json.end(); ++it)
            s.members.push_back({it.key(), fromFile(*it, file, memberPath(path, it.key()))});
    } else if (json.is_array()) {
        s.isArray = true;
        for (std::size_t i = 0; i < json.size(); ++i)
            s.items.push_back(fromFile(json[i], file, indexPath(path, i)));
    } else {
        s.scalar = json;
    }
    return s;
}

Json toJson(const Sourced& s) {
    if (s.isObject) {
        // Starting from an explicit object, and below from an explicit array, keeps empty ones
        // from turning into null.
        Json out = Json::object();
        for (const auto& [key, value] : s.members) out[key] = toJson(value);
        return out;
    }
    if (s.isArray) {
        Json out = Json::array();
        for (const Sourced& item : s.items) out.push_back(toJson(item));
        return out;
    }
    return s.scalar;
}

// Same path text as the scene builder's error lines.
void recordPlaces(const Sourced& s, const std::string& path,
                  std::map<std::string, Place, std::less<>>& out) {
    // The key is the path in the merged tree, the value the place in the source file, and the two
    // can differ: if the base has two children and the derived file adds one as its children[0],
    // that one is recorded under "children[2]".
    out[path] = s.place;
    for (const auto& [key, value] : s.members) recordPlaces(value, memberPath(path, key), out);
    for (std::size_t i = 0; i < s.items.size(); ++i)
        recordPlaces(s.items[i], indexPath(path, i), out);
}

// The pointer leads into the member vector and is good only until a member is added or removed.
Sourced* findMember(Sourced& object, std::string_view key) {
    for (auto& [name, value] : object.members)
        if (name == key) return &value;
    return nullptr;
}

// A member that is there but holds no string counts as absent, so a list entry with a number as
// its name matches nothing.
const std::string* textMember(const Sourced& object, std::string_view key) {
    for (const auto& [name, value] : object.members)
        if (name == key && value.scalar.is_string())
            return &value.scalar.get_ref<const std::string&>();
    return nullptr;
}

// Records merge member by member; anything else is replaced.
void mergeValue(Sourced& into, const Sourced& over) {
    if (!into.isObject || !over.isObject) {
        into = over;
        return;
    }
    // The record now points at the overriding file, while members that are not overridden keep the
    // place they had in the base.
    into.place = over.place;
    for (const auto& [key, value] : over.members) {
        if (Sourced* existing = findMember(into, key))
            mergeValue(*existing, value);
        else
            into.members.push_back({key, value});
    }
}

// The n-th entry (from 0) whose `key` member is `id`.
Sourced* nthWith(std::vector<Sourced>& list, std::string_view key, const std::string& id, int n) {
    for (Sourced& entry : list) {
        const std::string* text = entry.isObject ? textMember(entry, key) : nullptr;
        // `n` goes down only on entries with the right id, as the test stops early on the others.
        // With n = 1 and the types A, B, A, the first A lowers it to 0, B leaves it, and the
        // second A is returned.
        if (text && *text == id && n-- == 0) return &entry;
    }
    return nullptr;
}

void mergeObjectEntry(Sourced& into, const Sourced& over);

// Entries match by their `key` member, in order among equal ones; the others are added.
void mergeList(Sourced& into, const Sourced& over, std::string_view key,
               void (*mergeEntry)(Sourced&, const Sourced&)) {
    into.place = over.place;
    std::map<std::string, int, std::less<>> seen;
    for (const Sourced& entry : over.items) {
        const std::string* id = entry.isObject ? textMember(entry, key) : nullptr;
        // The count is per id and starts at 0. If the base has two entries of a type and the
        // derived file three, the first two merge in order and the third asks for n = 2, finds
        // none and is appended. Entries without a text id are always appended.
        Sourced* match = id ? nthWith(into.items, key, *id, seen[*id]++) : nullptr;
        if (match)
            mergeEntry(*match, entry);
        else
            into.items.push_back(entry);
    }
}

// Differs from mergeValue only for arrays under "components" and "children", which merge entry by
// entry. Children come back here and so merge at any depth; components go to mergeValue, so an
// array inside a component is replaced whole.
void mergeObjectEntry(Sourced& into, const Sourced& over) {
    if (!into.isObject || !over.isObject) {
        into = over;
        return;
    }
    into.place = over.place;
    for (const auto& [key, value] : over.members) {
        Sourced* existing = findMember(into, key);
        if (!existing) {
            into.members.push_back({key, value});
        } else if (existing->isArray && value.isArray && key == "components") {
            mergeList(*existing, value, "type", mergeValue);
        } else if (existing->isArray && value.isArray && key == "children") {
            mergeList(*existing, value, "name", mergeObjectEntry);
        } else {
            mergeValue(*existing, value);
        }
    }
}

class BaseResolver {
public:
    BaseResolver(const std::map<std::string, TemplateFile, std::less<>>& templates,
                 std::vector<std::string>& errors)
        : templates_(templates), errors_(errors) {}

    // `name` must be a key of templates_, as the lookup is not tested; the recursive call below is
    // made only after its base has been found there.
    Sourced resolve(const std::string& name) {
        const TemplateFile& file = templates_.find(name)->second;
        Sourced own = fromFile(file.json, file.shownName, "");
        if (!own.isObject) return own;
        auto baseIt = std::find_if(own.members.begin(), own.members.end(),
                                   [](const Member& member) { return member.key == "base"; });
        if (baseIt == own.members.end()) return own;
        // Moved out before the erase destroys it. With the member gone, "base" does not show up in
        // the merged tree.
        const Sourced baseEntry = std::move(baseIt->value);
        own.members.erase(baseIt);
        const std::string where = file.shownName + ": base: ";
        if (!baseEntry.scalar.is_string()) {
            errors_.push_back(where + "a base is the name of a template");
            return own;
        }
        const std::string& base = baseEntry.scalar.get_ref<const std::string&>();
        if (templates_.find(base) == templates_.end()) {
            errors_.push_back(where + "no template named '" + base + "'");
            return own;
        }
        // Pushed before the search, so a template that names itself is found as a cycle too. Each
        // way out from here pops it again.
        chain_.push_back(name);
        if (std::find(chain_.begin(), chain_.end(), base) != chain_.end()) {
            std::string cycle;
            // Begins at the first occurrence of the base, leaving out templates that only lead
            // into the cycle. When A is based on B, B on C and C on B, the chain is A, B, C and
            // the text reads "B -> C -> B".
            for (auto it = std::find(chain_.begin(), chain_.end(), base); it != chain_.end(); ++it)
                cycle += *it + " -> ";
            errors_.push_back(where + "the bases come back to where they started: " + cycle + base);
            chain_.pop_back();
            return own;
        }
        Sourced merged = resolve(base);
        chain_.pop_back();
        // The base is already merged with its own bases here, so the file nearest to the requested
        // template wins.
        mergeObjectEntry(merged, own);
        return merged;
    }

private:
    const std::map<std::string, TemplateFile, std::less<>>& templates_;
    std::vector<std::string>& errors_;
    std::vector<std::string> chain_;
};

}  // namespace

std::string MergedTemplate::locate(std::string_view mergedPath) const {
    if (sources.empty())
        return mergedPath.empty() ? ownFile : ownFile + ": " + std::string(mergedPath);
    std::string_view known = mergedPath;
    for (;;) {
        auto it = sources.find(known);
        if (it != sources.end() || known.empty()) {
            std::string line = it != sources.end() ? it->second : std::string();
            std::string_view rest = mergedPath.substr(known.size());
            // A line without ": " names only a file, because the part found is a root. The rest
            // then needs the separator and no leading dot; otherwise it is appended as it stands:
            // "children[2].speed", with only "children[2]" recorded as "templates/A.json:
            // children[0]", gives "templates/A.json: children[0].speed".
            const bool bare = line.find(": ") == std::string::npos;
            if (bare && !rest.empty() && rest.front() == '.') rest.remove_prefix(1);
            if (!rest.empty()) line.append(bare ? ": " : "").append(rest);
            return line;
        }
        const auto cut = known.find_last_of(".[");
        // Each round drops the last member or index, so the loop ends at the empty path at the
        // latest.
        known = known.substr(0, cut == std::string_view::npos ? 0 : cut);
    }
}

MergedTemplate mergeTemplate(const std::string& name,
                             const std::map<std::string, TemplateFile, std::less<>>& templates,
                             std::vector<std::string>& errors) {
    const TemplateFile& own = templates.find(name)->second;
    if (hasNoBase(own)) return withoutBase(own);
    MergedTemplate out;
    const Sourced merged = BaseResolver(templates, errors).resolve(name);
    out.json = toJson(merged);
    const std::string& ownFile = own.shownName;
    out.ownFile = ownFile;
    std::map<std::string, Place, std::less<>> places;
    recordPlaces(merged, "", places);
    for (const auto& [path, place] : places) {
        std::string line = ownFile;
        // Inherited parts name both files, as in "templates/A.json (base templates/B.json):
        // children[0]", so the reader sees which template was being built and where the text
        // stands.
        if (place.file != ownFile) line += " (base " + place.file + ")";
        if (!place.path.empty()) line += ": " + place.path;
        out.sources.emplace(path, std::move(line));
    }
    return out;
}

// A "base" of the wrong type still counts as one, so that the resolver gets to report it.
bool hasNoBase(const TemplateFile& file) {
    return !file.json.is_object() || !file.json.contains("base");
}

MergedTemplate withoutBase(TemplateFile file) {
    MergedTemplate out;
    out.json = std::move(file.json);
    out.ownFile = std::move(file.shownName);
    return out;
}

}  // namespace corvel
