/*
 * Keeps one ObjectType per name and builds the shared registry on first use, by running the nine
 * register functions over an empty one.
 */
#include "corvel/content/Registry.hpp"

#include <stdexcept>

namespace corvel {

ObjectType& Registry::add(std::unique_ptr<ObjectType> type) {
    // Copied first, because the error message needs the name after type has been moved from.
    const std::string name = type->name;
    auto [it, inserted] = types_.emplace(name, std::move(type));
    if (!inserted) throw std::logic_error("type registered twice: " + name);
    return *it->second;
}

const ObjectType* Registry::find(std::string_view name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

const Registry& builtinRegistry() {
    // Initialised once even when several threads call; after a throw the next call tries again.
    static const Registry registry = [] {
        Registry r;
        registerPlatformTypes(r);
        registerValuesTypes(r);
        registerCardsTypes(r);
        registerFlowTypes(r);
        registerStoryTypes(r);
        registerTextTypes(r);
        registerProgressTypes(r);
        registerServicesTypes(r);
        registerPresentationTypes(r);
        return r;
    }();
    return registry;
}

}  // namespace corvel
