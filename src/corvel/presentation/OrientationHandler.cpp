/*
 * Polls the input at start and on each update, and moves the listed elements when the orientation
 * turns to the other kind. `changedOrientation` filters out readings equal to the last one, and
 * `switchTo` filters out changes that end in the placement already set. Hooks run only after the
 * elements have been placed.
 */
#include "corvel/presentation/OrientationHandler.hpp"

#include "corvel/platform/World.hpp"
#include "corvel/presentation/Placement.hpp"

namespace corvel {

namespace {

OrientationHandler::E_Orientation placementFor(DeviceOrientation device) {
    switch (device) {
        case DeviceOrientation::Portrait:
        case DeviceOrientation::PortraitUpsideDown:
            return OrientationHandler::portrait;
        case DeviceOrientation::LandscapeLeft:
        case DeviceOrientation::LandscapeRight:
            return OrientationHandler::landscape;
        case DeviceOrientation::Unknown:
        case DeviceOrientation::FaceUp:
        case DeviceOrientation::FaceDown:
            break;
    }
    return OrientationHandler::none;
}

}  // namespace

void OrientationHandler::start() {
    checkOrientation();
}

void OrientationHandler::update() {
    checkOrientation();
    const Input& input = world().input();
    res = {input.screenWidth(), input.screenHeight()};
}

void OrientationHandler::checkOrientation() {
    const E_Orientation wanted = changedOrientation();
    if (wanted != none) switchTo(wanted);
}

OrientationHandler::E_Orientation OrientationHandler::changedOrientation() {
    const Input& input = world().input();
    if (detectionType == byResolution) {
        const Vector2Int size{input.screenWidth(), input.screenHeight()};
        // A new size is recorded even if its shape is the same: going from 1920x1080 to 1280x720
        // gives landscape again, which `switchTo` then ignores.
        if (size == lastResolution) return none;
        lastResolution = size;
        // A square screen counts as landscape.
        return size.x < size.y ? portrait : landscape;
    }
    if (input.orientation() == lastOrientation) return none;
    lastOrientation = input.orientation();
    return placementFor(lastOrientation);
}

void OrientationHandler::switchTo(E_Orientation orientation) {
    // Portrait, face up, portrait again is two changes of reading but no change of placement: face
    // up gives none, and the second portrait stops here, so no hook fires twice.
    if (lastSetOrientation == orientation) return;
    const bool toLandscape = orientation == landscape;
    // Placing runs no hooks, so the list stays as it is during the walk.
    for (const auto& entry : transformModifications) {
        const C_TransformModifications& placement = toLandscape ? entry.landscape : entry.portrait;
        placeElement(entry.target, placement.position, placement.scale, "OrientationHandler",
                     gameObject());
    }
    lastSetOrientation = orientation;
    OnOrientationChange.Invoke();
    (toLandscape ? OnSwitchToLandscape : OnSwitchToPortrait).Invoke();
}

}  // namespace corvel
