#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

#include "corvel/platform/Object.hpp"

namespace corvel {

class Component;
class Object;
struct DeferredRef;
struct HookArg;
class ReadContext;
struct WriteContext;

// Sees every reference a component holds and may point it elsewhere.
class RefVisitor {
public:
    virtual ~RefVisitor() = default;
    // Returns the object the reference should point at from now on.
    virtual Object* visit(Object* target) = 0;
    // A template's reference into the scene; the target once the template is placed.
    virtual Object* resolve(const DeferredRef&) { return nullptr; }
};

// A method that hooks and script calls reach by name.
struct MethodInfo {
    int arity = 0;  // 0, or 1: the call's argument (or the hook's dynamic argument) is passed
    std::function<void(Component&, const HookArg&)> call;
    // False for a number beyond what the parameter holds, which no call may pass on; any other
    // argument is taken (a mismatched one as the neutral value). Empty: every argument is.
    std::function<bool(const HookArg&)> takes = nullptr;
};

// What the content layer knows of a component or data asset class, by its name.
struct ObjectType {
    std::string name;
    std::function<std::unique_ptr<Object>()> create;
    std::function<std::unique_ptr<Object>(const Object&)> clone;
    // Sets fields from a scene or asset file entry; unknown members are errors of the context.
    std::function<void(Object&, const nlohmann::ordered_json&, ReadContext&)> read;
    std::function<nlohmann::ordered_json(const Object&, const WriteContext&)> write;
    // Every reference field, so instantiation can point copies at the copied tree.
    std::function<void(Object&, RefVisitor&)> visitRefs;
    std::unordered_map<std::string, MethodInfo> methods;
    bool isComponent = false;
    // The field path of a hook of the object, found by the hook's address (see hookPath).
    std::function<std::optional<std::string>(const Object&, const void* hook)> hookPath;
    // The JSON Schema properties of the fields, with their defaults; the records they hold
    // are added to `definitions` (see JsonSchema.hpp).
    std::function<nlohmann::ordered_json(nlohmann::ordered_json& definitions)> schema;
};

}  // namespace corvel
