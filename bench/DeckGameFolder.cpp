/*
 * Builds a synthetic game as JSON and writes it out as a folder with a manifest, one scene and a
 * template file per card. Every choice is computed from the card or group number, so the same card
 * count gives the same deck each time. The scene lists cards by name and the templates are filed
 * under those names, so both sides go through cardName. The plain-loop benchmark parses the same
 * JSON by position, which makes the order of objects and components part of the contract.
 */
#include "DeckGameFolder.hpp"

#include <cctype>
#include <fstream>
#include <string>

namespace corvel::bench {

namespace {

namespace fs = std::filesystem;

// The card count should be a multiple of this: with 105 cards each group gets 10, and cards 100 to
// 104 have templates but belong to no group.
constexpr int kGroups = 10;
// The group whose own condition does not hold while the values stay near their middle.
constexpr int kClosedGroup = kGroups - 1;

// The stream is a temporary, so the file is flushed and closed when the statement ends.
void writeJson(const fs::path& file, const Json& json) {
    std::ofstream(file) << json.dump(2);
}

Json call(const char* target, const char* component, const char* method) {
    return {{"target", target}, {"component", component}, {"method", method}};
}

// Pads to five digits, so 42 gives Card00042. The size test keeps the unsigned subtraction from
// wrapping for longer numbers.
std::string cardName(int i) {
    std::string digits = std::to_string(i);
    return "Card" + std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

Json standardCondition(const char* value, float min, float max) {
    return {{"type", "standard"}, {"value", value}, {"valueMin", min}, {"valueMax", max}};
}

// The two conditions of an even card: six of ten hold near the middle, three hold about half
// of the time, one fails at its first condition.
Json cardConditions(int i) {
    // Callers pass only even numbers here, so i is halved first. Without that, i % 10 would never
    // be odd and cases 7 and 9 would never occur.
    const char* a = kValueNames[(i / 2) % kValueCount];
    const char* b = kValueNames[(i / 2 + 1) % kValueCount];
    // Card 12 gives 6: its first condition tests kValueNames[2] for 0 to 49, which fails at 50 and
    // holds at 49.
    switch ((i / 2) % 10) {
        case 6:
            return Json::array({standardCondition(a, 0, 49), standardCondition(b, 0, 100)});
        case 7:
            // The wide range comes first, so the condition that decides is the second one and both
            // have to be evaluated.
            return Json::array({standardCondition(b, 5, 95), standardCondition(a, 51, 100)});
        case 8:
            return Json::array({{{"type", "compareValues"},
                                 {"value", a},
                                 {"compareType", "greaterThanOrEqual"},
                                 {"rValue", b}},
                                standardCondition(b, 10, 90)});
        case 9:
            return Json::array({standardCondition(a, 90, 100), standardCondition(b, 0, 100)});
        // Cases 0 to 5. Both ranges contain the whole starting span of 45 to 55.
        default:
            return Json::array({standardCondition(a, 15, 85), standardCondition(b, 10, 90)});
    }
}

Json valueChange(const char* value, float add) {
    return {{"modificationType", "add"}, {"modifier", value}, {"valueAdd", add}};
}

Json text(const std::string& content, const char* field) {
    return {{"textContent", content}, {"textField", field}};
}

// Both limits call the same method on the object named Game, so that name must match the one in
// deckScene.
Json valueObject(const char* value) {
    const Json gameOver = Json::array({call("Game", "GameStateManager", "executeGameover")});
    return {
        {"name", value},
        {"components",
         Json::array({{{"type", "ValueScript"},
                       {"valueType", value},
                       {"limits", {{"min", 0}, {"max", 100}, {"randomMin", 45}, {"randomMax", 55}}},
                       {"events", {{"OnMin", gameOver}, {"OnMax", gameOver}}}}})}};
}

}  // namespace

Json cardTemplate(int i, int cards, bool withConditions) {
    // Six pairs of the four values, so every value is moved by some cards.
    static constexpr int kPairs[6][2] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {0, 3}, {1, 2}};
    const char* a = kValueNames[kPairs[i % 6][0]];
    const char* b = kValueNames[kPairs[i % 6][1]];
    // Since 3 divides 6, each pair has a fixed step. Card 7 takes pair {2, 3} with step 2: left
    // adds 2 to the first value and takes 2 from the second, right does the reverse.
    const float step = static_cast<float>(1 + i % 3);

    Json left = {{"resultType", "simple"},
                 {"modifiers",
                  {{"valueChanges", Json::array({valueChange(a, step), valueChange(b, -step)})}}}};
    // Must stay the exact mirror of left: DeckGame::answerLeft reads only the left changes and
    // gets the cost of a right answer by negating them.
    Json right = {{"resultType", "simple"},
                  {"modifiers",
                   {{"valueChanges", Json::array({valueChange(a, -step), valueChange(b, step)})}}}};
    // A few answers queue a later card, so the follow-up queue is in use.
    if (i % 50 == 1) {
        // The modulo keeps the name inside the deck: card 51 of 100 queues Card00058, while card
        // 51 of 55 wraps round to Card00003.
        left["modifiers"]["followUpCard"] = cardName((i + 7) % cards);
        left["modifiers"]["followUpDelay"] = {{"min", 2}, {"max", 4}};
    }

