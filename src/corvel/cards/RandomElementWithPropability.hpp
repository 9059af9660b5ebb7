#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Resources.hpp"

namespace corvel {

// One weighted element of the chooser.
struct propElement {
    TemplateRef go;
    float propability = 0;
};
BOOST_DESCRIBE_STRUCT(propElement, (), (go, propability))

// Picks one element of a weighted list with a chance proportional to its weight. The deck
// refills it with its ordinary candidates before each draw.
class RandomElementWithPropability : public Asset {
public:
    // The sum of the weights, recomputed at each draw.
    float overallPropability = 0;
    std::vector<propElement> elements;

    void resetElements();
    void addElement(TemplateRef element, float propability);
    void calculateOverallPropability();
    // A draw from the world's random source; an empty list gives an empty reference.
    TemplateRef getRandomElement();
    // getRandomElement for a caller that has set overallPropability to the sum of the weights
    // as calculateOverallPropability adds them (in list order), saving a second walk.
    TemplateRef drawFromOverallPropability();
    // The element a draw r in [0, overallPropability] lands on: ties go to the earlier
    // element, and a walk that rounding leaves without a result falls back to the first.
    TemplateRef elementForDraw(float r) const;
    // The chance of each element, in list order, to be what getRandomElement gives: the share
    // of the draw's range that lands on it. Nothing is drawn.
    std::vector<double> chances() const;

    BOOST_DESCRIBE_CLASS(RandomElementWithPropability, (), (overallPropability, elements), (), ())
};

}  // namespace corvel
