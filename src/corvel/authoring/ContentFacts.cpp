/*
 * Collects from a built world the decks, cards, values and assets, and which story items,
 * dictionary entries, quests and history events the content reads and writes. gatherFacts fills
 * the plain lists first, then follows the follow-ups to find the cards, and last sends cards,
 * scene components and assets through one Gatherer. The first place met for a read or a write is
 * the one kept, so the order of these passes decides which place is shown. The facts point into
 * the world and its resources, and are usable only while those stay in place.
 */
#include "corvel/authoring/ContentFacts.hpp"

#include "corvel/authoring/Placeholders.hpp"

#include "corvel/cards/ConditionsAndEffects.hpp"
#include "corvel/cards/ResultCheat.hpp"
#include "corvel/cards/conditionalActionList.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/story/GameDictionary_InputField.hpp"
#include "corvel/story/Inventory_ChangeItem.hpp"
#include "corvel/text/TextReplacementDisplay.hpp"
#include "corvel/values/valueDependentConditionalImages.hpp"
#include "corvel/values/valueDependentEvent.hpp"
#include "corvel/values/valueDependentTimer.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace {

using Condition = EventScript::condition;
using Result = EventScript::result;

// In the same order as allResults returns them, as Gatherer::card pairs the two by index; a change
// to one needs the same change to the other.
constexpr const char* kResultNames[] = {"resultLeft", "resultRight",         "resultUp",
                                        "resultDown", "additional_choice_0", "additional_choice_1"};

// All six results, whatever the swipe type, unlike answersOf, which gives only the ones that the
// type offers as swipes.
std::vector<const Result*> allResults(const EventScript& card) {
    const EventScript::resultGroup& r = card.Results;
    return {&r.resultLeft, &r.resultRight,         &r.resultUp,
            &r.resultDown, &r.additional_choice_0, &r.additional_choice_1};
}

// Builds the path of a list entry, such as ".extras[2]".
std::string indexed(const std::string& at, std::size_t i) {
    return at + "[" + std::to_string(i) + "]";
}

// Records reads and writes; a place is only built for the first of each.
class Gatherer {
public:
    // Keeps references, so the facts and the place must outlive the gatherer.
    Gatherer(ContentFacts& facts, const ContentPlace& place) : f_(facts), place_(place) {}

