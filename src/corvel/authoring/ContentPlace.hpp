#pragma once

#include <string>
#include <string_view>

#include "corvel/content/GameFolder.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

// The file and JSON path ("file: path") that loaded a part of a game, for findings. Objects
// and components are found by their place among their siblings, which is their place in the
// file: a started scene only appends to what it loaded.
class ContentPlace {
public:
    ContentPlace(const GameFolder& game, World& world, std::string scene)
        : game_(game), world_(world), scene_(std::move(scene)) {}

    // A component of a template object (the template's root or below it); `field` is appended
    // to its path (".conditions[0]").
    std::string inTemplate(const Component& component, std::string_view field = {}) const;
    // A component of the scene.
    std::string inScene(const Component& component, std::string_view field = {}) const;
    // Either of the two, by whether the component's tree is a template of the resources.
    std::string of(const Component& component, std::string_view field = {}) const;
    // A data asset file; its fields are at the top.
    static std::string inAsset(std::string_view className, std::string_view name,
                               std::string_view field = {});

private:
    const GameFolder& game_;
    World& world_;
    std::string scene_;
};

}  // namespace corvel
