/*
 * Calculate has evaluate fold the operations into one number: operand supplies each term and apply
 * joins it to the running result. An empty optional from either ends the chain at once and reaches
 * Calculate, which then neither stores nor fires the hook. The arithmetic is done in double and
 * the running result is checked against the float range at each step, so the final narrowing
 * cannot overflow.
 */
#include "corvel/values/ValueMath.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace {

// Values hold floats: a step beyond the float range would be stored as an infinity.
bool fitsAFloat(double d) {
    // Infinity and NaN are refused along with finite numbers too large for a float.
    return std::isfinite(d) &&
           std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max());
}

}  // namespace

void ValueMath::warn(const std::string& what) const {
    logWarning(what + " (ValueMath)(" + gameObject().name + ").");
}

void ValueMath::Calculate() {
    const std::optional<double> a = evaluate();
    // The reason has already been logged, and the target value keeps its old amount.
    if (!a) return;
    if (valueManager* manager = valueManager::instance)
        manager->setValue(result, static_cast<float>(*a));
    AfterCalculation.Invoke();
}

std::optional<double> ValueMath::evaluate() const {
    if (operations.empty()) {
        logWarning("No operations defined (ValueMath)(" + gameObject().name + ").");
        return std::nullopt;
    }
    const std::vector<C_MathOperation>& chain = operations;
    // The first element only supplies the starting number. A chain of multiply 5, add 3 starts at
    // 5 and gives 8, with a warning about the unused operator.
    if (chain[0].mathOperator != none)
        warn("The operation of '" + memberName(chain[0].mathOperator) +
             "' has no effect on the first element");
    std::optional<double> a = operand(chain[0], 0);
    if (!a) return std::nullopt;
    // Later results are checked in apply, but the starting operand never passes through it.
    if (!fitsAFloat(*a)) {
        warn("The operand at index 0 is beyond the range of a value; no result is stored");
        return std::nullopt;
    }
    for (std::size_t i = 1; i < chain.size(); ++i) {
        // The illegal step is skipped, not fatal: 2, none 7, add 3 gives 5. Its operand is not
        // read either, so a missing value there does not stop the chain.
        if (chain[i].mathOperator == none) {
            logError("The operator 'none' is illegal for index " + std::to_string(i) +
                     " (ValueMath)(" + gameObject().name + ").");
            continue;
        }
        const std::optional<double> o = operand(chain[i], i);
        if (!o) return std::nullopt;
        a = apply(*a, chain[i], *o, i);
        if (!a) return std::nullopt;
    }
    return a;
}

std::optional<double> ValueMath::operand(const C_MathOperation& op, std::size_t index) const {
    switch (op.valueType) {
        case Value: {
            const valueManager* manager = valueManager::instance;
            const ValueScript* vs = manager ? manager->getFirstFittingValue(op.valueName) : nullptr;
            if (!vs) {
                warn("The value '" + std::string(valueName(op.valueName)) + "' of index " +
                     std::to_string(index) + " is missing; no result is stored");
                return std::nullopt;
            }
            // Widened before multiplying, so 3e38 times 2 is a finite 6e38 here and not an
            // infinity. Such an operand may still be used in a later step, provided the step's
            // result fits a float.
            return static_cast<double>(vs->value) * op.valueFactor;
        }
        case Const:
            return op.constant;
        default:
            // An unknown operand type counts as 0, which as a divisor ends the chain.
            return 0.0;
    }
}

std::optional<double> ValueMath::apply(double a, const C_MathOperation& op, double o,
                                       std::size_t index) const {
    // Only a warning names the place: the chain runs at every change of its values.
    const auto at = [index] { return " at index " + std::to_string(index); };
    // Starting from the running result lets an unknown operator leave it unchanged.
    double r = a;
    switch (op.mathOperator) {
        case add:
            r = a + o;
            break;
        case substract:
            r = a - o;
            break;
        case multiply:
            r = a * o;
            break;
        case divideBy:
            // Only an exact zero is caught here. A tiny divisor can push the quotient out of
            // range, which the check at the end refuses.
            if (o == 0) {
                warn("The divisor" + at() + " is zero; no result is stored");
                return std::nullopt;
            }
            r = a / o;
            break;
        case power:
            // A negative base has a real result for whole exponents only: -2 to the power 3 is -8,
            // while -8 to the power 0.5 would be NaN. Zero raised to a negative power passes this
            // test and is stopped as an infinity below.
            if (a < 0 && o != std::trunc(o)) {
                warn("The power" + at() +
                     " raises a negative base to a fractional power; no result is stored");
                return std::nullopt;
            }
            r = std::pow(a, o);
            break;
        default:
            break;
    }
    if (!fitsAFloat(r)) {
        warn("The result" + at() + " is beyond the range of a value; no result is stored");
        return std::nullopt;
    }
    return r;
}

}  // namespace corvel
