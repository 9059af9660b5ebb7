/*
 * Turns the scene tree into a flat list of boxes, each with a rectangle about its own pivot and a
 * transform to the screen. Roots are placed in the reference canvas, which is scaled evenly and
 * centred on the screen; children are placed in their parent's rectangle and their transform is
 * chained onto the parent's. Parents come before their children, and an inactive object is left
 * out with its whole subtree.
 */
#include "corvel/presentation/Layout.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "corvel/platform/World.hpp"

namespace corvel {

// This transform acts first and `o` second: doubling, then moving by 10, takes 3 to 16, while the
// other order would give 26.
Affine2 Affine2::then(const Affine2& o) const {
    return {o.a * a + o.c * b, o.b * a + o.d * b,          o.a * c + o.c * d,
            o.b * c + o.d * d, o.a * tx + o.c * ty + o.tx, o.b * tx + o.d * ty + o.ty};
}

bool Affine2::invert(Affine2& out) const {
    const float det = a * d - b * c;
    // A zero scale on either axis ends here, with `out` left untouched.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12f) return false;
    const float inv = 1 / det;
    out = {d * inv, -b * inv, -c * inv, a * inv, (c * ty - d * tx) * inv, (b * tx - a * ty) * inv};
    return true;
}

CanvasFit fitCanvas(Vector2 reference, Vector2 screen) {
    CanvasFit fit;
    if (reference.x <= 0 || reference.y <= 0) return fit;
    // The smaller ratio keeps the whole reference in view: 800x600 on 1600x900 gives scale 1.5 and
    // offset (200, 0).
    fit.scale = std::max(0.0f, std::min(screen.x / reference.x, screen.y / reference.y));
    fit.offset = {(screen.x - reference.x * fit.scale) / 2,
                  (screen.y - reference.y * fit.scale) / 2};
    return fit;
}

bool LayoutBox::hit(Vector2 p) const {
    Vector2 n;
    return normalized(p, n) && n.x >= 0 && n.x <= 1 && n.y >= 0 && n.y <= 1;
}

bool LayoutBox::normalized(Vector2 p, Vector2& out) const {
    Affine2 inverse;
    // Guards the divisions below; a box without area is therefore never hit.
    if (rect.width == 0 || rect.height == 0 || !toScreen.invert(inverse)) return false;
    const Vector2 local = inverse.apply(p);
    out = {(local.x - rect.x) / rect.width, (local.y - rect.y) / rect.height};
    return true;
}

Vector2 LayoutBox::screenScale() const {
    // Lengths of the transformed unit axes, so rotation does not affect them and a mirroring scale
    // loses its sign.
    return {std::hypot(toScreen.a, toScreen.b), std::hypot(toScreen.c, toScreen.d)};
}

void placeChild(const LayoutRect& parent, const Transform& t, LayoutRect& rect, Affine2& toParent) {
    const float anchorMinX = parent.x + t.anchorMin.x * parent.width;
    const float anchorMinY = parent.y + t.anchorMin.y * parent.height;
    const float anchorMaxX = parent.x + t.anchorMax.x * parent.width;
    const float anchorMaxY = parent.y + t.anchorMax.y * parent.height;
    // Anchors at 0 and 1 in a parent 200 wide with a sizeDelta of -20 give 180; with equal
    // anchors, sizeDelta is the size itself.
    const float width = anchorMaxX - anchorMinX + t.sizeDelta.x;
    const float height = anchorMaxY - anchorMinY + t.sizeDelta.y;
    // The pivot becomes the local origin, so the scale and rotation below leave it in place.
    rect = {-t.pivot.x * width, -t.pivot.y * height, width, height};
    // The pivot's place inside the anchors' span, then moved by the anchored position.
    const float px = anchorMinX + t.pivot.x * (anchorMaxX - anchorMinX) + t.anchoredPosition.x;
    const float py = anchorMinY + t.pivot.y * (anchorMaxY - anchorMinY) + t.anchoredPosition.y;
    const float radians = t.localEulerAngles.z * std::numbers::pi_v<float> / 180;
    const float cos = std::cos(radians), sin = std::sin(radians);
    const float sx = t.localScale.x, sy = t.localScale.y;
    toParent = {cos * sx, sin * sx, -sin * sy, cos * sy, px, py};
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
    // Copies: `out` grows, and may move its elements, under the loop.
    const LayoutRect rect = box.rect;
    const Affine2 toScreen = box.toScreen;
    for (const auto& child : object.children()) layoutTree(*child, rect, toScreen, depth + 1, out);
}

}  // namespace

void layoutScene(const World& world, Vector2 reference, Vector2 screen,
                 std::vector<LayoutBox>& out) {
    out.clear();
    for (const auto& root : world.roots()) layoutRoot(*root, reference, screen, out);
}

// Appends without clearing, which lets layoutScene gather all roots in one list.
void layoutRoot(const SceneObject& root, Vector2 reference, Vector2 screen,
                std::vector<LayoutBox>& out) {
    const CanvasFit fit = fitCanvas(reference, screen);
    const Affine2 canvasToScreen{fit.scale, 0, 0, fit.scale, fit.offset.x, fit.offset.y};
    layoutTree(root, {0, 0, reference.x, reference.y}, canvasToScreen, 0, out);
}

}  // namespace corvel
