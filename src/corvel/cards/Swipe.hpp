#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Curve.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/KeyCode.hpp"
#include "corvel/platform/Math.hpp"

namespace corvel {

enum class SwipeDirections { none = 0, up = 1, down = 2, left = 3, right = 4 };
BOOST_DESCRIBE_ENUM(SwipeDirections, none, up, down, left, right)

// Detection limits (fractions of the screen) and the hooks the detector fires.
struct normSwipe {
    float swipeDetectionLimit_UD = 0.3f;
    float swipeDetectionLimit_LR = 0.3f;
    mEvent swipeUp;
    mEvent swipeDown;
    mEvent swipeLeft;
    mEvent swipeRight;
    mEvent swipeUpPreview;
    mEvent swipeDownPreview;
    mEvent swipeLeftPreview;
    mEvent swipeRightPreview;
    mEvent swipePreviewReset;
};
BOOST_DESCRIBE_STRUCT(normSwipe, (),
                      (swipeDetectionLimit_UD, swipeDetectionLimit_LR, swipeUp, swipeDown,
                       swipeLeft, swipeRight, swipeUpPreview, swipeDownPreview, swipeLeftPreview,
                       swipeRightPreview, swipePreviewReset))

// Turns pointer drags and arrow keys into a drag vector (fractions of the screen) and into
// preview and answer hooks. Keys steer a virtual pointer to just beyond a limit; the same key
// again confirms. Before the first touch the vector may follow an idle curve as a hint.
class Swipe : public Component {
public:
    struct C_IdleConfig {
        Curve idleCurve;
        bool idleActive = false;
        bool startIdle = false;
        // Frames with a touch or key positioning so far; the hint starts only at 0.
        std::int32_t touchCount = 0;
        float idleTime = 0;
        float evaluation = 0;
        BOOST_DESCRIBE_CLASS(C_IdleConfig, (),
                             (idleCurve, idleActive, startIdle, touchCount, idleTime, evaluation),
                             (), ())
    };

    // The key-driven virtual pointer.
    struct C_ScreenPosition {
        float timeToMoveToCenter = 3;
        float lerpSpeed = 5;
        Vector3 center;
        Vector3 left;
        Vector3 right;
        Vector3 up;
        Vector3 down;
        Vector3 lerpedPosition;
        Vector3 targetPosition;
        float movementActiveTime = 0;
        Vector3 lerpStart;
        SwipeDirections lastSetDirection = SwipeDirections::none;

        bool GetPositioningActive() const { return movementActiveTime <= timeToMoveToCenter; }

        BOOST_DESCRIBE_CLASS(C_ScreenPosition, (),
                             (timeToMoveToCenter, lerpSpeed, center, left, right, up, down,
                              lerpedPosition, targetPosition, movementActiveTime, lerpStart,
                              lastSetDirection),
                             (), ())
    };

    // A key by code and, when keyCode is not empty, also by name.
    struct C_KeyConfiguration {
        KeyCode key = KeyCode::None;
        std::string keyCode;

        bool GetKeyDown() const;
        bool GetKey() const;
        bool GetKeyUp() const;

        BOOST_DESCRIBE_CLASS(C_KeyConfiguration, (), (key, keyCode), (), ())
    };

    struct C_KeyMovements {
        C_KeyConfiguration left{KeyCode::LeftArrow, {}};
        C_KeyConfiguration right{KeyCode::RightArrow, {}};
        C_KeyConfiguration up{KeyCode::UpArrow, {}};
        C_KeyConfiguration down{KeyCode::DownArrow, {}};
        C_KeyConfiguration escape{KeyCode::Space, {}};
        BOOST_DESCRIBE_CLASS(C_KeyMovements, (), (left, right, up, down, escape), (), ())
    };

    Vector3 startPosition;
    Vector3 stopPosition;
    Vector3 swipe;
    Vector3 lastPosition;
    normSwipe usualSwipes;
    SwipeDirections direction = SwipeDirections::none;
    SwipeDirections old_direction = SwipeDirections::none;
    Vector3 swipeVector;
    Vector3 mouseSwipeVector;
    // From drag fractions to card motion units; the card stays put until it is configured.
    Vector2 swipeScale;
    C_IdleConfig idleConfig;
    C_ScreenPosition screenPositions;
    C_KeyMovements keyMovements;
    bool pressed = false;
    bool mousePressed = false;
    bool keyActive = false;
    bool oldMousePressed = false;
    float actualSwipeDistance = 0;

    Vector2 getSwipeVector() const;
    Vector2 getScaledSwipeVector() const;
    void setIdleSwipeActive(bool active);
    bool getIdleSwipeActive() const;

    // The direction a drag vector v stands for under the configured limits.
    SwipeDirections directionOf(Vector3 v) const;

    void start() override;
    void update() override;
    void lateUpdate() override;

    BOOST_DESCRIBE_CLASS(Swipe, (),
                         (startPosition, stopPosition, swipe, lastPosition, usualSwipes, direction,
                          old_direction, swipeVector, mouseSwipeVector, swipeScale, idleConfig,
                          screenPositions, keyMovements, pressed, mousePressed, keyActive,
                          oldMousePressed, actualSwipeDistance, setIdleSwipeActive,
                          getIdleSwipeActive),
                         (), ())

private:
    void handleRelease();
    void resetVirtualPointer();
    void setVirtualDirection(SwipeDirections d);
    Vector3 targetOf(SwipeDirections d) const;
    void detectPreview();
};

}  // namespace corvel