    // Only item and dictionary conditions read story state; the rest are passed over, as is an
    // item condition whose item is not set.
    void conditions(const std::vector<Condition>& list, const std::string& at) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const Condition& c = list[i];
            if (c.type == EventScript::E_ConditionType::items && c.item)
                note(f_.story.items[c.item->name].readAt, at, i);
            if (c.type == EventScript::E_ConditionType::dictionaryEquals)
                note(f_.story.dictionary[c.gamedictionary_key].readAt, at, i);
        }
    }

    // Placeholders read items and dictionary entries.
    void text(const std::string& text, const std::string& at) {
        for (const PlaceholderCommand& c : placeholderCommands(text)) {
            // A placeholder without a parameter names no item or entry.
            if (c.parameter.empty()) continue;
            if (c.keyword == "item") {
                // The parameter is looked up among the known items, so a name that matches none
                // leaves no trace in the facts. This relies on allItems being filled before any
                // text is read.
                if (const InventoryItem* item = itemNamed(c.parameter))
                    if (f_.story.items[item->name].readAt.empty())
                        f_.story.items[item->name].readAt = at;
            } else if (c.keyword == "dict" || c.keyword == "dictionary") {
                // Both spellings share one entry. Looking it up creates it, so a key that is only
                // read is still known, with no values.
                std::string& slot = f_.story.dictionary[c.parameter].readAt;
                if (slot.empty()) slot = at;
            }
        }
    }

    void itemChange(const Inventory_ChangeItem::itemModifier& m, const std::string& at) {
        const InventoryItem* item = m.item.get();
        if (!item) return;
        // Any change counts as a write, including one that takes the item away; whether it hands
        // the item out is decided below.
        StoryUses::Use& use = f_.story.items[item->name];
        if (use.writtenAt.empty()) use.writtenAt = at;
        using Type = Inventory_ChangeItem::E_ItemModificationType;
        // Only a positive amount gives the item: adding 2 or setting it to 1 does, while adding -1
        // or setting it to 0 does not. The item conditions in the card checks depend on this
        // difference.
        if ((m.modificationType == Type::add && m.itemAmountAdd > 0) ||
            (m.modificationType == Type::set && m.itemAmountSet > 0))
            f_.story.itemsGiven.insert(item->name);
    }

    void extras(const std::vector<C_AdditionalModifiers>& list, const std::string& at) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            const C_AdditionalModifiers& e = list[i];
            switch (e.targetType) {
                case E_ModifierTargetType::item:
                    itemChange(e.itemChange, indexed(at, i) + ".itemChange");
                    break;
                case E_ModifierTargetType::dictionary: {
                    StoryUses::DictionaryKey& key = f_.story.dictionary[e.dictionaryChange.key];
                    note(key.writtenAt, at, i);
                    // Each written text is kept, not just the first, because a condition may ask
                    // for any one of them.
                    key.values.insert(e.dictionaryChange.value);
                    break;
                }
                // Only the name is kept for quests and history events, without the place.
                case E_ModifierTargetType::quest:
                    if (e.questChange.quest)
                        f_.story.questsFulfilled.insert(e.questChange.quest->name);
                    break;
                case E_ModifierTargetType::timeline:
                    if (e.historyEvent.newHistoryEvent)
                        f_.story.historyRecorded.insert(e.historyEvent.newHistoryEvent->name);
                    break;
                // A log entry changes no story state. Its text may hold placeholders, which
                // result() reads through textsOf.
                case E_ModifierTargetType::gamelog:
                    break;
            }
        }
    }

    void result(const Result& r, const std::string& at) {
        conditions(r.conditions, at + ".conditions");
        for (const auto& [t, path] : textsOf(r)) text(*t, at + path);
        // Each group is read whatever the type of the result, so a group that the type never
        // executes still counts as a use. groupsOf is the stricter view, limited to what an answer
        // may execute.
        const auto group = [&](const EventScript::modifierGroup& g, const std::string& name) {
            extras(g.extras, at + "." + name + ".extras");
        };
        group(r.modifiers, "modifiers");
        group(r.modifiersTrue, "modifiersTrue");
        group(r.modifiersFalse, "modifiersFalse");
        for (std::size_t i = 0; i < r.randomModifiers.size(); ++i)
            group(r.randomModifiers[i], "randomModifiers[" + std::to_string(i) + "]");
    }

    void card(const EventScript& card) {
        // Built once per card and extended for each field below.
        const std::string at = place_.of(card);
        conditions(card.conditions, at + ".conditions");
        for (const auto& [t, path] : textsOf(card)) text(t->textContent, at + path);
        const std::vector<const Result*> results = allResults(card);
        for (std::size_t i = 0; i < results.size(); ++i)
            result(*results[i], at + ".Results." + kResultNames[i]);
        // Despawn changes belong to the card and not to an answer, so they are read apart from the
        // results.
        extras(card.changeExtrasOnCardDespawn, at + ".changeExtrasOnCardDespawn");
    }

private:
    // Gives null for an unknown name; the names are compared exactly.
    const InventoryItem* itemNamed(const std::string& key) const {
        for (const InventoryItem* item : f_.allItems)
            if (item->name == key) return item;
        return nullptr;
    }

    // Places are "file: path": the list's place and the entry's index.
    static void note(std::string& slot, const std::string& at, std::size_t i) {
        // The first place wins, and the text is built only when it will be kept, which spares the
        // work for the many later uses.
        if (slot.empty()) slot = indexed(at, i);
    }

    ContentFacts& f_;
    const ContentPlace& place_;
};

