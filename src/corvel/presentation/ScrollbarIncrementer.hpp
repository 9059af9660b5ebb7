#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// One of a pair of arrow buttons beside a scroll bar, each naming the other. The buttons step
// the bar's value and can not be pressed while the handle fills the track (nothing to scroll).
class ScrollbarIncrementer : public Component {
public:
    Ref<Scrollbar> Target;
    Ref<Button> TheOtherButton;
    float Step = 0.1f;

    void Increment();
    void Decrement();

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(ScrollbarIncrementer, (),
                         (Target, TheOtherButton, Step, Increment, Decrement), (), ())

private:
    // Whether both are set; reports the error otherwise.
    bool setUp() const;
    void stepBy(float delta);

    Ref<Button> button_;  // on this object, found at start
};

}  // namespace corvel
