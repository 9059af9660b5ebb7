/*
 * Adds the text and translation classes to the registry, as the sixth step of builtinRegistry(),
 * so that content can ask for them by name.
 */
#include "corvel/content/TypeBuilder.hpp"
#include "corvel/text/CountryNameGenerator.hpp"
#include "corvel/text/GenderGenerator.hpp"
#include "corvel/text/InfoDisplay.hpp"
#include "corvel/text/TextReplacementDisplay.hpp"
#include "corvel/text/TranslatableContent.hpp"
#include "corvel/text/TranslationManager.hpp"

namespace corvel {

void registerTextTypes(Registry& registry) {
    addType<CountryNameGenerator>(registry, "CountryNameGenerator");
    // No header above is named after CountryNameDisplay; it comes in through the others and still
    // needs its own line to be found.
    addType<CountryNameDisplay>(registry, "CountryNameDisplay");
    addType<GenderGenerator>(registry, "GenderGenerator");
    addType<InfoDisplay>(registry, "InfoDisplay");
    addType<TextReplacementDisplay>(registry, "TextReplacementDisplay");
    addType<TranslatableContent>(registry, "TranslatableContent");
    addType<TranslationManager>(registry, "TranslationManager");
}

}  // namespace corvel
