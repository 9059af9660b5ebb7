/*
 * Runs `corvel schema` into the test's folder and reads the JSON schemas back from disk. The names
 * to expect come from the type registry linked into the test, so a newly registered type is
 * checked without an edit here, while literal values pin the details of a few fields. A second
 * test covers an output folder that can not be created.
 */
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "CorvelProcess.hpp"
#include "corvel/content/Registry.hpp"

namespace {

namespace fs = std::filesystem;
using corvel::process::Result;
using corvel::process::slurp;
using Json = nlohmann::json;

class SchemaCommand : public corvel::process::CorvelProcessTest {
protected:
    // Json::parse throws on text that is not JSON, so a broken schema file ends the test rather
    // than comparing as an empty value.
    Json schema(const std::string& name) const {
        return Json::parse(slurp(dir_ / "schemas" / name));
    }
};

TEST_F(SchemaCommand, TheSchemasFollowTheTypeRegistry) {
    const Result r = corvel("schema --out " + (dir_ / "schemas").string());
    // Fatal on failure, because everything below reads the files this run writes.
    ASSERT_EQ(r.status, 0) << r.err;
    const Json scene = schema("scene.schema.json");
    // A reference into `scene`, which therefore has to stay alive to the end of the test.
    const Json& definitions = scene["definitions"];
    // Every component type the registry has, and every data asset class its own file.
    for (const auto& [name, type] : corvel::builtinRegistry().types()) {
        SCOPED_TRACE(name);
        // A component such as EventScript is looked up as "component.EventScript" inside the scene
        // schema; a data class such as InventoryItem as the file asset-InventoryItem.schema.json.
        if (type->isComponent)
            EXPECT_TRUE(definitions.contains("component." + name));
        else
            EXPECT_TRUE(fs::exists(dir_ / "schemas" / ("asset-" + name + ".schema.json")));
    }
    // Fields with their types, members and defaults; records by reference.
    const Json& card = definitions["component.EventScript"]["properties"];
    // Whole objects are compared, so an extra key in the field's schema fails as well as a missing
    // one.
    EXPECT_EQ(card["cardPropability"], Json::parse(R"({ "type": "number", "default": 1 })"));
    EXPECT_EQ(card["swipeType"]["default"], "LeftRight");
    EXPECT_EQ(card["swipeType"]["anyOf"][0]["enum"],
              Json::parse(R"(["LeftRight", "FourDirection"])"));
    EXPECT_EQ(card["conditions"]["items"]["$ref"], "#/definitions/EventScript.condition");
    const Json& condition = definitions["EventScript.condition"]["properties"];
    EXPECT_EQ(condition["valueMax"]["default"], 100);
    EXPECT_EQ(condition["itemCmpValue"]["type"], "integer");
    // Value types are open: the built-in ones are suggested, any name is taken.
    EXPECT_EQ(condition["value"]["anyOf"][1], Json::parse(R"({ "type": "string" })"));
    // With this set to false, a JSON Schema validator rejects a field that is not listed, such as
    // a misspelt one.
    EXPECT_EQ(definitions["component.EventScript"]["additionalProperties"], false);
    // A template's root may name its base; a scene object may not.
    EXPECT_TRUE(schema("template.schema.json")["properties"].contains("base"));
    EXPECT_FALSE(definitions["object"]["properties"].contains("base"));
    EXPECT_EQ(schema("game.schema.json")["required"], Json::parse(R"(["name", "firstScene"])"));
    EXPECT_TRUE(
        schema("script.schema.json")["definitions"]["step"]["properties"].contains("print"));
}

TEST_F(SchemaCommand, AFolderThatCanNotBeMadeIsAnError) {
    const fs::path file = dir_ / "file";
    // A regular file takes the place of the parent folder, so no folder can be made beneath it.
    std::ofstream(file) << "x";
    const Result r = corvel("schema --out " + (file / "schemas").string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("error: can not make the folder ", 0), 0u) << r.err;
}

}  // namespace
