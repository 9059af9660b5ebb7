#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "corvel/platform/TypeInfo.hpp"

namespace corvel {

// The component and data asset classes content can name, with their fields and methods.
class Registry {
public:
    // Adds a type; a second type under the same name is a programming error.
    ObjectType& add(std::unique_ptr<ObjectType> type);
    const ObjectType* find(std::string_view name) const;
    const std::map<std::string, std::unique_ptr<ObjectType>, std::less<>>& types() const {
        return types_;
    }

private:
    std::map<std::string, std::unique_ptr<ObjectType>, std::less<>> types_;
};

// Every type of the framework, built once per process.
const Registry& builtinRegistry();

// One per layer or module, each in its own file.
void registerPlatformTypes(Registry& registry);
void registerValuesTypes(Registry& registry);
void registerCardsTypes(Registry& registry);
void registerFlowTypes(Registry& registry);
void registerStoryTypes(Registry& registry);
void registerTextTypes(Registry& registry);
void registerProgressTypes(Registry& registry);
void registerServicesTypes(Registry& registry);
void registerPresentationTypes(Registry& registry);

}  // namespace corvel
