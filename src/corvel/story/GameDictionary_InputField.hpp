#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/OwnedListeners.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// Writes the text input field on its own object into the game dictionary under
// DictionaryKey: from a button (Save) or when the current card leaves (OnCardDestroy).
class GameDictionary_InputField : public Component {
public:
    std::string DictionaryKey = "NewKey";
    bool allowEmptyString = false;

    // False, writing nothing, for an empty text that is not allowed or without a field.
    bool SaveEntry();
    void Save();
    void OnCardDestroy();

    void start() override;

    BOOST_DESCRIBE_CLASS(GameDictionary_InputField, (),
                         (DictionaryKey, allowEmptyString, SaveEntry, Save, OnCardDestroy), (), ())

private:
    Ref<InputField> inputField;
    // A field that goes before its card leaves the deck's list with it.
    Subscription deckSubscription_;
};

}  // namespace corvel
