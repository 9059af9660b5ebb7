#include "corvel/text/TextReplacement.hpp"

#include <algorithm>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/cards/DeckReads.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/story/ItemsHeld.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueDefinitions.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace {

constexpr std::size_t npos = std::string::npos;

// What the commands of one placeholder have selected so far.
struct Selection {
    ValueScript* value = nullptr;
    std::string pattern;  // empty: the default text form
    int itemAmount = 0;
    // Shared by "change" and "result": with both in one body the later one's amount is shown.
    float previewAmount = 0;
    bool certain = true;
    std::string dictionaryText;
    bool item = false;
    bool dictionary = false;
    bool change = false;
    bool result = false;
};

// One placeholder of a text: the braces at [begin, end) and the body between them, as written.
struct Placeholder {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view body;
};

// The placeholders in order of appearance: each "{" up to the next "}". Like the "." of the
// pattern \{(.*?)\}, a body never spans a line break, so a "{" whose line ends before a "}"
// opens nothing.
std::vector<Placeholder> placeholdersOf(std::string_view text) {
    std::vector<Placeholder> found;
    std::size_t open = text.find('{');
    while (open != npos) {
        const std::size_t end = text.find_first_of("}\n", open + 1);
        if (end == npos) break;
        if (text[end] == '}')
            found.push_back({open, end + 1, text.substr(open + 1, end - open - 1)});
        // Any "{" before a line break fails on that break as well.
        open = text.find('{', end + 1);
    }
    return found;
}

std::string withoutSpaces(std::string text) {
    std::erase(text, ' ');
    return text;
}

std::vector<std::string_view> splitCommands(std::string_view body) {
    std::vector<std::string_view> commands;
    for (;;) {
        const std::size_t comma = body.find(',');
        commands.push_back(body.substr(0, comma));
        if (comma == npos) return commands;
        body.remove_prefix(comma + 1);
    }
}

std::string floatWithPattern(float number, const std::string& pattern) {
    return pattern.empty() ? floatText(number) : formatNumber(number, pattern);
}

std::string intWithPattern(int number, const std::string& pattern) {
    return pattern.empty() ? int32Text(number) : formatNumber(number, pattern);
}

// The amount of the item the player holds: 0 when none is held, and when the scene has no
// inventory or the key names no item, with a warning saying which.
int heldItemAmount(const std::string& key, const std::string& body) {
    if (!sceneHasInventory()) {
        logWarning("The item '" + key + "' for the place holder {" + body +
                   "} can't be searched because there is no script 'LocalInventory' found in "
                   "the scene.");
        return 0;
    }
    if (const std::optional<int> held = heldAmountOfKey(key)) return *held;
    if (!itemKeyKnown(key))
        logWarning("The item '" + key + "' for the place holder {" + body + "} is unknown.");
    return 0;
}

// The sum of the changes that answering the card on show towards `direction` would make to
// the value type; clears `certain` when that answer's outcome is random. None, with the
// warning why, when there is no card to ask.
std::optional<float> previewChange(const std::string& direction, valueDefinitions::values type,
                                   bool& certain, const std::string& body) {
    const std::string cannot = "The preview for value '" + direction + "' for the place holder {" +
                               body + "} can't be searched because ";
    if (!sceneHasDeck()) {
        logWarning(cannot + "there is no script 'CardStack' found in the scene.");
        return std::nullopt;
    }
    SceneObject* card = deckSpawnedCard();
    if (!card) {
        logWarning(cannot + "there is no actual spawned card.");
        return std::nullopt;
    }
    auto* script = card->GetComponent<EventScript>();
    if (!script) {
        logWarning(cannot + "there is no 'EventScrip' attached to the actual spawned card.");
        return std::nullopt;
    }
    float change = 0;
    script->computeTextPreview(direction, type, change, certain);
    return change;
}

// Lower limit first, so limits that cross give the lower one.
float clampToLimits(float amount, const valueLimits& limits) {
    if (amount < limits.min) return limits.min;
    if (amount > limits.max) return limits.max;
    return amount;
}

void selectValue(const std::string& parameter, const std::string& body, Selection& s) {
    if (parameter.empty()) {
        logWarning("The keyword 'value' for the place holder {" + body +
                   "} is not followed by a selections, e.g. 'value=years'");
        return;
    }
    // Names only, compared exactly: "Money" and "8" are no value types.
    const std::optional<valueDefinitions::values> type = useValueType(parameter);
    if (!type) {
        logWarning("The value '" + parameter + "' for the place holder {" + body + "} is unknown.");
        return;
    }
    s.value =
        valueManager::instance ? valueManager::instance->getFirstFittingValue(*type) : nullptr;
}

void selectItem(const std::string& parameter, const std::string& body, Selection& s) {
    s.item = true;
    if (parameter.empty()) {
        logWarning("The keyword 'item' for the place holder {" + body +
                   "} is not followed by a selections, e.g. 'item=sword'");
        return;
    }
    s.itemAmount = heldItemAmount(parameter, body);
}

void selectDictionaryText(const std::string& keyword, const std::string& parameter,
                          const std::string& body, Selection& s) {
    s.dictionary = true;
    if (parameter.empty()) {
        // No key to look up: an empty text, like an absent key.
        logWarning("The keyword '" + keyword + "' for the place holder {" + body +
                   "} is not followed by a selections, e.g. '" + keyword + "=key'");
        s.dictionaryText.clear();
        return;
    }
    s.dictionaryText = dictionaryText(parameter);
}