// Collects the components of one type below all roots of the world. The one list is handed to each
// root in turn, so the call has to append to it and not replace it.
template <typename T>
std::vector<T*> componentsOf(World& world) {
    std::vector<T*> found;
    for (const auto& root : world.roots()) root->GetComponentsInChildren(found, true);
    return found;
}

// Adds a card once, however often it is referred to, and notes the group if there is one. A
// reference that is empty or has no EventScript at its root is ignored.
void addCard(ContentFacts& f, const TemplateRef& ref, const CardStack::cardCategory* group) {
    const EventScript* script = ref ? ref.root->GetComponent<EventScript>() : nullptr;
    if (!script) return;
    // The size before the insertion is the index the new card is about to get. If the script is
    // already known, emplace changes nothing and the iterator gives its existing index.
    auto [it, added] = f.cardIndex.emplace(script, f.cards.size());
    if (added) f.cards.push_back({script, {}, {}, false});
    if (group) f.cards[it->second].groups.push_back(group);
}

void gatherCards(ContentFacts& f) {
    for (const CardStack* deck : f.decks) {
        for (const CardStack::cardCategory& group : deck->allCards)
            for (const TemplateRef& card : group.groupCards) addCard(f, card, &group);
        // A fallback card is added without a group, so one that is in no group elsewhere keeps an
        // empty list, which checkNeverDrawnCards tests.
        addCard(f, deck->fallBackCard, nullptr);
    }
    // By index: follow-ups found on the way are appended and followed in this pass.
    for (std::size_t i = 0; i < f.cards.size(); ++i) {
        // The answers point into the script and not into f.cards, so they stay valid when addCard
        // makes the vector grow. For the same reason the card is looked up by index each time and
        // not held by reference.
        for (const auto& [answer, name] : answersOf(*f.cards[i].script)) {
            for (const EventScript::modifierGroup* group : groupsOf(*answer)) {
                addCard(f, group->followUpCard, nullptr);
                const EventScript* next =
                    group->followUpCard ? group->followUpCard.root->GetComponent<EventScript>()
                                        : nullptr;
                if (!next) continue;
                // Kept in the order of answers and groups, and repeated if several lead to the
                // same card. The loop check takes the first of them to show a path.
                f.cards[i].followUps.push_back(next);
                // The index exists, as addCard ran for the same reference just above.
                f.cards[f.cardIndex.at(next)].followUpTarget = true;
            }
        }
    }
}

// Reads the story uses of the decks and of components placed in the scene. It runs after the
// cards, so a place on a card is kept over one found here.
void gatherSceneStory(World& world, Gatherer& g, const ContentPlace& place, ContentFacts& f) {
    for (const CardStack* deck : f.decks)
        for (std::size_t i = 0; i < deck->allCards.size(); ++i)
            g.conditions(deck->allCards[i].subStackCondition,
                         place.of(*deck, indexed(".allCards", i) + ".subStackCondition"));
    for (const Inventory_ChangeItem* c : componentsOf<Inventory_ChangeItem>(world))
        for (std::size_t i = 0; i < c->itemChanges.size(); ++i)
            g.itemChange(c->itemChanges[i], place.of(*c, indexed(".itemChanges", i)));
    for (const GameDictionary_InputField* c : componentsOf<GameDictionary_InputField>(world)) {
        StoryUses::DictionaryKey& key = f.story.dictionary[c->DictionaryKey];
        // The player types the text, so no list of values can tell what the entry will hold, and
        // conditions on it are taken as possible.
        key.anyValue = true;
        if (key.writtenAt.empty()) key.writtenAt = place.of(*c, ".DictionaryKey");
    }
    for (const conditionalActionList* c : componentsOf<conditionalActionList>(world)) {
        g.conditions(c->preConditions.conditions, place.of(*c, ".preConditions.conditions"));
        for (std::size_t i = 0; i < c->actionList.size(); ++i) {
            const std::string at = place.of(*c, indexed(".actionList", i));
            g.conditions(c->actionList[i].elementCondition.conditions,
                         at + ".elementCondition.conditions");
            // Listed actions carry a result like that of a card's answer, so the same reader
            // serves for both.
            g.result(c->actionList[i].changes.result, at + ".changes.result");
        }
    }
    for (const TextReplacementDisplay* c : componentsOf<TextReplacementDisplay>(world))
        g.text(c->text, place.of(*c, ".text"));
    for (const ResultCheat* c : componentsOf<ResultCheat>(world))
        g.result(c->changes.result, place.of(*c, ".changes.result"));
    // Generic because the three component types below have nothing in common here but a
    // conditionsToTest list.
    const auto tested = [&](const auto* c) {
        g.conditions(c->conditionsToTest, place.of(*c, ".conditionsToTest"));
    };
    for (const auto* c : componentsOf<valueDependentEvent>(world)) tested(c);
    for (const auto* c : componentsOf<valueDependentTimer>(world)) tested(c);
    for (const auto* c : componentsOf<valueDependentConditionalImages>(world)) tested(c);
}

