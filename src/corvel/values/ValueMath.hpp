#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// Computes a value from a chain of operations over values and constants, evaluated from left
// to right without precedence (2 + 3 × 4 is 20), and stores it in `result` through the value
// manager. A chain that has no finite result (a zero divisor, a negative base raised to a
// fractional power, a step beyond a float, a missing operand value) stores nothing.
class ValueMath : public Component {
public:
    enum T_MathValueType { Value = 0, Const = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(T_MathValueType, Value, Const)

    enum T_ValueMathOperations {
        none = 0,
        add = 1,
        substract = 2,
        multiply = 3,
        divideBy = 4,
        power = 5
    };
    BOOST_DESCRIBE_NESTED_ENUM(T_ValueMathOperations, none, add, substract, multiply, divideBy,
                               power)

    struct C_MathOperation {
        T_MathValueType valueType = Value;
        T_ValueMathOperations mathOperator = none;
        // Applied to a Value operand.
        float valueFactor = 1;
        valueDefinitions::values valueName = valueDefinitions::name;
        float constant = 1;

        BOOST_DESCRIBE_CLASS(C_MathOperation, (),
                             (valueType, mathOperator, valueFactor, valueName, constant), (), ())
    };

    valueDefinitions::values result = valueDefinitions::name;
    std::vector<C_MathOperation> operations;
    // Fired after the result was stored; not when the chain had no result.
    mEvent AfterCalculation;

    void Calculate();

    BOOST_DESCRIBE_CLASS(ValueMath, (), (result, operations, AfterCalculation, Calculate), (), ())

private:
    // The running result of the chain, or nothing (with a warning) when it has none.
    std::optional<double> evaluate() const;
    // The operand of the operation at `index`, or nothing (with a warning) when its value is
    // missing.
    std::optional<double> operand(const C_MathOperation& op, std::size_t index) const;
    // The step's result, or nothing (with a warning) when it has none.
    std::optional<double> apply(double a, const C_MathOperation& op, double o,
                                std::size_t index) const;
    void warn(const std::string& what) const;
};

}  // namespace corvel
