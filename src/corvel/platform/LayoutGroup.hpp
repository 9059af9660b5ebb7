#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

enum class LayoutDirection { Vertical, Horizontal };
BOOST_DESCRIBE_ENUM(LayoutDirection, Vertical, Horizontal)

// Stacks the active children of its object one after another, from the top (vertical) or the
// left (horizontal), each with its own size, `spacing` apart, after `padding`. It places them
// every frame after the updates, so rows that lists spawn and reorder line up before drawing.
// Each child is anchored at the start edge; its own anchors and position are overwritten.
// With a scrollbar, children longer than the object's own size (sizeDelta) scroll: 0 shows
// the start, 1 the end.
class LayoutGroup : public Component {
public:
    LayoutDirection direction = LayoutDirection::Vertical;
    float spacing = 0;  // reference pixels
    float padding = 0;  // before the first child
    Ref<Scrollbar> scrollbar;

    // Places the children now.
    void arrange();

    void lateUpdate() override;

    BOOST_DESCRIBE_CLASS(LayoutGroup, (), (direction, spacing, padding, scrollbar, arrange), (), ())
};

}  // namespace corvel
