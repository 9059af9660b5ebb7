#pragma once

// The JSON Schema (draft-07) of the content form of a described record, from the same
// declaration that reads it (JsonRecord.hpp): every field with its type, enumeration members
// and default. Records are placed once in the definitions and referred to by name.

#include <boost/core/demangle.hpp>
#include <limits>
#include <typeinfo>

#include "corvel/platform/JsonRecord.hpp"

namespace corvel {

// Where the schemas of the records go: "#/definitions/<name>".
constexpr const char* kSchemaDefinitions = "#/definitions/";

// The definition name of a record type: its C++ name within the framework, "EventScript.result".
template <class T>
std::string schemaName() {
    std::string name = boost::core::demangle(typeid(T).name());
    if (name.starts_with("corvel::")) name.erase(0, 8);
    for (std::size_t at; (at = name.find("::")) != std::string::npos;) name.replace(at, 2, ".");
    return name;
}

template <class T>
Json fieldSchema(Json& definitions);

// The properties of a record's members, each with the member's value in `defaults` as its
// default.
template <class T>
Json memberSchemas(const T& defaults, Json& definitions) {
    Json properties = Json::object();
    const WriteContext names{true};
    boost::mp11::mp_for_each<json_detail::Members<T>>([&](auto D) {
        using M = std::remove_cvref_t<decltype(defaults.*D.pointer)>;
        Json field = fieldSchema<M>(definitions);
        // Beside a "$ref" draft-07 ignores the other members: the reference goes into allOf.
        if (field.contains("$ref")) field = Json{{"allOf", Json::array({field})}};
        field["default"] = writeJson(defaults.*D.pointer, names);
        properties[D.name] = std::move(field);
    });
    return properties;
}

template <class T>
Json recordSchema(const T& defaults, Json& definitions) {
    return {{"type", "object"},
            {"properties", memberSchemas(defaults, definitions)},
            {"additionalProperties", false}};
}

template <class T>
Json fieldSchema(Json& definitions) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool>) {
        return {{"type", "boolean"}};
    } else if constexpr (std::is_integral_v<T>) {
        return {{"type", "integer"},
                {"minimum", std::numeric_limits<T>::min()},
                {"maximum", std::numeric_limits<T>::max()}};
    } else if constexpr (std::is_floating_point_v<T>) {
        return {{"type", "number"}};
    } else if constexpr (std::is_enum_v<T>) {
        Json names = Json::array();
        Json numbers = Json::array();
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<T>>([&](auto D) {
            names.push_back(D.name);
            numbers.push_back(static_cast<std::int64_t>(D.value));
        });
        // A game adds its own members by name (and number): the built-in ones are suggestions.
        if constexpr (OpenEnum<T>)
            return {{"anyOf", Json::array({Json{{"enum", names}}, Json{{"type", "string"}},
                                           Json{{"type", "integer"}}})}};
        return {{"anyOf", Json::array({Json{{"enum", names}}, Json{{"enum", numbers}}})}};
    } else if constexpr (std::is_same_v<T, std::string>) {
        return {{"type", "string"}};
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                         std::is_same_v<T, Color>) {
        constexpr auto names = partNames<T>();
        Json parts = Json::object();
        for (const std::string_view name : names) parts[std::string(name)] = {{"type", "number"}};
        return {{"oneOf", Json::array({Json{{"type", "array"},
                                            {"items", {{"type", "number"}}},
                                            {"minItems", names.size()},
                                            {"maxItems", names.size()}},
                                       Json{{"type", "object"},
                                            {"properties", parts},
                                            {"additionalProperties", false}}})}};
    } else if constexpr (std::is_same_v<T, Curve>) {
        return {{"type", "array"},
                {"description", "[time, value] keys"},
                {"items",
                 {{"type", "array"},
                  {"items", {{"type", "number"}}},
                  {"minItems", 2},
                  {"maxItems", 2}}}};
    } else if constexpr (IsVector<T>::value) {
        return {{"type", "array"}, {"items", fieldSchema<typename T::value_type>(definitions)}};
    } else if constexpr (IsHook<T>::value) {
        return {{"$ref", std::string(kSchemaDefinitions) + "hook"}};
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        return {{"type", Json::array({"string", "null"})}, {"description", "a template's name"}};
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        const char* what = std::is_base_of_v<Asset, Target>    ? "a data asset's name"
                           : std::is_same_v<Target, Sprite>    ? "a sprite's name"
                           : std::is_same_v<Target, AudioClip> ? "a clip's name"
                           : std::is_same_v<Target, VideoClip> ? "a video's name"
                                                               : "an object's path";
        return {{"type", Json::array({"string", "null"})}, {"description", what}};
    } else if constexpr (isRecord<T>) {
        const std::string name = schemaName<T>();
        if (!definitions.contains(name)) {
            definitions[name] = Json::object();  // placed first: a record may hold its own kind
            definitions[name] = recordSchema(T{}, definitions);
        }
        return {{"$ref", kSchemaDefinitions + name}};
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this field type");
    }
}

}  // namespace corvel
