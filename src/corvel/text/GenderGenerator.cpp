/*
 * Shows the entry of a gender list that a game value selects, as translated text and as a picture.
 * Both outputs are blanked at start and filled one frame later, once the value has been looked up;
 * the getters choose the entry afresh on each call.
 */
#include "corvel/text/GenderGenerator.hpp"

#include "corvel/text/TranslationManager.hpp"
#include "corvel/text/ValueIndex.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

thread_local GenderGenerator* GenderGenerator::instance = nullptr;

void GenderGenerator::awake() {
    instance = this;
}

void GenderGenerator::start() {
    if (Text* text = outText.get()) text->text.clear();
    if (Image* image = outImg.get()) {
        // Copied only once, since a repeated start would otherwise take the transparent colour set
        // below as the original.
        if (!colorCopied) {
            originalSpriteColor = image->color;
            colorCopied = true;
        }
        image->color.a = 0;
    }
    TranslatableContent::start();
    startRoutine(refreshNextFrame());
}

void GenderGenerator::onDestroy() {
    if (instance == this) instance = nullptr;
}

Routine GenderGenerator::refreshNextFrame() {
    co_await nextFrame();
    // Looked up before the refresh, which does nothing without a value.
    vs = valueManager::instance ? valueManager::instance->getFirstFittingValue(valueType) : nullptr;
    actualizeUI();
}

const GenderGenerator::gendStringList* GenderGenerator::chosen() const {
    const std::optional<std::size_t> index = indexFromValue(vs.get(), genders.size());
    return index ? &genders[*index] : nullptr;
}

std::string GenderGenerator::getGenderText() const {
    const gendStringList* entry = chosen();
    return entry ? TranslationManager::translateIfAvail(entry->gender) : std::string();
}

Sprite* GenderGenerator::getGenderSprite() const {
    const gendStringList* entry = chosen();
    return entry ? entry->picto.get() : nullptr;
}

void GenderGenerator::actualizeUI() {
    // Without a value the text stays empty and the picture transparent, as start() left them.
    if (!vs) return;
    if (Text* text = outText.get()) text->text = getGenderText();
    if (Image* image = outImg.get()) {
        // Brings back the alpha that start() set to zero.
        image->color = originalSpriteColor;
        image->overrideSprite = getGenderSprite();
    }
}

std::vector<std::string> GenderGenerator::getTranslatableTerms() {
    std::vector<std::string> terms;
    for (const gendStringList& entry : genders) terms.push_back(entry.gender);
    return terms;
}

}  // namespace corvel
