/*
 * Forwards the value under BoolName; without a target it does nothing.
 */
#include "corvel/presentation/AnimatorBool.hpp"

namespace corvel {

void AnimatorBool::setBool(bool value) {
    if (Animator* animator = targetAnimator.get()) animator->SetBool(BoolName, value);
}

}  // namespace corvel
