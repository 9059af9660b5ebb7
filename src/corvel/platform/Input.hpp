#pragma once

#include <boost/describe/enum.hpp>
#include <string>
#include <string_view>
#include <unordered_set>

#include "corvel/platform/KeyCode.hpp"
#include "corvel/platform/Math.hpp"

namespace corvel {

enum class DeviceOrientation {
    Unknown,
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    // Lying flat: the screen up or down, neither portrait nor landscape.
    FaceUp,
    FaceDown
};
BOOST_DESCRIBE_ENUM(DeviceOrientation, Unknown, Portrait, PortraitUpsideDown, LandscapeLeft,
                    LandscapeRight, FaceUp, FaceDown)

// Input state of one world, fed by SDL, the terminal or a script. Keys go by their SDL-style
// names ("LeftArrow", "Space", "A"); positions are pixels from the bottom-left corner.
class Input {
public:
    // Held for the game: a press the interface has claimed is not.
    bool pointerHeld() const { return pointerHeld_ && !pointerClaimed_; }
    // Held, whoever the press belongs to.
    bool rawPointerHeld() const { return pointerHeld_; }
    Vector2 pointerPosition() const { return pointerPosition_; }
    void setPointer(bool held, Vector2 position) {
        setPointerHeld(held);
        pointerPosition_ = position;
    }
    void setPointerHeld(bool held) {
        pointerHeld_ = held;
        if (!held) pointerClaimed_ = false;
    }
    // The current press belongs to an interface element (a button, a slider) until it is
    // released, so the game does not take it for a drag.
    void claimPointer() { pointerClaimed_ = pointerHeld_; }
    bool pointerClaimed() const { return pointerClaimed_; }
    void setPointerPosition(Vector2 position) { pointerPosition_ = position; }

    bool GetKey(std::string_view name) const;
    bool GetKeyDown(std::string_view name) const;
    bool GetKeyUp(std::string_view name) const;
    // Mostly asked every frame with no key pressed: the name is looked up only when one is.
    bool GetKey(KeyCode code) const { return !held_.empty() && GetKey(keyName(code)); }
    bool GetKeyDown(KeyCode code) const { return !down_.empty() && GetKeyDown(keyName(code)); }
    bool GetKeyUp(KeyCode code) const { return !up_.empty() && GetKeyUp(keyName(code)); }
    // Held until setKey(name, false). A key pressed and released between two frames goes down
    // and up in the next one.
    void setKey(std::string_view name, bool held);
    // Held for the next frame only.
    void pressKey(std::string_view name);
    // Text typed (UTF-8), readable from the next frame on until the one after.
    void typeText(std::string_view text) { typed_ += text; }
    const std::string& inputString() const { return inputString_; }

    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    void setScreen(int width, int height) {
        screenWidth_ = width;
        screenHeight_ = height;
    }
    DeviceOrientation orientation() const { return orientation_; }
    void setOrientation(DeviceOrientation orientation) { orientation_ = orientation; }

    // The world brackets every frame with these; they turn held keys into down/up edges.
    void beginFrame();
    void endFrame();

private:
    static bool contains(const std::unordered_set<std::string>& set, std::string_view name) {
        return !set.empty() && set.find(std::string(name)) != set.end();
    }

    bool pointerHeld_ = false;
    bool pointerClaimed_ = false;
    std::string typed_, inputString_;
    Vector2 pointerPosition_;
    std::unordered_set<std::string> held_, heldLastFrame_, down_, up_, oneFrame_, tapped_;
    int screenWidth_ = 1080, screenHeight_ = 1920;
    DeviceOrientation orientation_ = DeviceOrientation::Portrait;
};

}  // namespace corvel
