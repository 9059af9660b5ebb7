#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Animator.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"

namespace corvel {

// Lets a hook with a bool (a toggle's change, say) set one bool parameter of an animator.
class AnimatorBool : public Component {
public:
    Ref<Animator> targetAnimator;
    std::string BoolName = "bool";

    void setBool(bool value);

    BOOST_DESCRIBE_CLASS(AnimatorBool, (), (targetAnimator, BoolName, setBool), (), ())
};

}  // namespace corvel
