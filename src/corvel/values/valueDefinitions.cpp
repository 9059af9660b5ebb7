/*
 * Maps value type names to numbers and back. Built-in types take the lowest numbers, the current
 * world's declared types follow, and unknown names met in content come last, so that they too can
 * be named in messages. Names beyond the built-in ones live in one table per thread, which is
 * reset when the current world changes or a new list is declared. Lookups by name find built-in
 * and declared types only, and a failed lookup can be turned into a message with the closest known
 * names.
 */
#include "corvel/values/valueDefinitions.hpp"

#include <algorithm>
#include <boost/describe/enum_to_string.hpp>
#include <boost/mp11/algorithm.hpp>
#include <deque>

#include "corvel/platform/Assert.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

using V = valueDefinitions::values;

// Also the number of the first declared type. The built-in enumerators must run from 0 without
// gaps, because their values serve as indexes below this count.
constexpr std::int64_t kBuiltinCount =
    boost::mp11::mp_size<boost::describe::describe_enumerators<V>>::value;
// Longer names are no identifiers an author writes; the bound also keeps the edit distance
// of a typo cheap.
constexpr std::size_t kMaxNameLength = 64;
constexpr std::size_t kMaxSuggestions = 3;

struct ValueTypeTable {
    std::uint64_t world = 0;  // the world it was declared in; 0 for none
    // Declared names, then the unknown names content used; a deque, so the views valueName
    // hands out stay valid while names are added.
    std::deque<std::string> names;
    // How many entries at the front of names are declared; those behind them are unknown names.
    std::size_t declared = 0;
    std::vector<bool> used;  // by number, built-in and declared
};

thread_local ValueTypeTable currentTable;

std::uint64_t currentWorldId() {
    const World* world = World::currentOrNull();
    return world ? world->id() : 0;
}

// The table of the current world: one whose game declared nothing, like a world of a test
// that follows a game's on the thread, has the built-in types only.
ValueTypeTable& tableNow() {
    const std::uint64_t world = currentWorldId();
    // Replacing the table ends the life of the views valueName gave out for its names, so such a
    // view must not be kept across a change of world. Views of built-in names are unaffected.
    if (currentTable.world != world) currentTable = {world, {}, 0, {}};
    return currentTable;
}

std::int64_t numberOf(V value) {
    return static_cast<std::int64_t>(value);
}

std::int64_t knownCount() {
    return kBuiltinCount + static_cast<std::int64_t>(tableNow().declared);
}

// The built-in names by number: content names value types on every card, so a name is looked
// up by a search, not by a walk over the members.
const std::vector<std::string_view>& builtinNames() {
    static const std::vector<std::string_view> names = [] {
        std::vector<std::string_view> out(static_cast<std::size_t>(kBuiltinCount));
        // Each enumerator's own value picks its slot, so the order in which they are described
        // does not matter.
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<V>>(
            [&](auto D) { out[static_cast<std::size_t>(D.value)] = D.name; });
        return out;
    }();
    return names;
}

const std::vector<std::pair<std::string_view, V>>& builtinsByName() {
    static const std::vector<std::pair<std::string_view, V>> byName = [] {
        std::vector<std::pair<std::string_view, V>> out;
        const std::vector<std::string_view>& names = builtinNames();
        for (std::size_t n = 0; n < names.size(); ++n)
            out.emplace_back(names[n], static_cast<V>(n));
        // Pairs sort by name first, which is the order the binary search in findBuiltin relies on.
        std::sort(out.begin(), out.end());
        return out;
    }();
    return byName;
}

std::optional<V> findBuiltin(std::string_view name) {
    const auto& byName = builtinsByName();
    const auto it = std::lower_bound(byName.begin(), byName.end(), name,
                                     [](const std::pair<std::string_view, V>& entry,
                                        std::string_view n) { return entry.first < n; });
    // The search stops at the first name not less than the wanted one, which may be a different
    // name or the end, so both are ruled out before the entry is used.
    if (it != byName.end() && it->first == name) return it->second;
    return std::nullopt;
}

