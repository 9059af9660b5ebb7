#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

// Selects a placement of interface elements by the screen's aspect ratio (width / height):
// the last entry whose threshold is strictly below the ratio, the entries being in ascending
// order. A ratio below every threshold selects none and keeps what was placed.
class RatioHandler : public Component {
public:
    struct C_TransformModification {
        Ref<SceneObject> target;
        Vector2 position;
        Vector3 scale{1, 1, 1};
        BOOST_DESCRIBE_CLASS(C_TransformModification, (), (target, position, scale), (), ())
    };
    struct C_RatioEvent {
        float ratio = 1;
        std::vector<C_TransformModification> transformModifications;
        mEvent OnThisRatioSelected;
        BOOST_DESCRIBE_CLASS(C_RatioEvent, (), (ratio, transformModifications, OnThisRatioSelected),
                             (), ())
    };

    std::vector<C_RatioEvent> ratioEvents;
    mEvent OnRatioChange;
    // The screen size and its ratio as of the last frame, for display. Before the first frame
    // the configured ratio stands in for the screen's.
    Vector2Int res;
    float ratio = 1;

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(RatioHandler, (), (ratioEvents, OnRatioChange, res, ratio), (), ())

private:
    void checkRatio();
    // The last entry below the current ratio; -1 when there is none.
    std::int32_t selectedIndex() const;

    std::int32_t oldRatioIndex = -1;
    std::int32_t ratioIndex = -1;
    Vector2Int old_res;
};

}  // namespace corvel
