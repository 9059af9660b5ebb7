/*
 * Finds the input field once, in start, and subscribes to the leaving card there. Both Save and
 * the card listener end in SaveEntry, which alone decides whether the text is written.
 */
#include "corvel/story/GameDictionary_InputField.hpp"

#include "corvel/cards/DeckReads.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/story/GameDictionary.hpp"

namespace corvel {

void GameDictionary_InputField::start() {
    inputField = gameObject().GetComponent<InputField>();
    if (!inputField)
        logWarning("Corvel warning (GameDictionary_InputField): '" + gameObject().path() +
                   "' has no InputField; nothing is written to the dictionary.");
    deckSubscription_ = subscribeToCardDestroy([this] { OnCardDestroy(); });
}

bool GameDictionary_InputField::SaveEntry() {
    const InputField* field = inputField.get();
    if (!field) return false;
    // With allowEmptyString off, an empty text leaves whatever an earlier save put under
    // DictionaryKey as it was.
    if (!allowEmptyString && field->text.empty()) return false;
    GameDictionary::SetEntry(DictionaryKey, field->text);
    return true;
}

void GameDictionary_InputField::Save() {
    SaveEntry();
}

void GameDictionary_InputField::OnCardDestroy() {
    SaveEntry();
    // Written once, when the current card leaves.
    deckSubscription_.reset();
}

}  // namespace corvel
