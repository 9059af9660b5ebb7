#pragma once

namespace corvel {

struct Sprite;

// Shows a change of a value (its miniature and the amount) on the scene's info display; the
// values write to it after an answer. Nothing in a scene without one.
void showOnInfoDisplay(Sprite* miniature, float number);

}  // namespace corvel
