#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "corvel/authoring/ContentPlace.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/story/HistoryEvent.hpp"
#include "corvel/story/InventoryItem.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {

// Where content reads and writes the story state, by key, so that the uses of every scene of a
// game add up. Places are "file: path" texts (see ContentPlace), the first found of each.
struct StoryUses {
    struct Use {
        std::string readAt;
        std::string writtenAt;
    };
    struct DictionaryKey : Use {
        std::set<std::string> values;  // the values content sets
        bool anyValue = false;         // an input field writes what the player types
    };

    std::map<std::string, Use> items;
    std::set<std::string> itemsGiven;   // added or set to a positive amount
    std::set<std::string> hiddenItems;  // not shown by the inventory
    std::map<std::string, DictionaryKey> dictionary;
    std::set<std::string> history;  // every history event
    std::set<std::string> historyRecorded;
    std::set<std::string> openQuests;  // quests without fulfilment conditions
    std::set<std::string> questsFulfilled;
    // Data assets a hook passes to a method: what the method does with them is its own
    // business, so they count as read and written.
    std::set<std::string> hookAssets;

    // Adds the uses of another scene; the first place of each stays.
    void merge(const StoryUses& other);
};

// What the authoring checks need to know of a started scene, gathered in one pass: its decks
// and their cards, its values, and where content reads and writes the story state.
struct ContentFacts {
    struct Card {
        const EventScript* script = nullptr;
        // The groups that hold the card, of every deck.
        std::vector<const CardStack::cardCategory*> groups;
        std::vector<const EventScript*> followUps;  // in answer order, repeats kept
        bool followUpTarget = false;                // of a card
    };
    std::vector<const CardStack*> decks;
    std::vector<Card> cards;  // every card a deck names, its follow-ups included
    std::map<const EventScript*, std::size_t> cardIndex;
    std::map<valueDefinitions::values, const ValueScript*> values;  // the first of each type
    StoryUses story;
    std::vector<const InventoryItem*> allItems;
    std::vector<const QuestDefinition*> allQuests;
    std::vector<const HistoryEvent*> allHistory;
};

// The facts of the scene in `world`, whose components have started.
ContentFacts gatherFacts(World& world, const ContentPlace& place);

// The groups an answer's result may execute, as the result type chooses them.
std::vector<const EventScript::modifierGroup*> groupsOf(const EventScript::result& result);

// The answers the player can give to a card: left and right, and up and down on a
// four-direction card; with the field name of each.
std::vector<std::pair<const EventScript::result*, const char*>> answersOf(const EventScript& card);

// The authored texts of a card with their field paths (".textFields.titleText", ...).
std::vector<std::pair<const EventScript::eventText*, std::string>> textsOf(const EventScript& card);

// Every authored text of a result's groups (history and game log texts) with its path below
// the result.
std::vector<std::pair<const std::string*, std::string>> textsOf(const EventScript::result& result);

}  // namespace corvel
