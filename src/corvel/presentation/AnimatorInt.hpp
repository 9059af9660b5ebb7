#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Animator.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"

namespace corvel {

// Lets a hook with a number set one integer parameter of an animator.
class AnimatorInt : public Component {
public:
    Ref<Animator> targetAnimator;
    std::string IntName = "int";

    void setInt(int value);

    BOOST_DESCRIBE_CLASS(AnimatorInt, (), (targetAnimator, IntName, setInt), (), ())
};

}  // namespace corvel
