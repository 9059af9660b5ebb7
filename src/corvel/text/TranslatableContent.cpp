#include "corvel/text/TranslatableContent.hpp"

#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/text/TranslationManager.hpp"

namespace corvel {

std::vector<std::string> TranslatableContent::getTranslatableTerms() {
    return {};
}

void TranslatableContent::start() {
    if (TranslationManager::instance) {
        TranslationManager::instance->registerTranslateableContentScript(this);
        return;
    }
    // Nothing in the game depends on the registration, only the term list lacks the texts;
    // the content goes on without it.
    const std::string_view type = typeName();
    logWarning("Corvel warning (" + std::string(type.empty() ? "TranslatableContent" : type) +
               "): '" + gameObject().path() +
               "' finds no translation manager in the scene; its texts are not registered for "
               "translation.");
}

}  // namespace corvel