bool isBuiltinName(std::string_view name) {
    return findBuiltin(name).has_value();
}

bool isIdentifier(std::string_view name) {
    const auto letter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    const auto digit = [](char c) { return c >= '0' && c <= '9'; };
    return !name.empty() && letter(name.front()) &&
           std::all_of(name.begin(), name.end(), [&](char c) { return letter(c) || digit(c); });
}

// Optimal string alignment distance: a swap of neighbours is one edit, as typing slips are.
std::size_t editDistance(std::string_view a, std::string_view b) {
    // d[i][j] is the distance between the first i characters of a and the first j of b. The first
    // row and column compare with an empty text, which costs one edit per character.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // Without this case a swap would cost two replacements: 'helath' against 'health'
            // gives 1 here, not 2. The bounds on i and j come first because the test looks two
            // characters back.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// How far a suggestion may lie: one slip in a short name, up to three in a long one.
std::size_t suggestionReach(std::string_view name) {
    // The length of the name as written decides, not that of the candidate: 4 characters allow 1
    // edit, 8 allow 2 and 9 allow 3.
    return name.size() <= 4 ? 1 : name.size() <= 8 ? 2 : 3;
}

}  // namespace

// With 10 built-in types, number 12 is entry 2 of the table. Unknown names are found here as well;
// a negative number or one past the table gives an empty view.
std::string_view valueName(V value) {
    const std::int64_t n = numberOf(value);
    if (n >= 0 && n < kBuiltinCount) return builtinNames()[static_cast<std::size_t>(n)];
    const ValueTypeTable& table = tableNow();
    const std::int64_t index = n - kBuiltinCount;
    if (index >= 0 && index < static_cast<std::int64_t>(table.names.size()))
        return table.names[static_cast<std::size_t>(index)];
    return {};
}

void declareValueTypes(const std::vector<std::string>& names) {
    ValueTypeTable& table = tableNow();
    // A new declaration replaces the earlier one completely, including its unknown names and used
    // marks, so numbers handed out before for names in the table no longer hold.
    table = {table.world, {}, 0, {}};
    for (const std::string& name : names) {
        CORVEL_ASSERT(!valueTypeNameProblem(name, {table.names.begin(), table.names.end()}),
                      "declared value types are checked first");
        table.names.push_back(name);
    }
    // Must be set before the next line, as knownCount reads it to size the used marks.
    table.declared = names.size();
    table.used.assign(static_cast<std::size_t>(knownCount()), false);
}

std::optional<std::string> valueTypeNameProblem(std::string_view name,
                                                const std::vector<std::string>& declaredBefore) {
    const std::string quoted = "'" + std::string(name) + "'";
    if (name.size() > kMaxNameLength || !isIdentifier(name))
        return quoted +
               " is no value type name: letters, digits and '_', not starting with a "
               "digit, at most " +
               std::to_string(kMaxNameLength) + " characters";
    const auto known = [&](std::string_view n) {
        return isBuiltinName(n) ||
               std::find(declaredBefore.begin(), declaredBefore.end(), n) != declaredBefore.end();
    };
    // Tested ahead of the general check, which is also true for built-in names and would report
    // them as declared twice.
    if (isBuiltinName(name)) return quoted + " is a built-in value type";
    if (known(name)) return quoted + " is declared twice";
    // A value keeps its lowest and highest amounts under its key + "_min" and "_max".
    for (std::string_view suffix : {"_min", "_max"}) {
        // With 'gold' known, 'gold_max' loses its last four characters, matches and is refused;
        // 'speed_max' passes as long as 'speed' is not known.
        if (name.ends_with(suffix) && known(name.substr(0, name.size() - suffix.size())))
            return quoted + " is the key of the " + std::string(suffix.substr(1)) +
                   " record of the value type '" +
                   std::string(name.substr(0, name.size() - suffix.size())) + "'";
    }
    return std::nullopt;
}

