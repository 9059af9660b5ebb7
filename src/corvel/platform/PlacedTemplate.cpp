/*
 * Instantiates a template under its own game object when the component wakes; with no template
 * set, it warns and places nothing.
 */
#include "corvel/platform/PlacedTemplate.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

void PlacedTemplate::awake() {
    if (!blueprint) {
        logWarning("Corvel warning (PlacedTemplate): '" + gameObject().path() +
                   "' names no template; nothing is placed.");
        return;
    }
    world().instantiate(*blueprint.root, &gameObject());
}

}  // namespace corvel
