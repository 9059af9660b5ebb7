/*
 * Small builders for the overlay's object tree: placed fills in a transform, child hangs a new
 * object with it under a parent, and image and text add a drawable component to such an object.
 */
#include "OverlayTree.hpp"

namespace corvel::overlay {

Transform placed(Vector2 anchorMin, Vector2 anchorMax, Vector2 position, Vector2 size,
                 Vector2 pivot) {
    Transform t;
    t.anchorMin = anchorMin;
    t.anchorMax = anchorMax;
    t.anchoredPosition = position;
    t.sizeDelta = size;
    t.pivot = pivot;
    return t;
}

// The parent takes over ownership, so the returned reference is for further setup and not for
// deleting.
SceneObject& child(SceneObject& parent, std::string name, const Transform& transform) {
    auto object = std::make_unique<SceneObject>(std::move(name));
    object->transform = transform;
    return parent.addChild(std::move(object));
}

Image& image(SceneObject& object, Color color) {
    Image& image = object.AddComponent<Image>();
    image.color = color;
    return image;
}

Text& text(SceneObject& object, int fontSize, TextAnchor alignment, Color color) {
    Text& text = object.AddComponent<Text>();
    text.fontSize = fontSize;
    text.alignment = alignment;
    text.color = color;
    return text;
}

}  // namespace corvel::overlay
