/*
 * Builds the JSON Schema documents that describe a game's content files, keyed by schema file
 * name. Scenes and templates share one set of definitions, made from the hook shapes and the
 * registry's component types. Scripts, game.json and each data asset type get documents of their
 * own with just the definitions they are given. The parts refer to each other by definition name,
 * so a document has to carry each definition its references reach. Objects are closed with
 * "additionalProperties": false, which makes a misspelled key an error but also means a new field
 * must be listed here or come from its type's schema.
 */
#include "corvel/authoring/ContentSchemas.hpp"

#include "corvel/platform/Input.hpp"
#include "corvel/platform/JsonSchema.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

namespace {

constexpr const char* kDraft = "http://json-schema.org/draft-07/schema#";

// Only writes the name: nothing checks that the definition exists, so it may be added later, but
// it must be there when the document is finished.
Json schemaRef(const std::string& name) {
    return {{"$ref", kSchemaDefinitions + name}};
}

Json typed(const char* type, const char* description) {
    return {{"type", type}, {"description", description}};
}

// A hook argument and a hook, as the scene builder reads them.
void addHookDefinitions(Json& definitions) {
    // The two object forms exclude each other, because each requires its own key and refuses
    // others: {"object": "a", "asset": "b"} matches neither. Null and arrays are refused too.
    definitions["hookArg"] = {
        {"description", "a bool, number or text, {\"object\": path} or {\"asset\": name}"},
        {"anyOf", Json::array({Json{{"type", Json::array({"boolean", "number", "string"})}},
                               Json{{"type", "object"},
                                    {"properties", {{"object", {{"type", "string"}}}}},
                                    {"required", {"object"}},
                                    {"additionalProperties", false}},
                               Json{{"type", "object"},
                                    {"properties", {{"asset", {{"type", "string"}}}}},
                                    {"required", {"asset"}},
                                    {"additionalProperties", false}}})}};
    // "arg" is left out of "required", so a hook may call its method without an argument.
    definitions["hook"] = {
        {"type", "array"},
        {"items",
         {{"type", "object"},
          {"properties",
           {{"target", typed("string", "the object's path")},
            {"component", typed("string", "the component type on it, or SceneObject")},
            {"method", typed("string", "the method called")},
            {"arg", schemaRef("hookArg")}}},
          {"required", {"target", "component", "method"}},
          {"additionalProperties", false}}}};
}

// Each component type as an entry of "components", chosen by its "type".
void addComponentDefinitions(const Registry& registry, Json& definitions) {
    // Both start as arrays, so they are not null when no component type is registered.
    Json names = Json::array();
    Json choices = Json::array();
    for (const auto& [name, type] : registry.types()) {
        // Data asset types are left to contentSchemas. A component type without a schema never
        // reaches the "type" list, so content that names it is refused.
        if (!type->isComponent || !type->schema) continue;
        Json properties = type->schema(definitions);
        // These two keys belong to each component entry, not to the type's own fields. They have
        // to be added because the definition is closed, and they replace a field of the same name.
        properties["type"] = {{"const", name}};
        properties["enabled"] = {{"type", "boolean"}, {"default", true}};
        definitions["component." + name] = {{"type", "object"},
                                            {"properties", std::move(properties)},
                                            {"additionalProperties", false}};
        names.push_back(name);
        // Only the entry whose "type" equals the name gets that type's definition applied; for
        // other types the "if" fails and the choice has no say.
        choices.push_back({{"if", {{"properties", {{"type", {{"const", name}}}}}}},
                           {"then", schemaRef("component." + name)}});
    }
    // The "if" branches alone are not enough. An unknown type would match none of them and pass
    // unchecked, which the "enum" prevents; a missing "type" would match all of them, as
    // "properties" ignores absent keys, so it is required.
    definitions["component"] = {{"type", "object"},
                                {"required", {"type"}},
                                {"properties", {{"type", {{"enum", std::move(names)}}}}},
                                {"allOf", std::move(choices)}};
}

// A scene object; a template's root may name its base as well.
Json objectSchema(Json& definitions, bool templateRoot) {
    // "children" refers back to "object", which lets trees nest to any depth. No key is required,
    // so an empty object is valid.
    Json properties = {{"name", {{"type", "string"}}},
                       {"active", {{"type", "boolean"}, {"default", true}}},
                       {"tag", {{"type", "string"}, {"default", ""}}},
                       {"dontDestroyOnLoad", {{"type", "boolean"}, {"default", false}}},
                       {"transform", fieldSchema<Transform>(definitions)},
                       {"components", {{"type", "array"}, {"items", schemaRef("component")}}},
                       {"children", {{"type", "array"}, {"items", schemaRef("object")}}}};
    // Children use the shared "object" definition, which lacks this key, so "base" is accepted at
    // the top of a template but refused further down.
    if (templateRoot)
        properties["base"] = typed("string", "the template this one is made from, by name");
    return {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}};
}

Json sharedDefinitions(const Registry& registry) {
    Json definitions = Json::object();
    addHookDefinitions(definitions);
    addComponentDefinitions(registry, definitions);
    definitions["object"] = objectSchema(definitions, false);
    return definitions;
}

Json document(const std::string& title, Json body, Json definitions) {
    // The body's keys are merged at the top level and win over "$schema" or "title" if they repeat
    // them. Definitions are set last, and the key is left out when there are none.
    Json out = {{"$schema", kDraft}, {"title", title}};
    out.update(body);
    if (!definitions.empty()) out["definitions"] = std::move(definitions);
    return out;
}

