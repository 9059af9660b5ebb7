/*
 * Checks the texts players read, on cards, items, quests and history events, for broken
 * placeholders and for names or shown texts left empty. checkTexts walks the content and hands
 * each text to one TextCheck, which appends to the caller's list: an error for a bad placeholder,
 * a warning for an empty text. Places and descriptions are passed as callables, so their strings
 * are built only when there is something to report.
 */
#include <array>

#include "corvel/authoring/DeepChecks.hpp"
#include "corvel/authoring/Placeholders.hpp"

namespace corvel {

namespace {

using Severity = Finding::Severity;

// The directions of "change" and "result", as a card names its answers.
constexpr std::array<std::string_view, 6> kDirections = {"left", "right", "up",
                                                         "down", "add0",  "add1"};

// Keeps references to the world and the list of findings, so it must not outlive either;
// checkTexts creates one per call.
class TextCheck {
public:
    TextCheck(World& world, std::vector<Finding>& out) : world_(world), out_(out) {}

    // `place` gives the text's place, asked only for a finding: most texts have none.
    template <typename Place>
    void placeholders(const std::string& text, const Place& place) {
        // Skips the parsing for any text without an opening brace, an empty one included.
        if (text.find('{') == std::string::npos) return;
        for (const PlaceholderCommand& c : placeholderCommands(text)) {
            if (auto problem = problemOf(c)) {
                out_.push_back(findingAt(Severity::error, "placeholder", place(),
                                         "the placeholder {" + c.body + "} " + problem->first,
                                         problem->second));
            }
        }
    }

    template <typename Place, typename What>
    void notEmpty(const std::string& text, const Place& place, const What& what) {
        // Only a text of length zero counts as empty; one made of spaces passes.
        if (!text.empty()) return;
        out_.push_back(findingAt(Severity::warning, "empty-text", place(), what() + " is empty",
                                 "write the text, or leave the field out"));
    }

private:
    using Problem = std::pair<std::string, std::string>;  // what is wrong, the fix

    // Returns the first problem found, so a placeholder yields at most one finding. The order
    // matters: the keyword is settled first, then that a parameter is there, and the later tests
    // can rely on both.
    std::optional<Problem> problemOf(const PlaceholderCommand& c) const {
        const bool known = c.keyword == "value" || c.keyword == "item" || c.keyword == "dict" ||
                           c.keyword == "dictionary" || c.keyword == "change" ||
                           c.keyword == "result" || c.keyword == "format";
        if (!known)
            return Problem{"has the unknown keyword '" + c.keyword + "'",
                           "use value, item, dict, change, result or format"};
        // For dict, dictionary and format this is the last test that applies; what their parameter
        // says is not checked here.
        if (c.parameter.empty())
            return Problem{"gives no parameter to '" + c.keyword + "'",
                           "write it as " + c.keyword + "=..."};
        if (c.keyword == "value" && !findValueType(c.parameter))
            return Problem{
                "names a value the game does not have: " + unknownValueTypeMessage(c.parameter),
                "name a built-in value type or one of the game's \"valueTypes\""};
        // Looks the item up by its asset key, not by the itemName that players see.
        if (c.keyword == "item" && !world_.resources().findAsset("InventoryItem", c.parameter))
            return Problem{"names the item '" + c.parameter + "', which the game does not have",
                           "add assets/InventoryItem/" + c.parameter + ".json, or correct the key"};
        // The match is exact, so {change=left} passes while {change=Left} is reported with the
        // list of valid names.
        if ((c.keyword == "change" || c.keyword == "result") &&
            std::find(kDirections.begin(), kDirections.end(), c.parameter) == kDirections.end())
            return Problem{"names the direction '" + c.parameter + "', which no answer has",
                           "use left, right, up, down, add0 or add1"};
        return std::nullopt;
    }

    World& world_;
    std::vector<Finding>& out_;
};

}  // namespace

void checkTexts(World& world, const ContentFacts& facts, const ContentPlace& place,
                std::vector<Finding>& out) {
    TextCheck check(world, out);
    for (const ContentFacts::Card& card : facts.cards) {
        // The script pointer is followed without a test, so the facts must hold only cards that
        // have one.
        const EventScript& s = *card.script;
        const bool four = s.swipeType == EventScript::E_SwipeType::FourDirection;
        for (const auto& [text, field] : textsOf(s)) {
            // field is captured through an initialiser because C++17 lambdas cannot capture a
            // structured binding directly. It is held by reference, which is fine as the lambda is
            // used only within this pass of the loop.
            const auto at = [&, &field = field] { return place.of(s, field + ".textContent"); };
            // Placeholders are checked even in a text that is not shown, unlike emptiness below.
            check.placeholders(text->textContent, at);
            // A text with a field to show it in is shown; up and down only on four answers.
            const bool shown =
                text->textField &&
                (four || (field != ".textFields.answerUp" && field != ".textFields.answerDown"));
            // An empty answerUp is reported on a card with four directions but not on one with
            // two. The condition also guarantees that textField is set, which the description in
            // the lambda depends on.
            if (shown)
                check.notEmpty(text->textContent, at, [&, text = text] {
                    return "the text of the card '" + s.gameObject().name + "' shown in '" +
                           text->textField->gameObject().name + "'";
                });
        }
        const EventScript::resultGroup& r = s.Results;
        // The names are the last part of the place reported, so a fault in the left result is
        // placed under .Results.resultLeft followed by the text's field.
        const std::pair<const EventScript::result*, const char*> results[] = {
            {&r.resultLeft, "resultLeft"},
            {&r.resultRight, "resultRight"},
            {&r.resultUp, "resultUp"},
            {&r.resultDown, "resultDown"},
            {&r.additional_choice_0, "additional_choice_0"},
            {&r.additional_choice_1, "additional_choice_1"}};
        // Result texts are checked for placeholders only, so an empty one gives no finding.
        for (const auto& [result, name] : results)
            for (const auto& [text, field] : textsOf(*result))
                check.placeholders(*text, [&, name = name, &field = field] {
                    return place.of(s, std::string(".Results.") + name + field);
                });
    }
    // Items, quests and history events follow one pattern: the name or title must not be empty,
    // while the description may be, and only the description is searched for placeholders.
    for (const InventoryItem* item : facts.allItems) {
        const auto at = [&](const char* field) {
            return ContentPlace::inAsset("InventoryItem", item->name, field);
        };
        check.notEmpty(
            item->itemName, [&] { return at("itemName"); },
            [&] { return "the name of the item '" + item->name + "'"; });
        check.placeholders(item->description, [&] { return at("description"); });
    }
    // The asset name identifies the quest in the message, because the title is the very text that
    // may be missing.
    for (const QuestDefinition* quest : facts.allQuests) {
        const auto at = [&](const char* field) {
            return ContentPlace::inAsset("QuestDefinition", quest->name, field);
        };
        check.notEmpty(
            quest->questTitle, [&] { return at("questTitle"); },
            [&] { return "the title of the quest '" + quest->name + "'"; });
        check.placeholders(quest->description, [&] { return at("description"); });
    }
    // Same rules as for quests; findings come out in the order cards, items, quests, history.
    for (const HistoryEvent* event : facts.allHistory) {
        const auto at = [&](const char* field) {
            return ContentPlace::inAsset("HistoryEvent", event->name, field);
        };
        check.notEmpty(
            event->title, [&] { return at("title"); },
            [&] { return "the title of the history event '" + event->name + "'"; });
        check.placeholders(event->description, [&] { return at("description"); });
    }
}
}  // namespace corvel