    // The weight cycles through 0.5, 1, 1.5 and 2 with i % 4.
    Json script = {
        {"type", "EventScript"},
        {"textFields",
         {{"titleText", text("Adviser " + std::to_string(i % 17), "Title")},
          {"questionText",
           text(i % 3 == 0 ? "The coffers hold {value=mayor_money,format=0} ducats. Spend some?"
                           : "Question number " + std::to_string(i) + " of the council.",
                "Question")},
          {"answerLeft", text("No", "AnswerLeft")},
          {"answerRight", text("Yes", "AnswerRight")}}},
        {"cardPropability", 0.5 + (i % 4) * 0.5},
        {"Results", {{"resultLeft", left}, {"resultRight", right}}}};
    // Other cards leave the key out, which PlainDeck reads as 0.
    if (i % 5 == 0) script["redrawBlockCnt"] = 20;
    if (withConditions) script["conditions"] = cardConditions(i);

    Json children = Json::array();
    // These names must equal the textField names given in the script above.
    for (const char* child : {"Title", "Question", "AnswerLeft", "AnswerRight"})
        children.push_back({{"name", child}, {"components", Json::array({{{"type", "Text"}}})}});
    // The script has to stay the first component, because PlainDeck reads components[0].
    return {
        {"name", cardName(i)},
        {"components",
         Json::array({script,
                      {{"type", "Animator"},
                       {"parameters", Json::array({{{"name", "CardPos"}, {"type", "Float"}},
                                                   {{"name", "CardPosY"}, {"type", "Float"}}})}}})},
        {"children", children}};
}

Json deckScene(int cards) {
    const int cardsPerGroup = cards / kGroups;
    Json values = Json::array();
    for (const char* value : kValueNames) values.push_back(valueObject(value));

    Json groups = Json::array();
    for (int g = 0; g < kGroups; ++g) {
        Json names = Json::array();
        // Groups are consecutive ranges: with 1,000 cards, group 3 holds Card00300 to Card00399.
        // PlainDeck finds a group's cards by the same arithmetic instead of by name.
        for (int c = 0; c < cardsPerGroup; ++c) names.push_back(cardName(g * cardsPerGroup + c));
        Json group = {{"groupName", "Group" + std::to_string(g)}};
        // The last group needs mayor_party at 30 or less, well below its start of 45 to 55. Even
        // groups get a condition spanning all of 0 to 100, so it is checked but shuts nothing out;
        // groups 1, 3, 5 and 7 have none.
        if (g == kClosedGroup)
            group["subStackCondition"] = Json::array({standardCondition("mayor_party", 0, 30)});
        else if (g % 2 == 0)
            group["subStackCondition"] = Json::array({standardCondition("mayor_money", 0, 100)});
        group["groupCards"] = names;
        groups.push_back(group);
    }

    Json swipes = Json::object();
    for (const char* direction : {"Left", "Right", "Up", "Down"}) {
        // "Left" becomes leftSwipe: the lowered first letter, then the rest of the word from
        // direction + 1.
        const std::string method = std::string(1, static_cast<char>(std::tolower(direction[0]))) +
                                   (direction + 1) + "Swipe";
        swipes["swipe" + std::string(direction)] =
            Json::array({call("Deck", "CardStack", method.c_str())});
        swipes["swipe" + std::string(direction) + "Preview"] =
            Json::array({call("Deck", "CardStack", (method + "Preview").c_str())});
    }
    swipes["swipePreviewReset"] = Json::array({call("Deck", "CardStack", "resetSwipePreview")});

    // Deck must remain the fourth object with CardStack as its first component, since PlainDeck
    // takes the groups from objects[3].
    return {{"objects",
             Json::array(
                 {{{"name", "Values"},
                   {"components", Json::array({{{"type", "valueManager"}}})},
                   {"children", values}},
                  {{"name", "Game"},
                   {"components",
                    Json::array({{{"type", "GameStateManager"},
                                  {"OnNewGame", Json::array({call("Values", "valueManager",
                                                                  "setRandomValues")})}}})}},
                  {{"name", "Translation"},
                   {"components", Json::array({{{"type", "TranslationManager"}}})}},
                  {{"name", "Deck"},
                   {"components",
                    Json::array({{{"type", "CardStack"},
                                  {"allCards", groups},
                                  {"fallBackCard", "Fallback"},
                                  {"swipe", "SwipeInput"},
                                  {"CardParent", "Table"},
                                  // Below one frame's step, so a card flies out in one frame.
                                  {"moveOutMax", 0.5},
                                  {"onCardSwipe",
                                   Json::array({call("Game", "GameStateManager", "swipe")})}}})}},
                  {{"name", "SwipeInput"},
                   {"components",
                    Json::array(
                        {{{"type", "Swipe"}, {"swipeScale", {10, 10}}, {"usualSwipes", swipes}}})}},
                  {{"name", "Table"}}})}};
}

void writeDeckGame(const fs::path& dir, int cards) {
    fs::create_directories(dir / "scenes");
    fs::create_directories(dir / "templates");
    writeJson(dir / "game.json", {{"name", "deckbench"}, {"firstScene", "Main"}});
    writeJson(dir / "scenes" / "Main.json", deckScene(cards));
    for (int i = 0; i < cards; ++i)
        writeJson(dir / "templates" / (cardName(i) + ".json"), cardTemplate(i, cards, i % 2 == 0));
    // Built without conditions, so it does not depend on the values. The copy of card 0 still
    // carries the name Card00000 and has to be renamed to match the scene's fallBackCard.
    Json fallback = cardTemplate(0, cards, false);
    fallback["name"] = "Fallback";
    writeJson(dir / "templates" / "Fallback.json", fallback);
}

}  // namespace corvel::bench