Json gameSchema() {
    // The "default" values only inform editors and readers; validating a file doesn't fill them
    // in. The value type pattern is anchored at both ends because a schema pattern otherwise
    // matches anywhere in the text: "_gold2" passes, "2gold" does not.
    return document(
        "Corvel game.json",
        {{"type", "object"},
         {"required", {"name", "firstScene"}},
         {"properties",
          {{"name", typed("string", "the game's name, also the folder of its default store")},
           {"firstScene", typed("string", "the scene the game starts with")},
           {"menuScene",
            typed("string", "the main menu the window opens with (firstScene when absent)")},
           {"referenceResolution",
            {{"type", "array"},
             {"items", {{"type", "number"}}},
             {"minItems", 2},
             {"maxItems", 2},
             {"default", {1080, 1920}}}},
           {"valueTypes",
            {{"type", "array"},
             {"description", "the game's own value types, after the built-in ones"},
             {"items", {{"type", "string"}, {"pattern", "^[A-Za-z_][A-Za-z0-9_]*$"}}}}},
           {"store",
            {{"type", "object"},
             {"description", "never change these once the game has shipped"},
             {"properties",
              {{"scrambleKey", {{"type", "integer"}, {"default", 23485}}},
               {"checksumSuffix", {{"type", "string"}, {"default", "_cks"}}}}},
             {"additionalProperties", false}}}}},
         {"additionalProperties", false}},
        Json::object());
}

// The device orientations a step names; scripts take them by name only.
Json orientationNames() {
    // Taken from the enum's description at compile time, so an enumerator described there later
    // shows up without a change here.
    Json names = Json::array();
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<DeviceOrientation>>(
        [&](auto D) { names.push_back(D.name); });
    return names;
}

Json scriptSchema() {
    const Json point = {
        {"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", 2}, {"maxItems", 2}};
    // The properties that "call" and "print" have in common, not a schema in itself. Each copies
    // them and then adds its own keys, which its "required" list already names.
    const Json target = {{"target", {{"type", "string"}}}, {"component", {{"type", "string"}}}};
    Json call = {{"type", "object"},
                 {"required", {"target", "component", "method"}},
                 {"properties", target},
                 {"additionalProperties", false}};
    call["properties"]["method"] = {{"type", "string"}};
    call["properties"]["arg"] = schemaRef("hookArg");
    Json print = {{"type", "object"},
                  {"required", {"target", "component", "field"}},
                  {"properties", target},
                  {"additionalProperties", false}};
    print["properties"]["field"] = typed("string", "a field, or a dotted path into records");
    // An empty step is refused, but keys may be combined, as in {"pointerDown": [10, 20],
    // "frames": 2}. "pointerUp" and "restart" accept only true; a step that doesn't want them
    // leaves them out.
    const Json step = {
        {"type", "object"},
        {"minProperties", 1},
        {"properties",
         {{"frames", {{"type", "integer"}, {"minimum", 0}}},
          {"seconds", {{"type", "number"}, {"minimum", 0}}},
          {"timeScale", {{"type", "number"}}},
          {"pointerDown", point},
          {"pointerMove", point},
          {"pointerUp", {{"const", true}}},
          {"restart", {{"const", true}}},
          {"key", typed("string", "a key name: LeftArrow, Space, Escape, Return, letters")},
          {"text", typed("string", "text typed")},
          {"screen", point},
          {"orientation", {{"enum", orientationNames()}}},
          {"call", call},
          {"print", print}}},
        {"additionalProperties", false}};
    // The hook definitions are needed here because a call's "arg" refers to "hookArg".
    Json definitions = Json::object();
    addHookDefinitions(definitions);
    definitions["step"] = step;
    return document("Corvel script",
                    {{"type", "object"},
                     {"required", {"steps"}},
                     {"properties",
                      {{"seed", {{"type", "integer"}, {"minimum", 0}}},
                       {"dt", {{"type", "number"}}},
                       {"screen", point},
                       {"steps", {{"type", "array"}, {"items", schemaRef("step")}}}}},
                     {"additionalProperties", false}},
                    std::move(definitions));
}

}  // namespace

std::map<std::string, Json> contentSchemas(const Registry& registry) {
    std::map<std::string, Json> out;
    // Passed on by copy for the scene, because the template document starts from the same set.
    Json definitions = sharedDefinitions(registry);
    out["scene.schema.json"] = document(
        "Corvel scene",
        {{"type", "object"},
         {"properties", {{"objects", {{"type", "array"}, {"items", schemaRef("object")}}}}},
         {"additionalProperties", false}},
        definitions);
    // Building the template's root writes into the definitions it is given, so it works on a copy.
    Json templateDefinitions = definitions;
    Json root = objectSchema(templateDefinitions, true);
    out["template.schema.json"] = document("Corvel template", root, templateDefinitions);
    out["game.schema.json"] = gameSchema();
    out["script.schema.json"] = scriptSchema();
    for (const auto& [name, type] : registry.types()) {
        if (type->isComponent || !type->schema) continue;
        // Starts empty for each asset type, so whatever the type's schema call adds ends up in
        // that document alone. The "asset-" prefix keeps a type named "game" from replacing
        // "game.schema.json".
        Json own = Json::object();
        Json properties = type->schema(own);
        out["asset-" + name + ".schema.json"] = document(
            "Corvel data asset " + name,
            {{"type", "object"}, {"properties", properties}, {"additionalProperties", false}},
            std::move(own));
    }
    return out;
}

}  // namespace corvel