// Hook arguments are written {"asset": name}, wherever the hook sits in the component.
void findHookAssets(const Json& json, const Resources& resources, ContentFacts& f) {
    // Walks the JSON to any depth. Values that are neither object nor array hold no further
    // members and end the walk.
    if (json.is_object()) {
        const auto asset = json.find("asset");
        // Only an object with "asset" as its single member counts: {"asset": "Lamp"} is an
        // argument, while an object with a second member beside it is searched as ordinary data.
        if (json.size() == 1 && asset != json.end() && asset->is_string()) {
            // A name that no asset has is left out without a finding.
            if (const Asset* a = resources.findAssetOf<Asset>(asset->get<std::string>()))
                f.story.hookAssets.insert(a->name);
            return;
        }
        for (const auto& member : json) findHookAssets(member, resources, f);
    } else if (json.is_array()) {
        for (const auto& element : json) findHookAssets(element, resources, f);
    }
}

// Writes each component to JSON and searches that, so hooks are found without knowing the fields
// of each component type. Components that report no type cannot be written and are skipped.
void gatherHookAssets(const SceneObject& object, const Resources& resources, ContentFacts& f) {
    for (const auto& c : object.components())
        if (const ObjectType* type = c->type()) findHookAssets(type->write(*c, {}), resources, f);
    for (const auto& child : object.children()) gatherHookAssets(*child, resources, f);
}

// A card's own hooks, read directly: writing thousands of cards whole would cost more than
// every other check together.
void gatherCardHookAssets(const EventScript& card, ContentFacts& f) {
    // A card hook that is not listed here goes unseen, and the items it hands out would then be
    // reported as given by no content.
    for (const mEvent* hook : {&card.OnCardSpawn, &card.OnCardDespawn, &card.OnSwipeLeft,
                               &card.OnSwipeRight, &card.OnSwipeUp, &card.OnSwipeDown,
                               &card.OnAdditionalChoice_0, &card.OnAdditionalChoice_1})
        for (const HookCall& call : hook->calls)
            if (const auto* ref = std::get_if<Ref<Object>>(&call.arg.value))
                if (const auto* asset = dynamic_cast<const Asset*>(ref->get()))
                    f.story.hookAssets.insert(asset->name);
}

// Items and quests are assets and not scene objects, so their places are built from class and name
// instead of from a component.
void gatherAssets(Gatherer& g, ContentFacts& f) {
    for (const InventoryItem* item : f.allItems) {
        const auto at = [&](const char* field) {
            return ContentPlace::inAsset("InventoryItem", item->name, field);
        };
        g.text(item->description, at("description"));
        g.conditions(item->consumeConditions.conditions, at("consumeConditions.conditions"));
        g.result(item->consumeEffect.result, at("consumeEffect.result"));
    }
    for (const QuestDefinition* quest : f.allQuests) {
        const auto at = [&](const char* field) {
            return ContentPlace::inAsset("QuestDefinition", quest->name, field);
        };
        g.text(quest->description, at("description"));
        g.conditions(quest->activatabilityConditions.conditions,
                     at("activatabilityConditions.conditions"));
        g.conditions(quest->fullfilmentConditions.conditions,
                     at("fullfilmentConditions.conditions"));
        g.result(quest->fullfillmentResult.result, at("fullfillmentResult.result"));
    }
}

}  // namespace

