/*
 * Adds the platform classes to the registry under their C++ class names, as the first of the nine
 * steps of builtinRegistry().
 */
#include "corvel/content/TypeBuilder.hpp"
#include "corvel/platform/Animator.hpp"
#include "corvel/platform/Audio.hpp"
#include "corvel/platform/Collider2D.hpp"
#include "corvel/platform/LayoutGroup.hpp"
#include "corvel/platform/PlacedTemplate.hpp"
#include "corvel/platform/VideoPlayer.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// A new component needs its header above and a line here; without the line, a scene that names it
// gets an "unknown component type" error.
void registerPlatformTypes(Registry& registry) {
    addType<Text>(registry, "Text");
    addType<Image>(registry, "Image");
    addType<Slider>(registry, "Slider");
    addType<Scrollbar>(registry, "Scrollbar");
    addType<Toggle>(registry, "Toggle");
    addType<Button>(registry, "Button");
    addType<InputField>(registry, "InputField");
    addType<Animator>(registry, "Animator");
    addType<AudioListener>(registry, "AudioListener");
    addType<AudioSource>(registry, "AudioSource");
    addType<LayoutGroup>(registry, "LayoutGroup");
    addType<PlacedTemplate>(registry, "PlacedTemplate");
    // Only the concrete colliders are keys; Collider2D, the name of their header, finds nothing.
    addType<BoxCollider2D>(registry, "BoxCollider2D");
    addType<CircleCollider2D>(registry, "CircleCollider2D");
    addType<VideoPlayer>(registry, "VideoPlayer");
}

}  // namespace corvel
