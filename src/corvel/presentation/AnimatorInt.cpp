/*
 * Forwards the number under IntName; without a target it does nothing.
 */
#include "corvel/presentation/AnimatorInt.hpp"

namespace corvel {

void AnimatorInt::setInt(int value) {
    if (Animator* animator = targetAnimator.get()) animator->SetInteger(IntName, value);
}

}  // namespace corvel