// A name's position in the result equals its number. Unknown names from content are left out, so
// they are never offered as suggestions.
std::vector<std::string> valueTypeNames() {
    std::vector<std::string> names;
    for (std::int64_t n = 0; n < knownCount(); ++n)
        names.emplace_back(valueName(static_cast<V>(n)));
    return names;
}

bool isKnownValueType(V value) {
    // Numbers given out by unresolvedValueType start at knownCount, so they fail this test
    // although valueName can name them.
    return numberOf(value) >= 0 && numberOf(value) < knownCount();
}

bool isBuiltinValueType(V value) {
    return numberOf(value) >= 0 && numberOf(value) < kBuiltinCount;
}

std::optional<V> findValueType(std::string_view name) {
    if (const std::optional<V> builtin = findBuiltin(name)) return builtin;
    const ValueTypeTable& table = tableNow();
    // Stops at the declared names, so a name recorded as unknown stays unresolved however often it
    // is looked up.
    for (std::size_t i = 0; i < table.declared; ++i)
        if (table.names[i] == name)
            return static_cast<V>(kBuiltinCount + static_cast<std::int64_t>(i));
    return std::nullopt;
}

std::optional<V> valueTypeNumbered(std::int64_t number) {
    if (number < 0 || number >= knownCount()) return std::nullopt;
    return static_cast<V>(number);
}

std::optional<V> useValueType(std::string_view name) {
    const std::optional<V> type = findValueType(name);
    if (type) {
        // A world that never declared has the built-in types only.
        ValueTypeTable& table = tableNow();
        // Makes room for the built-in types before the mark is set; after a declaration the size
        // already fits and nothing changes.
        table.used.resize(static_cast<std::size_t>(knownCount()));
        table.used[static_cast<std::size_t>(*type)] = true;
    }
    return type;
}

bool isValueTypeUsed(V value) {
    const std::int64_t n = numberOf(value);
    const ValueTypeTable& table = tableNow();
    // The marks are empty until a declaration or a first use, so the size is checked before the
    // number is used as an index.
    return n >= 0 && n < static_cast<std::int64_t>(table.used.size()) &&
           table.used[static_cast<std::size_t>(n)];
}

V unresolvedValueType(std::string_view name) {
    ValueTypeTable& table = tableNow();
    const auto it = std::find(table.names.begin() + static_cast<std::ptrdiff_t>(table.declared),
                              table.names.end(), name);
    // Taken before the append, which invalidates deque iterators. For a new name it equals the
    // current size, the very place the name then gets; a repeated name yields its earlier number.
    // With 10 built-in and 2 declared types, the first unknown name becomes 12.
    const auto index = it - table.names.begin();
    if (it == table.names.end()) table.names.emplace_back(name);
    return static_cast<V>(kBuiltinCount + index);
}

std::vector<std::string> nearestValueTypes(std::string_view name) {
    std::vector<std::pair<std::size_t, std::string>> near;
    if (name.size() <= kMaxNameLength) {
        const std::size_t reach = suggestionReach(name);
        for (std::string& known : valueTypeNames()) {
            const std::size_t distance = editDistance(name, known);
            // The name can be moved because valueTypeNames returned copies, and its distance has
            // already been measured.
            if (distance <= reach) near.emplace_back(distance, std::move(known));
        }
    }
    // Equally near names keep their number order.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> out;
    for (auto& [distance, known] : near) {
        if (out.size() == kMaxSuggestions) break;
        out.push_back(std::move(known));
    }
    return out;
}

std::string unknownValueTypeMessage(std::string_view name) {
    std::string message = "unknown value type '" + std::string(name) + "'";
    const std::vector<std::string> near = nearestValueTypes(name);
    for (std::size_t i = 0; i < near.size(); ++i) {
        // The first suggestion is tested first, so a single one does not get the 'or'. Three read
        // as 'a', 'b' or 'c', two as 'a' or 'b'.
        message += i == 0 ? "; did you mean '" : i + 1 == near.size() ? " or '" : ", '";
        message += near[i] + "'";
    }
    if (!near.empty()) message += "?";
    return message;
}

}  // namespace corvel
