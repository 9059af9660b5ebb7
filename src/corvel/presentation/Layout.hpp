#pragma once

// Where interface elements land on screen, worked out from their transforms alone, so the
// window, its pointer and the tests share one answer without a renderer.

#include <vector>

#include "corvel/platform/Math.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

class World;

// x' = a·x + c·y + tx, y' = b·x + d·y + ty.
struct Affine2 {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vector2 apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Affine2 then(const Affine2& outer) const;  // outer ∘ this
    // The inverse; a transform that squashes the plane (zero scale) has none and gives false.
    bool invert(Affine2& out) const;
};

// An axis-aligned rectangle in some frame, by its lower-left corner and its size.
struct LayoutRect {
    float x = 0, y = 0, width = 0, height = 0;

    bool contains(Vector2 p) const {
        return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
    }
};

// How the reference canvas sits in a screen: a uniform scale that fits it whole (the shorter
// fit wins), centred, with the rest of the screen as bars.
struct CanvasFit {
    float scale = 1;
    Vector2 offset;  // screen pixels from the lower-left corner to the canvas's corner
};
CanvasFit fitCanvas(Vector2 reference, Vector2 screen);

// One laid-out object: its rectangle in its own frame (the pivot at the origin) and the map
// from that frame to screen pixels, measured from the lower-left corner like the input.
struct LayoutBox {
    const SceneObject* object = nullptr;
    LayoutRect rect;
    Affine2 toScreen;
    int depth = 0;

    Vector2 corner(float u, float v) const {
        return toScreen.apply({rect.x + u * rect.width, rect.y + v * rect.height});
    }
    // Whether a screen point falls inside the rectangle.
    bool hit(Vector2 screenPoint) const;
    // A screen point in the rectangle's frame, 0..1 across each side; false when the box has
    // no area on screen.
    bool normalized(Vector2 screenPoint, Vector2& out) const;
    // The scale from reference pixels to screen pixels along each local axis.
    Vector2 screenScale() const;
};

// The rectangle of a child inside its parent's rectangle, and the map from the child's frame
// into the parent's: anchors span part of the parent, the size adds to that span, the pivot
// sits at the anchored position, then scale and rotation about the pivot.
void placeChild(const LayoutRect& parent, const Transform& transform, LayoutRect& rect,
                Affine2& toParent);

// Every active object of the scene in drawing order (the hierarchy, depth first, roots in
// order); the scene's roots lie in the reference canvas fitted to the screen.
void layoutScene(const World& world, Vector2 reference, Vector2 screen,
                 std::vector<LayoutBox>& out);
// One tree laid out as a root of that canvas, its boxes appended to `out`.
void layoutRoot(const SceneObject& root, Vector2 reference, Vector2 screen,
                std::vector<LayoutBox>& out);

}  // namespace corvel