// Adds the uses found elsewhere to these. A place already known here is kept, so the order of
// merging decides which one is shown, while names, values and flags only ever add up.
void StoryUses::merge(const StoryUses& other) {
    const auto first = [](std::string& slot, const std::string& place) {
        if (slot.empty()) slot = place;
    };
    for (const auto& [key, use] : other.items) {
        first(items[key].readAt, use.readAt);
        first(items[key].writtenAt, use.writtenAt);
    }
    for (const auto& [key, use] : other.dictionary) {
        // Creates the entry if it is new here, with empty places that the two lines below then
        // fill.
        DictionaryKey& mine = dictionary[key];
        first(mine.readAt, use.readAt);
        first(mine.writtenAt, use.writtenAt);
        mine.values.insert(use.values.begin(), use.values.end());
        // Once any side leaves the text open, the merged entry stays open.
        mine.anyValue = mine.anyValue || use.anyValue;
    }
    // The first pair is spelled out so that the braces after it take the same type. A new set of
    // names in StoryUses needs a line here, or merging drops it.
    for (auto [mine, theirs] : {std::pair{&itemsGiven, &other.itemsGiven},
                                {&hiddenItems, &other.hiddenItems},
                                {&history, &other.history},
                                {&historyRecorded, &other.historyRecorded},
                                {&openQuests, &other.openQuests},
                                {&questsFulfilled, &other.questsFulfilled},
                                {&hookAssets, &other.hookAssets}})
        mine->insert(theirs->begin(), theirs->end());
}

// The groups that executing the result may apply, as pointers into it, so the result must outlive
// them. One of them is applied at a time, which is why the checks ask whether each group ends the
// reign, or whether any leaves a loop.
std::vector<const EventScript::modifierGroup*> groupsOf(const Result& result) {
    switch (result.resultType) {
        case EventScript::resultTypes::simple:
            return {&result.modifiers};
        case EventScript::resultTypes::conditional:
        case EventScript::resultTypes::randomConditions:
            return {&result.modifiersTrue, &result.modifiersFalse};
        case EventScript::resultTypes::random: {
            std::vector<const EventScript::modifierGroup*> out;
            // An empty random list gives no groups, a case that callers have to expect.
            for (const EventScript::modifierGroup& g : result.randomModifiers) out.push_back(&g);
            return out;
        }
    }
    return {};
}

// The answers a player can swipe, each with its field name for building a place. Left and right
// are there for any swipe type, so the list is never empty, and the additional choices are not
// part of it.
std::vector<std::pair<const Result*, const char*>> answersOf(const EventScript& card) {
    const EventScript::resultGroup& r = card.Results;
    std::vector<std::pair<const Result*, const char*>> out{{&r.resultLeft, "resultLeft"},
                                                           {&r.resultRight, "resultRight"}};
    if (card.swipeType == EventScript::E_SwipeType::FourDirection) {
        out.emplace_back(&r.resultUp, "resultUp");
        out.emplace_back(&r.resultDown, "resultDown");
    }
    return out;
}

// Pointers into the card, each with the path to append to the card's place. Texts of unused
// directions are included.
std::vector<std::pair<const EventScript::eventText*, std::string>> textsOf(
    const EventScript& card) {
    const EventScript::eventTexts& t = card.textFields;
    std::vector<std::pair<const EventScript::eventText*, std::string>> out{
        {&t.titleText, ".textFields.titleText"},   {&t.questionText, ".textFields.questionText"},
        {&t.answerLeft, ".textFields.answerLeft"}, {&t.answerRight, ".textFields.answerRight"},
        {&t.answerUp, ".textFields.answerUp"},     {&t.answerDown, ".textFields.answerDown"}};
    for (std::size_t i = 0; i < t.additionalTexts.size(); ++i)
        out.emplace_back(&t.additionalTexts[i], indexed(".textFields.additionalTexts", i));
    return out;
}

