#include "corvel/cards/RandomElementWithPropability.hpp"

#include <algorithm>
#include <limits>

#include "corvel/platform/World.hpp"

namespace corvel {

void RandomElementWithPropability::resetElements() {
    elements.clear();
}

void RandomElementWithPropability::addElement(TemplateRef element, float propability) {
    elements.push_back({element, propability});
}

void RandomElementWithPropability::calculateOverallPropability() {
    overallPropability = 0;
    for (const propElement& e : elements) overallPropability += e.propability;
}

TemplateRef RandomElementWithPropability::getRandomElement() {
    calculateOverallPropability();
    return drawFromOverallPropability();
}

TemplateRef RandomElementWithPropability::drawFromOverallPropability() {
    // Never asked for by the deck; without elements there is nothing to draw for.
    if (elements.empty()) return {};
    const float r = World::current().random().Range(0.0f, overallPropability);
    return elementForDraw(r);
}

TemplateRef RandomElementWithPropability::elementForDraw(float r) const {
    if (elements.empty()) return {};
    for (const propElement& e : elements) {
        r -= e.propability;
        if (r <= 0) return e.go;
    }
    return elements.front().go;
}

std::vector<double> RandomElementWithPropability::chances() const {
    std::vector<double> shares(elements.size(), 0.0);
    if (elements.empty()) return shares;
    double total = 0;
    for (const propElement& e : elements) total += e.propability;
    // The draw lies between 0 and the sum, whichever way round they are.
    const double low = std::min(0.0, total), high = std::max(0.0, total);
    double prefix = 0;
    if (low == high) {
        // The only draw is 0: it ends at the first element whose prefix sum reaches it.
        std::size_t hit = 0;
        for (std::size_t i = 0; i < elements.size(); ++i) {
            prefix += elements[i].propability;
            if (prefix >= 0) {
                hit = i;
                break;
            }
        }
        shares[hit] = 1;
        return shares;
    }
    // A draw r ends the walk at the first element whose prefix sum reaches r, so each element
    // takes the draws above every earlier prefix sum and up to its own.
    double taken = -std::numeric_limits<double>::infinity();
    double left = 1;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        prefix += elements[i].propability;
        const double from = std::max(taken, low), to = std::min(prefix, high);
        if (to > from) {
            shares[i] = (to - from) / (high - low);
            left -= shares[i];
        }
        taken = std::max(taken, prefix);
    }
    // Draws no prefix sum reaches (only with negative weights) fall back to the first element.
    if (left > 0) shares.front() += left;
    return shares;
}

}  // namespace corvel
