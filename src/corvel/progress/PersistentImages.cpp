/*
 * Keeps a picture choice in step between the stored index, spriteIndex and the image widget. start
 * loads the index through SetSpriteIndex, which limits it, draws the entry and writes the result
 * back. A requested step in update only draws, so its index reaches the store with the next save,
 * at the latest in onDestroy.
 */
#include "corvel/progress/PersistentImages.hpp"

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

void PersistentImages::awake() {
    mImage = gameObject().GetComponent<Image>();
    if (!mImage)
        logWarning("Corvel warning (PersistentImages): '" + gameObject().path() +
                   "' has no image to show the chosen picture on; the choice is only stored.");
}

void PersistentImages::start() {
    load();
    ActualizeImage();
}

void PersistentImages::load() {
    // The setter corrects a stored index that no longer fits: 7 with three entries is stored again
    // as 2.
    SetSpriteIndex(SecureKeystash::GetInt(saveKey));
}

void PersistentImages::save() {
    SecureKeystash::SetInt(saveKey, spriteIndex);
}

void PersistentImages::SetSpriteIndex(std::int32_t index) {
    if (index < 0 || index >= entryCount())
        logWarning("Corvel warning (PersistentImages): There is no element " +
                   std::to_string(index) + " in the sprite list at '" + gameObject().name +
                   "'. Possible values range from 0 to " + std::to_string(entryCount() - 1) +
                   ". Index is limited to allowed values.");
    spriteIndex = index;
    limitActSpriteIndex();
    ActualizeImage();
    save();
}

// With three entries, 5 becomes 2 and -4 becomes 0.
void PersistentImages::limitActSpriteIndex() {
    if (spriteIndex >= entryCount()) spriteIndex = entryCount() - 1;
    // Also the empty list's index, which the line above has made -1.
    if (spriteIndex < 0) spriteIndex = 0;
}

void PersistentImages::ActualizeImage() {
    // An empty list must leave here, because its limited index of 0 would still read past the end
    // below.
    if (imageSets.empty()) {
        logWarning("Corvel warning (PersistentImages): The list of sprites at '" +
                   gameObject().name + "' has no elements to select from.");
        return;
    }
    Image* image = mImage.get();
    if (!image) return;
    const C_ImageConfig& entry = imageSets[static_cast<std::size_t>(spriteIndex)];
    image->overrideSprite = entry.sprite;
    image->color = entry.color;
}

void PersistentImages::update() {
    if (!testNextImage) return;
    // Cleared first, so one request advances one entry; from index 2 of three, (2 + 1) % 3 wraps
    // to 0.
    testNextImage = false;
    // The wrap needs a list to wrap in: an empty one only reports itself.
    if (!imageSets.empty()) spriteIndex = (spriteIndex + 1) % entryCount();
    ActualizeImage();
}

void PersistentImages::onDestroy() {
    save();
}

}  // namespace corvel
