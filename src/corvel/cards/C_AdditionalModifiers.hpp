#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/story/GameDictionary.hpp"

namespace corvel {

// Which story-state module a change of an answer goes to.
enum class E_ModifierTargetType { item = 0, dictionary = 1, quest = 2, timeline = 3, gamelog = 4 };
BOOST_DESCRIBE_ENUM(E_ModifierTargetType, item, dictionary, quest, timeline, gamelog)

// One story-state change of an answer; only the member that matches targetType is used.
struct C_AdditionalModifiers {
    E_ModifierTargetType targetType = E_ModifierTargetType::item;
    GameDictionary::C_DictionaryChange dictionaryChange;

    // The texts of this change that need translation; a dictionary change has none.
    std::vector<std::string> GetTranslatableContent() const { return {}; }

    BOOST_DESCRIBE_CLASS(C_AdditionalModifiers, (), (targetType, dictionaryChange), (), ())
};

}  // namespace corvel
