/*
 * Plays the content of a game folder in headless worlds and counts what they log. Each run owns a
 * fresh world whose log sink sorts lines into the counters of a Findings and hands them to the
 * caller's sink. The checks on a started scene return nothing: they walk its decks, quests and
 * items and log warnings, which reach the caller through that same sink. They read the world's
 * resources and module instances, so they must run before the run is finished, as finishing
 * destroys the world.
 */
#include "corvel/content/SceneCheck.hpp"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/CorvelCardStyleList.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/cards/Swipe.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/InventoryItem.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/values/valueDefinitions.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace fs = std::filesystem;

namespace {

// Screen of the headless runs.
constexpr int kScreenWidth = 1080;
constexpr int kScreenHeight = 1920;
// Seconds passed to each frame: 50 frames make one second.
constexpr float kFrameTime = 0.02f;

// A world on an in-memory store whose lines are counted and handed on, except while quiet.
class CheckWorld {
public:
    CheckWorld(const GameFolder& game, const LineSink& out) : out_(out) {
        SecureKeystash::configure(game.info().store);
        world_ = std::make_unique<World>(WorldOptions{});
        world_->input().setScreen(kScreenWidth, kScreenHeight);
        // A quiet line is dropped before it is classified, so it is neither counted nor handed on.
        // Lines that are neither errors nor warnings go to the caller without being counted.
        world_->log().addSink([this](const LogLine& line) {
            if (quiet_) return;
            const ValueTypeLine kind = valueTypeLineKind(line);
            if (kind == ValueTypeLine::leftOut) return;
            if (line.level == LogLevel::Error) ++findings_.errors;
            // A warning lands in exactly one counter, notes or warnings, never both.
            if (line.level == LogLevel::Warning)
                ++(kind == ValueTypeLine::note ? findings_.notes : findings_.warnings);
            out_(line);
        });
    }
    // The log sink holds `this`, so the object must stay where it was built; deleting the copies
    // rules out moves as well.
    CheckWorld(const CheckWorld&) = delete;
    CheckWorld& operator=(const CheckWorld&) = delete;

    World& world() { return *world_; }
    Findings& findings() { return findings_; }
    void setQuiet(bool quiet) { quiet_ = quiet; }
    // Destroys the scene, whose components may still report, and returns what was counted.
    Findings finish() {
        // The world goes before the counters are read, so lines logged during its destruction are
        // still in the result. Call this last: afterwards world() has nothing to refer to.
        world_.reset();
        return findings_;
    }

private:
    // Only a reference: the caller's sink must outlive this object.
    const LineSink& out_;
    Findings findings_;
    bool quiet_ = false;
    // Declared last and therefore destroyed first: if an exception skips finish(), the sink still
    // finds the counters and the quiet flag alive while the world goes down.
    std::unique_ptr<World> world_;
};

}  // namespace

// contentErrors is already part of errors, so the two are summed side by side and must not be
// added together for a total.
Findings& Findings::operator+=(const Findings& other) {
    contentErrors += other.contentErrors;
    errors += other.errors;
    warnings += other.warnings;
    notes += other.notes;
    return *this;
}

// Recognises the lines by their exact wording, so these texts must change together with the
// messages they match; a line that no longer matches counts as an ordinary warning.
ValueTypeLine valueTypeLineKind(const LogLine& line) {
    constexpr std::string_view head = "Value type '";
    constexpr std::string_view unassigned = "' is not assigned to any 'valueScript'.";
    constexpr std::string_view count = " value types are not linked to value scripts.";
    const std::string_view text = line.text;
    if (line.level != LogLevel::Warning) return ValueTypeLine::other;
    if (text.ends_with(count)) return ValueTypeLine::leftOut;
    if (!text.starts_with(head) || !text.ends_with(unassigned)) return ValueTypeLine::other;
    // Cuts out what stands between the quotes. For the name 'army' the text has 55 characters, the
    // head 12 and the tail 39, which leaves 4.
    const std::string_view name =
        text.substr(head.size(), text.size() - head.size() - unassigned.size());
    const std::optional<valueDefinitions::values> type = findValueType(name);
    // A name that findValueType does not know falls through to a note, so only a built-in type
    // without any use is silenced.
    if (type && isBuiltinValueType(*type) && !isValueTypeUsed(*type)) return ValueTypeLine::leftOut;
    return ValueTypeLine::note;
}

