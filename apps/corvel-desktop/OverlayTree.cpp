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

namespace {

void layoutTree(const SceneObject& object, const LayoutRect& parentRect,
                const Affine2& parentToScreen, int depth, std::vector<LayoutBox>& out) {
    if (!object.activeInHierarchy()) return;
    LayoutBox box;
    box.object = &object;
    box.depth = depth;
    Affine2 toParent;
    placeChild(parentRect, object.transform, box.rect, toParent);
    box.toScreen = toParent.then(parentToScreen);
    out.push_back(box);
    const LayoutRect rect = box.rect;
    const Affine2 toScreen = box.toScreen;
    for (const auto& c : object.children()) layoutTree(*c, rect, toScreen, depth + 1, out);
}

}  // namespace

void layout(const SceneObject& root, Vector2 reference, Vector2 screen,
            std::vector<LayoutBox>& out) {
    const CanvasFit fit = fitCanvas(reference, screen);
    const Affine2 canvasToScreen{fit.scale, 0, 0, fit.scale, fit.offset.x, fit.offset.y};
    layoutTree(root, {0, 0, reference.x, reference.y}, canvasToScreen, 0, out);
}

}  // namespace corvel::overlay
