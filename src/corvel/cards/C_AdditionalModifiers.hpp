#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/GameLogEntry.hpp"
#include "corvel/story/Inventory_ChangeItem.hpp"
#include "corvel/story/QuestChange.hpp"
#include "corvel/story/TimelineEventChange.hpp"

namespace corvel {

// Which story-state module a change of an answer goes to.
enum class E_ModifierTargetType { item = 0, dictionary = 1, quest = 2, timeline = 3, gamelog = 4 };
BOOST_DESCRIBE_ENUM(E_ModifierTargetType, item, dictionary, quest, timeline, gamelog)

// One story-state change of an answer; only the member that matches targetType is used.
struct C_AdditionalModifiers {
    E_ModifierTargetType targetType = E_ModifierTargetType::item;
    Inventory_ChangeItem::itemModifier itemChange;
    GameDictionary::C_DictionaryChange dictionaryChange;
    C_QuestChange questChange;
    C_TimelLineEventChange historyEvent;
    C_InspectorGameLogEntry newGameLog;

    // The history text, then the game log text: the texts of a change that need translation.
    std::vector<std::string> GetTranslatableContent() const;

    BOOST_DESCRIBE_CLASS(C_AdditionalModifiers, (),
                         (targetType, itemChange, dictionaryChange, questChange, historyEvent,
                          newGameLog),
                         (), ())
};

}  // namespace corvel
