/*
 * Turns pointer drags and key presses into one swipe vector, fires a preview hook when its
 * direction changes and an answer hook when it is released. Each update handles a pointer release
 * first, then lets the keys steer a virtual pointer, then picks the vector's source: a held
 * pointer comes before the virtual one, and the idle motion fills in when neither is active. The
 * late update prepares the idle value that the next update reads. Drags and key confirmations
 * share the same release and direction test, so both answer by the same limits.
 */
#include "corvel/cards/Swipe.hpp"

#include <algorithm>
#include <cmath>

#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

float length(Vector3 v) {
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// The clamp holds the result at the target once t passes 1, which happens because the caller's
// time keeps growing after arrival.
Vector3 lerp(Vector3 from, Vector3 to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

// The answer hook of a release in the direction; none without a direction.
mEvent* answerHook(normSwipe& swipes, SwipeDirections d) {
    switch (d) {
        case SwipeDirections::up:
            return &swipes.swipeUp;
        case SwipeDirections::down:
            return &swipes.swipeDown;
        case SwipeDirections::left:
            return &swipes.swipeLeft;
        case SwipeDirections::right:
            return &swipes.swipeRight;
        case SwipeDirections::none:
            break;
    }
    return nullptr;
}

// The preview hook of a drag that turns to the direction; turning to none resets the previews.
mEvent& previewHook(normSwipe& swipes, SwipeDirections d) {
    switch (d) {
        case SwipeDirections::up:
            return swipes.swipeUpPreview;
        case SwipeDirections::down:
            return swipes.swipeDownPreview;
        case SwipeDirections::left:
            return swipes.swipeLeftPreview;
        case SwipeDirections::right:
            return swipes.swipeRightPreview;
        case SwipeDirections::none:
            break;
    }
    return swipes.swipePreviewReset;
}

}  // namespace

// Either binding is enough; an empty key name is never looked up.
bool Swipe::C_KeyConfiguration::GetKeyDown() const {
    const Input& input = World::current().input();
    return input.GetKeyDown(key) || (!keyCode.empty() && input.GetKeyDown(keyCode));
}

bool Swipe::C_KeyConfiguration::GetKey() const {
    const Input& input = World::current().input();
    return input.GetKey(key) || (!keyCode.empty() && input.GetKey(keyCode));
}

bool Swipe::C_KeyConfiguration::GetKeyUp() const {
    const Input& input = World::current().input();
    return input.GetKeyUp(key) || (!keyCode.empty() && input.GetKeyUp(keyCode));
}

Vector2 Swipe::getSwipeVector() const {
    return {swipeVector.x, swipeVector.y};
}

// The scale affects only this returned copy; directions and limits are judged on the unscaled
// vector.
Vector2 Swipe::getScaledSwipeVector() const {
    return {swipeVector.x * swipeScale.x, swipeVector.y * swipeScale.y};
}

// Switching idle off does not last while startIdle is set and nothing has been touched yet: the
// next lateUpdate switches it on again.
void Swipe::setIdleSwipeActive(bool active) {
    idleConfig.idleActive = active;
}

bool Swipe::getIdleSwipeActive() const {
    return idleConfig.idleActive;
}

SwipeDirections Swipe::directionOf(Vector3 v) const {
    // A diagonal with equal fractions counts as up or down.
    if (std::fabs(v.x) > std::fabs(v.y)) {
        // The larger axis picks the limit, but the whole length is measured against it: with a
        // limit of 0.2, (0.15, 0.14) has length 0.205 and counts as right. A length equal to the
        // limit is still no direction.
        if (length(v) <= usualSwipes.swipeDetectionLimit_LR) return SwipeDirections::none;
        return v.x > 0 ? SwipeDirections::right : SwipeDirections::left;
    }
    if (length(v) <= usualSwipes.swipeDetectionLimit_UD) return SwipeDirections::none;
    return v.y > 0 ? SwipeDirections::up : SwipeDirections::down;
}

void Swipe::start() {
    resetVirtualPointer();
    // Each target lies just beyond its limit, so reaching it previews and confirming answers.
    const float lr = usualSwipes.swipeDetectionLimit_LR + 0.01f;
    // Computed once from the limits at start, so a limit of 0.2 gives a target at 0.21; limits
    // changed later do not move the targets.
    const float ud = usualSwipes.swipeDetectionLimit_UD + 0.01f;
    screenPositions.center = {0, 0, 0};
    screenPositions.left = {-lr, 0, 0};
    screenPositions.right = {lr, 0, 0};
    screenPositions.up = {0, ud, 0};
    screenPositions.down = {0, -ud, 0};
}

void Swipe::update() {
    const Input& input = world().input();
    const float dt = world().time().deltaTime;

    mousePressed = input.pointerHeld();
    // Must run before swipeVector is recomputed below: the release is judged by the vector of the
    // last held frame, which the idle value would otherwise replace.
    if (oldMousePressed && !mousePressed) handleRelease();
    if (!oldMousePressed && mousePressed) {
        const Vector2 p = input.pointerPosition();
        startPosition = {p.x, p.y, 0};
        lastPosition = startPosition;
    }

    if (keyMovements.left.GetKeyDown()) setVirtualDirection(SwipeDirections::left);
    if (keyMovements.right.GetKeyDown()) setVirtualDirection(SwipeDirections::right);
    if (keyMovements.up.GetKeyDown()) setVirtualDirection(SwipeDirections::up);
    if (keyMovements.down.GetKeyDown()) setVirtualDirection(SwipeDirections::down);
    if (keyMovements.escape.GetKeyDown()) setVirtualDirection(SwipeDirections::none);

    C_ScreenPosition& sp = screenPositions;
    // Uses the time before this frame's dt is added, so a new move begins exactly at lerpStart.
    // With a lerpSpeed of 4, 0.1 seconds gives t = 0.4 and the target is reached after 0.25
    // seconds.
    sp.lerpedPosition = lerp(sp.lerpStart, sp.targetPosition, sp.movementActiveTime * sp.lerpSpeed);
    sp.movementActiveTime += dt;
    // Ends the time in which a second press confirms and sends the pointer back to the center. The
    // check for none matters: setting none twice would count as a confirmation.
    if (sp.movementActiveTime > sp.timeToMoveToCenter &&
        sp.lastSetDirection != SwipeDirections::none)
        setVirtualDirection(SwipeDirections::none);

    if (mousePressed) {
        const Vector2 p = input.pointerPosition();
        // Pixels to screen fractions; a zero-sized screen would divide by zero.
        const float width = static_cast<float>(std::max(input.screenWidth(), 1));
        const float height = static_cast<float>(std::max(input.screenHeight(), 1));
        const Vector3 drag = Vector3{p.x, p.y, 0} - startPosition;
        // A drag of 300 pixels on a screen 1000 wide becomes 0.3, so the limits mean the same at
        // every resolution.
        mouseSwipeVector = {drag.x / width, drag.y / height, drag.z};
        actualSwipeDistance = length(mouseSwipeVector);
        idleConfig.idleActive = false;
        // Counts frames with input, not separate touches; any value above zero keeps lateUpdate
        // from starting the idle motion by itself.
        ++idleConfig.touchCount;
        swipeVector = mouseSwipeVector;
    } else if (sp.GetPositioningActive()) {
        swipeVector = sp.lerpedPosition;
        idleConfig.idleActive = false;
        ++idleConfig.touchCount;
    } else {
        actualSwipeDistance = 0;
        mouseSwipeVector = {};
        // The evaluation comes from the previous lateUpdate. It passes through detectPreview like
        // a drag, so an idle swing beyond the left/right limit fires previews too.
        swipeVector = {idleConfig.evaluation, 0, 0};
    }

    pressed = mousePressed || sp.GetPositioningActive();
    detectPreview();
    oldMousePressed = mousePressed;
}

void Swipe::lateUpdate() {
    C_IdleConfig& idle = idleConfig;
    if (idle.startIdle && idle.touchCount <= 0) idle.idleActive = true;
    if (idle.idleActive) {
        idle.evaluation = idle.idleCurve.Evaluate(idle.idleTime);
        idle.idleTime += world().time().deltaTime;
        actualSwipeDistance = length(swipeVector);
    } else {
        // Clearing the time makes the curve start from its beginning the next time idle becomes
        // active.
        idle.evaluation = 0;
        idle.idleTime = 0;
    }
}

void Swipe::handleRelease() {
    const Vector2 p = world().input().pointerPosition();
    stopPosition = {p.x, p.y, 0};
    // Positions are cleared only after the hook, so its calls can still read the start and stop of
    // the swipe. A vector within the limit finds no hook and answers nothing.
    if (mEvent* hook = answerHook(usualSwipes, directionOf(swipeVector))) hook->Invoke();
    startPosition = {};
    stopPosition = {};
}

void Swipe::resetVirtualPointer() {
    C_ScreenPosition& sp = screenPositions;
    sp.lerpedPosition = {};
    sp.targetPosition = {};
    sp.lerpStart = {};
    sp.lastSetDirection = SwipeDirections::none;
    // Already past the return time, yet update starts no return because the last direction is
    // none.
    sp.movementActiveTime = sp.timeToMoveToCenter + 1;
}

Vector3 Swipe::targetOf(SwipeDirections d) const {
    switch (d) {
        case SwipeDirections::up:
            return screenPositions.up;
        case SwipeDirections::down:
            return screenPositions.down;
        case SwipeDirections::left:
            return screenPositions.left;
        case SwipeDirections::right:
            return screenPositions.right;
        case SwipeDirections::none:
            break;
    }
    return screenPositions.center;
}

void Swipe::setVirtualDirection(SwipeDirections d) {
    C_ScreenPosition& sp = screenPositions;
    if (d == sp.lastSetDirection) {
        // The same key again confirms: release at the target, which lies beyond the limit.
        sp.lerpedPosition = sp.targetPosition;
        // handleRelease judges swipeVector, so it has to hold the target first. The reset
        // afterwards makes a third press of the same key start a new move instead of answering
        // again.
        swipeVector = sp.targetPosition;
        handleRelease();
        resetVirtualPointer();
        swipeVector = {};
        return;
    }
    sp.targetPosition = targetOf(d);
    // Starting from the current position lets a change of direction in mid-move continue without a
    // jump.
    sp.lerpStart = sp.lerpedPosition;
    sp.movementActiveTime = 0;
    sp.lastSetDirection = d;
}

void Swipe::detectPreview() {
    direction = directionOf(swipeVector);
    // Fires on changes only: holding left previews once, and falling back within the limit fires
    // the reset once.
    if (direction != old_direction) previewHook(usualSwipes, direction).Invoke();
    old_direction = direction;
}

}  // namespace corvel