void selectPreview(bool result, const std::string& parameter, const std::string& body,
                   Selection& s) {
    if (!s.value || parameter.empty()) {
        logWarning("The keyword 'preview' for the place holder {" + body +
                   "} is not followed by a selections or no value was defined yet.");
        return;
    }
    const std::optional<float> change =
        previewChange(parameter, s.value->valueType, s.certain, body);
    if (!change) return;
    if (result) {
        s.previewAmount = clampToLimits(s.value->value + *change, s.value->limits);
        s.result = true;
    } else {
        s.previewAmount = *change;
        s.change = true;
    }
}

void handleCommand(std::string_view command, const std::string& body, Selection& s) {
    const std::size_t equals = command.find('=');
    const std::string keyword(command.substr(0, equals));
    std::string parameter;
    if (equals != npos) {
        const std::string_view rest = command.substr(equals + 1);
        parameter = rest.substr(0, rest.find('='));  // a second "=" ends the parameter
    }

    if (keyword == "value") {
        selectValue(parameter, body, s);
    } else if (keyword == "item") {
        selectItem(parameter, body, s);
    } else if (keyword == "dict" || keyword == "dictionary") {
        selectDictionaryText(keyword, parameter, body, s);
    } else if (keyword == "change" || keyword == "result") {
        selectPreview(keyword == "result", parameter, body, s);
    } else if (keyword == "format") {
        if (parameter.empty())
            logWarning("Command 'format' in text '" + body +
                       "' is not followed by a valid parameter, e.g. format=0.0.");
        else
            s.pattern = parameter;
    } else {
        logWarning("Command '" + keyword + "' in place holder '" + body + "' is not recognized.");
    }
}

std::string replacementText(const Selection& s) {
    if (s.change || s.result) return s.certain ? floatWithPattern(s.previewAmount, s.pattern) : "?";
    if (s.dictionary) return s.dictionaryText;
    if (s.value) return floatWithPattern(s.value->value, s.pattern);
    if (s.item) return intWithPattern(s.itemAmount, s.pattern);
    return "<?>";
}

// A body of the input: the replacement of its first handling, and where it occurs (indices
// into the input's placeholders, ascending).
struct Body {
    std::string replacement;
    std::vector<std::size_t> occurrences;
};
using Bodies = std::unordered_map<std::string_view, Body>;

// The first occurrence of the body after the given one, if any.
std::optional<std::size_t> occurrenceAfter(const Body& body, std::size_t step) {
    const auto it = std::upper_bound(body.occurrences.begin(), body.occurrences.end(), step);
    if (it == body.occurrences.end()) return std::nullopt;
    return *it;
}

// Appends the replacement of a body placed at step `step`. The placeholders the replacement
// brings in are filled by the bodies the input handles after that step, as each later handling
// fills every copy of its placeholder; the others stay as written. An explicit stack, as
// dictionary texts may chain without bound.
void appendReplacement(std::string& out, const Body& body, std::size_t step, const Bodies& bodies) {
    if (body.replacement.find('{') == npos) {
        out += body.replacement;
        return;
    }
    struct Frame {
        std::string_view text;
        std::vector<Placeholder> inner;
        std::size_t next = 0;  // the next inner placeholder to look at
        std::size_t done = 0;  // text before this is written
        std::size_t step = 0;
    };
    std::vector<Frame> frames;
    frames.push_back({body.replacement, placeholdersOf(body.replacement), 0, 0, step});
    while (!frames.empty()) {
        Frame& frame = frames.back();
        if (frame.next == frame.inner.size()) {
            out.append(frame.text.substr(frame.done));
            frames.pop_back();
            continue;
        }
        const Placeholder& inner = frame.inner[frame.next++];
        const auto found = bodies.find(inner.body);
        if (found == bodies.end()) continue;
        const std::optional<std::size_t> later = occurrenceAfter(found->second, frame.step);
        if (!later) continue;
        out.append(frame.text.substr(frame.done, inner.begin - frame.done));
        frame.done = inner.end;
        const std::string_view text = found->second.replacement;
        // frame is not used again: the push may move it.
        frames.push_back({text, placeholdersOf(text), 0, 0, *later});
    }
}

}  // namespace

std::vector<std::string_view> TextReplacement::placeholderBodies(std::string_view text) {
    std::vector<std::string_view> bodies;
    for (const Placeholder& p : placeholdersOf(text)) bodies.push_back(p.body);
    return bodies;
}

std::string TextReplacement::ReplaceStringPlaceHolders(const std::string& input) {
    // Found in the input first, so a placeholder that a replacement text brings in is not
    // handled for itself; it is only filled when the input has the same one further on.
    const std::vector<Placeholder> placeholders = placeholdersOf(input);
    if (placeholders.empty()) return input;
    Bodies bodies;
    for (std::size_t i = 0; i < placeholders.size(); ++i) {
        const std::string_view body = placeholders[i].body;
        Selection s;
        const std::string written(body);
        const std::string commands = withoutSpaces(written);
        for (std::string_view command : splitCommands(commands)) handleCommand(command, written, s);
        // Every occurrence is handled, for its warnings; a repeated placeholder is filled by
        // its first handling.
        auto [entry, first] = bodies.try_emplace(body);
        if (first) entry->second.replacement = replacementText(s);
        entry->second.occurrences.push_back(i);
    }
    // One pass: each placeholder of the input becomes its body's replacement, placed at the
    // step of the body's first handling.
    std::string output;
    output.reserve(input.size());
    std::size_t done = 0;
    for (const Placeholder& placeholder : placeholders) {
        output.append(input, done, placeholder.begin - done);
        const Body& body = bodies.at(placeholder.body);
        appendReplacement(output, body, body.occurrences.front(), bodies);
        done = placeholder.end;
    }
    output.append(input, done);
    return output;
}

std::string TextReplacement::TranslateAndReplace(const std::string& txt) {
    return ReplaceStringPlaceHolders(TranslationManager::translateIfAvail(txt));
}

}  // namespace corvel
