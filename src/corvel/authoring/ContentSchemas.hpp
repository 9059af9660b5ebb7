#pragma once

#include <map>
#include <string>

#include "corvel/content/Registry.hpp"
#include "corvel/platform/Json.hpp"

namespace corvel {

// The JSON Schemas (draft-07) of a game folder's files, by file name: "scene.schema.json",
// "template.schema.json", "game.schema.json", "script.schema.json" and one
// "asset-<Class>.schema.json" per data asset class. Scenes and templates know every component
// type of the registry with its fields, their types, enumeration members and defaults. Each
// schema stands alone, so an editor needs no other file to use it.
std::map<std::string, nlohmann::ordered_json> contentSchemas(const Registry& registry);

}  // namespace corvel
