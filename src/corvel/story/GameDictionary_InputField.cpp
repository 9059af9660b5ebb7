#include "corvel/story/GameDictionary_InputField.hpp"

#include "corvel/cards/CardStack.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/story/GameDictionary.hpp"

namespace corvel {

void GameDictionary_InputField::start() {
    inputField = gameObject().GetComponent<InputField>();
    if (!inputField)
        logWarning("Corvel warning (GameDictionary_InputField): '" + gameObject().path() +
                   "' has no InputField; nothing is written to the dictionary.");
    if (CardStack* deck = CardStack::instance) {
        // By reference, so a field destroyed before the card leaves is skipped.
        const Ref<GameDictionary_InputField> self = this;
        deck->addCardDestroyListener(this, [self] {
            if (GameDictionary_InputField* field = self.get()) field->OnCardDestroy();
        });
    }
}

bool GameDictionary_InputField::SaveEntry() {
    const InputField* field = inputField.get();
    if (!field) return false;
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
    if (CardStack* deck = CardStack::instance) deck->removeCardDestroyListener(this);
}

void GameDictionary_InputField::onDestroy() {
    if (CardStack::instance) CardStack::instance->removeCardDestroyListener(this);
}

}  // namespace corvel