std::vector<std::string> sceneNames(const GameFolder& game) {
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that can not be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(game.dir() / "scenes", ec)) {
        const fs::path& file = entry.path();
        // Only what the folder loaded counts, should the folder have changed since.
        if (file.extension() == ".json" && game.hasScene(file.stem().string()))
            names.push_back(file.stem().string());
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

Findings checkResources(const GameFolder& game, const Registry& registry, const LineSink& out) {
    CheckWorld check(game, out);
    // The install errors are also logged, so the sink counts them in `errors` while this keeps
    // their number apart.
    check.findings().contentErrors = game.install(check.world(), registry);
    checkCardStyleLists(check.world());
    return check.finish();
}

// The order matters: the templates and assets are installed first, then the scene source is set,
// because loadSceneNow builds through it. The check sees the world after the last frame, and
// finish() comes after it so that its warnings are counted.
Findings checkScene(const GameFolder& game, const Registry& registry, const std::string& scene,
                    int frames, const std::function<void(World&)>& check, const LineSink& out) {
    CheckWorld run(game, out);
    run.setQuiet(true);
    game.install(run.world(), registry);
    run.setQuiet(false);
    int loads = 0;
    run.world().setSceneSource({[&game](std::string_view name) { return game.hasScene(name); },
                                [&](World& world, const std::string& name) {
                                    // A load that a component asks for while the scene starts goes
                                    // ahead as in the game, but its file is reported where it is
                                    // checked itself, and only once.
                                    const bool first = loads++ == 0;
                                    // Only the building of a later load is silenced; what its
                                    // components log afterwards is counted again.
                                    run.setQuiet(!first);
                                    const int errors = game.buildSceneInto(world, registry, name);
                                    run.setQuiet(false);
                                    if (first) run.findings().contentErrors = errors;
                                }});
    run.world().loadSceneNow(scene);
    for (int i = 0; i < frames; ++i) run.world().frame(kFrameTime);
    check(run.world());
    return run.finish();
}

void checkFourDirectionAnswers(World& world) {
    std::vector<CardStack*> decks;
    for (const auto& root : world.roots()) root->GetComponentsInChildren(decks, true);
    for (const CardStack* deck : decks) {
        const Swipe* input = deck->swipe.get();
        if (!input) continue;
        std::string missing;
        if (input->usualSwipes.swipeUp.calls.empty()) missing = "swipeUp";
        // Gives "swipeUp", "swipeDown" or "swipeUp and swipeDown", to fit the message below.
        if (input->usualSwipes.swipeDown.calls.empty())
            missing += missing.empty() ? "swipeDown" : " and swipeDown";
        if (missing.empty()) continue;
        std::vector<TemplateRef> cards;
        for (const CardStack::cardCategory& group : deck->allCards)
            cards.insert(cards.end(), group.groupCards.begin(), group.groupCards.end());
        // May be unset, like any entry of a group; the loop below tests each card before using it.
        cards.push_back(deck->fallBackCard);
        // Kept per deck and by name: a card listed in two groups is reported once, but a card of
        // two decks once for each, since their swipe inputs may differ.
        std::vector<std::string> reported;
        for (const TemplateRef& card : cards) {
            const EventScript* script = card ? card.root->GetComponent<EventScript>() : nullptr;
            if (!script || script->swipeType != EventScript::E_SwipeType::FourDirection) continue;
            const std::string& name = card.root->name;
            if (std::find(reported.begin(), reported.end(), name) != reported.end()) continue;
            reported.push_back(name);
            logWarning("Corvel warning (CardStack): the card '" + name +
                       "' has four answers, but the swipe input '" + input->gameObject().path() +
                       "' has no " + missing + " hook, so they can never be given.");
        }
    }
}

namespace {

using Conditions = std::vector<EventScript::condition>;

void addResultConditions(const EventScript::result& r, std::vector<const Conditions*>& out) {
    out.push_back(&r.conditions);
}

// The condition lists of a card: its own, then its answers'.
std::vector<const Conditions*> conditionsOfCard(const EventScript& card) {
    // The lists are pointers into the card, so they are valid only as long as it is.
    std::vector<const Conditions*> lists{&card.conditions};
    const EventScript::resultGroup& r = card.Results;
    for (const EventScript::result* result :
         {&r.resultLeft, &r.resultRight, &r.resultUp, &r.resultDown, &r.additional_choice_0,
          &r.additional_choice_1})
        addResultConditions(*result, lists);
    return lists;
}

// One warning per owner and missing value type.
void reportMissingValues(const std::string& owner, const std::vector<const Conditions*>& lists) {
    const valueManager* manager = valueManager::instance;
    std::vector<valueDefinitions::values> reported;
    for (const Conditions* list : lists) {
        for (const EventScript::condition& c : *list) {
            // Without a value manager every value counts as missing, so each type that a condition
            // names is reported.
            if (manager && manager->getFirstFittingValue(c.value)) continue;
            // Three conditions on two missing types give two warnings.
            if (std::find(reported.begin(), reported.end(), c.value) != reported.end()) continue;
            reported.push_back(c.value);
            logWarning("Corvel warning (condition): a condition of " + owner +
                       " is decided by the value '" + std::string(valueName(c.value)) +
                       "', which the scene does not have, so it never holds; give it a "
                       "\"value\" of the scene.");
        }
    }
}

}  // namespace

void checkConditionValues(World& world) {
    std::vector<CardStack*> decks;
    for (const auto& root : world.roots()) root->GetComponentsInChildren(decks, true);
    std::vector<const SceneObject*> cards;
    for (const CardStack* deck : decks) {
        for (const CardStack::cardCategory& group : deck->allCards) {
            reportMissingValues("the group '" + group.groupName + "'", {&group.subStackCondition});
            for (const TemplateRef& card : group.groupCards)
                if (card) cards.push_back(card.root);
        }
        if (deck->fallBackCard) cards.push_back(deck->fallBackCard.root);
    }
    // Sorted by address only to bring duplicates together, so a card shared by groups or decks is
    // reported once. The order of the warnings follows from it and means nothing.
    std::sort(cards.begin(), cards.end());
    cards.erase(std::unique(cards.begin(), cards.end()), cards.end());
    for (const SceneObject* card : cards)
        if (const EventScript* script = card->GetComponent<EventScript>())
            reportMissingValues("the card '" + card->name + "'", conditionsOfCard(*script));
    const Resources& resources = world.resources();
    // Definitions are only evaluated in a scene that has their module (a menu has neither).
    if (Quests::instance)
        for (const QuestDefinition* quest :
             resources.assetsOf<QuestDefinition>("QuestDefinition")) {
            std::vector<const Conditions*> lists{&quest->activatabilityConditions.conditions,
                                                 &quest->fullfilmentConditions.conditions};
            addResultConditions(quest->fullfillmentResult.result, lists);
            reportMissingValues("the quest '" + quest->name + "'", lists);
        }
    // Leaves the whole function, so a check that does not depend on the inventory belongs above
    // this line.
    if (!Inventory::instance) return;
    for (const InventoryItem* item : resources.assetsOf<InventoryItem>("InventoryItem")) {
        std::vector<const Conditions*> lists{&item->consumeConditions.conditions};
        addResultConditions(item->consumeEffect.result, lists);
        reportMissingValues("the item '" + item->name + "'", lists);
    }
}

namespace {

// Collects from every modifier group, whichever of them would apply in play. Unset cards are left
// out, which lets the callers use `root` without a test.
void addFollowUps(const EventScript::result& r, std::vector<TemplateRef>& out) {
    for (const EventScript::modifierGroup* group :
         {&r.modifiers, &r.modifiersTrue, &r.modifiersFalse})
        if (group->followUpCard) out.push_back(group->followUpCard);
    for (const EventScript::modifierGroup& group : r.randomModifiers)
        if (group.followUpCard) out.push_back(group.followUpCard);
}

std::vector<TemplateRef> followUpsOf(const EventScript& card) {
    std::vector<TemplateRef> out;
    const EventScript::resultGroup& r = card.Results;
    for (const EventScript::result* result :
         {&r.resultLeft, &r.resultRight, &r.resultUp, &r.resultDown, &r.additional_choice_0,
          &r.additional_choice_1})
        addFollowUps(*result, out);
    return out;
}

}  // namespace

// Walks the follow-ups of each deck with a growing work list: `shown` starts with the deck's own
// cards, and each ungrouped follow-up joins it once, so that its own follow-ups are looked at too.
void checkCardsOutsideTheGroups(World& world) {
    std::vector<CardStack*> decks;
    for (const auto& root : world.roots()) root->GetComponentsInChildren(decks, true);
    std::vector<TemplateRef> questFollowUps;
    for (const QuestDefinition* quest :
         world.resources().assetsOf<QuestDefinition>("QuestDefinition"))
        addFollowUps(quest->fullfillmentResult.result, questFollowUps);
    for (const CardStack* deck : decks) {
        const auto inGroups = [deck](const TemplateRef& card) {
            return deck->getCardIndex(card).validIndex;
        };
        const std::string where =
            "' is in no group of the deck '" + deck->gameObject().path() + "'";
        if (deck->fallBackCard && !inGroups(deck->fallBackCard))
            logWarning("Corvel warning (CardStack): the fallback card '" +
                       deck->fallBackCard.root->name + where +
                       ", so its draws can not be counted; add it to a group.");
        // The cards the deck can show, follow-ups of follow-ups included.
        std::vector<TemplateRef> shown;
        for (const CardStack::cardCategory& group : deck->allCards)
            for (const TemplateRef& card : group.groupCards)
                if (card) shown.push_back(card);
        if (deck->fallBackCard) shown.push_back(deck->fallBackCard);
        std::vector<const SceneObject*> reported;
        // Grouped cards are in `shown` from the start and others are held back by `reported`, so
        // cycles end. If grouped A leads to B, and B to C and back to B, `shown` becomes A, B, C
        // with two warnings.
        const auto followUp = [&](const TemplateRef& card) {
            if (inGroups(card) ||
                std::find(reported.begin(), reported.end(), card.root) != reported.end())
                return;
            reported.push_back(card.root);
            shown.push_back(card);
            logWarning("Corvel warning (CardStack): the follow-up card '" + card.root->name +
                       where +
                       ", so a delayed follow-up is never shown and its draws are not counted; "
                       "add it to a group (with \"isDrawable\": false).");
        };
        // Quests belong to no deck, so their follow-ups are checked against each one.
        for (const TemplateRef& card : questFollowUps) followUp(card);
        // By index, with the size read anew each round, because followUp appends to `shown` and
        // would invalidate iterators.
        for (std::size_t i = 0; i < shown.size(); ++i)
            if (const EventScript* script = shown[i].root->GetComponent<EventScript>())
                for (const TemplateRef& next : followUpsOf(*script)) followUp(next);
    }
}

void checkCardStyleLists(World& world) {
    for (const CorvelCardStyleList* list :
         world.resources().assetsOf<CorvelCardStyleList>("CorvelCardStyleList")) {
        const std::string errors = list->GetCardStyleDefinitionErrors();
        // One warning per line of the report: "a\nb" gives "a" and "b". An empty report gives
        // none, and a final line break adds no empty warning.
        for (std::size_t at = 0; at < errors.size();) {
            const std::size_t end = errors.find('\n', at);
            // Without a further line break `end` is npos, and the oversized length is cut to the
            // rest of the text.
            logWarning("The card style list '" + list->name + "': " + errors.substr(at, end - at));
            at = end == std::string::npos ? errors.size() : end + 1;
        }
    }
}

}  // namespace corvel
