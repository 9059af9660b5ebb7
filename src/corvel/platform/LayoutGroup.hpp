#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"

namespace corvel {

enum class LayoutDirection { Vertical, Horizontal };
BOOST_DESCRIBE_ENUM(LayoutDirection, Vertical, Horizontal)

// Stacks the active children of its object one after another, from the top (vertical) or the
// left (horizontal), each with its own size, `spacing` apart, after `padding`. It places them
// every frame after the updates, so rows that lists spawn and reorder line up before drawing.
// Each child is anchored at the start edge; its own anchors and position are overwritten.
class LayoutGroup : public Component {
public:
    LayoutDirection direction = LayoutDirection::Vertical;
    float spacing = 0;  // reference pixels
    float padding = 0;  // before the first child

    // Places the children now.
    void arrange();

    void lateUpdate() override;

    BOOST_DESCRIBE_CLASS(LayoutGroup, (), (direction, spacing, padding, arrange), (), ())
};

}  // namespace corvel
