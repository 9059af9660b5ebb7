#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Input.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

// Switches interface elements between a portrait and a landscape placement, by the device's
// orientation or by the screen's shape. A placement is applied only when the orientation
// changes to the other one: an orientation that is neither (flat, undetermined) keeps the
// placement there is.
class OrientationHandler : public Component {
public:
    enum E_DetectionType { deviceOrientation = 0, byResolution = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_DetectionType, deviceOrientation, byResolution)
    enum E_Orientation { none = 0, landscape = 1, portrait = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(E_Orientation, none, landscape, portrait)

    struct C_TransformModifications {
        Vector2 position;
        Vector3 scale{1, 1, 1};
        BOOST_DESCRIBE_CLASS(C_TransformModifications, (), (position, scale), (), ())
    };
    struct C_OrientationSelection {
        Ref<SceneObject> target;
        C_TransformModifications landscape;
        C_TransformModifications portrait;
        BOOST_DESCRIBE_CLASS(C_OrientationSelection, (), (target, landscape, portrait), (), ())
    };

    E_DetectionType detectionType = deviceOrientation;
    std::vector<C_OrientationSelection> transformModifications;
    mEvent OnOrientationChange;
    mEvent OnSwitchToLandscape;
    mEvent OnSwitchToPortrait;
    // The screen size of the last frame, for display.
    Vector2Int res;

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(OrientationHandler, (),
                         (detectionType, transformModifications, OnOrientationChange,
                          OnSwitchToLandscape, OnSwitchToPortrait, res),
                         (), ())

private:
    void checkOrientation();
    // The orientation a change calls for; none when nothing changed or it is neither.
    E_Orientation changedOrientation();
    void switchTo(E_Orientation orientation);

    E_Orientation lastSetOrientation = none;
    DeviceOrientation lastOrientation = DeviceOrientation::Unknown;
    Vector2Int lastResolution;
};

}  // namespace corvel