// The texts a result would write to the timeline or the game log, with paths such as
// ".modifiers.extras[0].newGameLog.text". As in Gatherer::result, all groups are read whatever the
// result type.
std::vector<std::pair<const std::string*, std::string>> textsOf(const Result& result) {
    std::vector<std::pair<const std::string*, std::string>> out;
    const auto group = [&](const EventScript::modifierGroup& g, const std::string& name) {
        for (std::size_t i = 0; i < g.extras.size(); ++i) {
            const C_AdditionalModifiers& e = g.extras[i];
            const std::string at = "." + name + indexed(".extras", i);
            // An entry has fields for each target type, and only the text of the type it is set to
            // counts.
            if (e.targetType == E_ModifierTargetType::timeline)
                out.emplace_back(&e.historyEvent.additionalHistoryText,
                                 at + ".historyEvent.additionalHistoryText");
            if (e.targetType == E_ModifierTargetType::gamelog)
                out.emplace_back(&e.newGameLog.text, at + ".newGameLog.text");
        }
    };
    group(result.modifiers, "modifiers");
    group(result.modifiersTrue, "modifiersTrue");
    group(result.modifiersFalse, "modifiersFalse");
    for (std::size_t i = 0; i < result.randomModifiers.size(); ++i)
        group(result.randomModifiers[i], indexed("randomModifiers", i));
    return out;
}

ContentFacts gatherFacts(World& world, const ContentPlace& place) {
    ContentFacts f;
    for (const CardStack* deck : componentsOf<CardStack>(world)) f.decks.push_back(deck);
    // Without a manager the list of values stays empty, and the card checks then leave value
    // conditions alone. If two values share a type, emplace keeps the first.
    if (const valueManager* manager = valueManager::instance)
        for (const Ref<ValueScript>& value : manager->values)
            if (const ValueScript* v = value.get()) f.values.emplace(v->valueType, v);
    const Resources& resources = world.resources();
    // Takes the asset type from the list itself by stripping the pointer and const from its
    // elements, so each call needs only the class name.
    const auto fill = [&](auto& list, const char* className) {
        using T = std::remove_const_t<
            std::remove_pointer_t<typename std::decay_t<decltype(list)>::value_type>>;
        for (const T* asset : resources.assetsOf<T>(className)) list.push_back(asset);
    };
    // Has to come before the gatherer runs, as placeholders are matched against allItems.
    fill(f.allItems, "InventoryItem");
    fill(f.allQuests, "QuestDefinition");
    fill(f.allHistory, "HistoryEvent");
    gatherCards(f);
    Gatherer g(f, place);
    // Cards go first, so where a card and a scene component both use an item, the place on the
    // card is the one kept.
    for (const ContentFacts::Card& card : f.cards) g.card(*card.script);
    gatherSceneStory(world, g, place, f);
    gatherAssets(g, f);
    for (const auto& root : world.roots()) gatherHookAssets(*root, resources, f);
    // Cards are templates outside the scene's roots, so the walk above does not stand in for this
    // pass over their hooks.
    for (const ContentFacts::Card& card : f.cards) gatherCardHookAssets(*card.script, f);
    for (const InventoryItem* item : f.allItems)
        if (!item->visible) f.story.hiddenItems.insert(item->name);
    for (const HistoryEvent* event : f.allHistory) f.story.history.insert(event->name);
    // A quest without conditions for its fulfilment is listed apart, since no condition tells when
    // it is done.
    for (const QuestDefinition* quest : f.allQuests)
        if (quest->fullfilmentConditions.conditions.empty()) f.story.openQuests.insert(quest->name);
    return f;
}

}  // namespace corvel
