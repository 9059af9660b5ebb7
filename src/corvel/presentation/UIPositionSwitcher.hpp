#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Math.hpp"

namespace corvel {

// Moves its own interface element between preset anchored positions on request; it stands at
// the first one from creation.
class UIPositionSwitcher : public Component {
public:
    std::vector<Vector2> rects;

    void awake() override;
    // Ids outside the list move nothing.
    void SetRectId(int id);

    BOOST_DESCRIBE_CLASS(UIPositionSwitcher, (), (rects, SetRectId), (), ())
};

}  // namespace corvel
