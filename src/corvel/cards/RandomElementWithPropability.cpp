#include "corvel/cards/RandomElementWithPropability.hpp"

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

}  // namespace corvel
