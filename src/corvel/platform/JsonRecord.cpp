/*
 * Reads and writes the parts of a record that need no template: hook calls with their arguments,
 * floats, and the text of error lines. Hook calls are checked against the known component types
 * while they are read, but their object references are only queued in the context's pending list,
 * with callbacks that fill them in later. Those callbacks hold references into the calls vector
 * and its arguments, so neither may move or be destroyed until the list has been worked through.
 * Problems are reported through the context and reading goes on with the next entry.
 */
#include "corvel/platform/JsonRecord.hpp"

#include <cmath>

namespace corvel {

// Joins the parts with dots except before an index: "events", "[2]", "target" gives
// "events[2].target".
std::string ReadContext::pathText() const {
    std::string text;
    for (const auto& part : path_) {
        // An index part is plain ASCII, and escaping keeps a leading '[' of a name.
        if (!text.empty() && part.front() != '[') text.push_back('.');
        text += shownText(part);
    }
    return text;
}

// The error is counted even when no sink is set, so errorCount() also works for a silent read.
// Without locate, the file, the path and the message are joined by ": ", and an empty file or path
// leaves no stray separator.
void ReadContext::errorAt(const std::string& where, std::string_view message) {
    ++errors_;
    if (!sink) return;
    std::string line = locate ? locate(where) : file_;
    if (!locate && !where.empty()) line.append(line.empty() ? "" : ": ").append(where);
    line.append(line.empty() ? "" : ": ").append(message);
    sink(line);
}

// Goes through the shortest decimal text because widening directly would expose the float's
// rounding: 0.1f would be written as 0.10000000149011612 instead of 0.1. Infinities and NaN have
// no JSON number and become null.
Json floatJson(float value) {
    if (!std::isfinite(value)) return nullptr;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    double shortest = 0;
    std::from_chars(buffer, end, shortest);
    return shortest;
}

std::string_view jsonKind(const Json& json) {
    switch (json.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::object:
            return "an object";
        case Json::value_t::array:
            return "an array";
        case Json::value_t::string:
            return "a string";
        case Json::value_t::boolean:
            return "a boolean";
        case Json::value_t::binary:
            return "binary data";
        case Json::value_t::discarded:
            return "nothing";
        // Signed, unsigned and floating-point numbers are separate types in the library but read
        // the same in an error line.
        default:
            return "a number";
    }
}

namespace {

Object* pickObject(SceneObject& object) {
    return &object;
}

// Reads the text member `name` of a hook call; false (with an error) when it is not there.
bool readCallText(const Json& call, const char* name, std::string& out, ReadContext& ctx) {
    auto it = call.find(name);
    if (it == call.end() || !it->is_string()) {
        ctx.error(std::string("a hook call needs the text '") + name + "'");
        return false;
    }
    out = it->get<std::string>();
    return true;
}

}  // namespace

// On an error the argument keeps the value it had. An object reference is filled in only when the
// pending list is resolved, so arg must stay at its address until then.
void readHookArg(const Json& json, HookArg& arg, ReadContext& ctx) {
    if (json.is_boolean()) {
        arg.value = json.get<bool>();
    } else if (json.is_number()) {
        arg.value = json.get<double>();
    } else if (json.is_string()) {
        arg.value = json.get<std::string>();
    } else if (json.is_object() && json.size() == 1 && json.contains("object") &&
               json["object"].is_string()) {
        PendingRef ref;
        ref.name = json["object"].get<std::string>();
        ref.jsonPath = ctx.pathText();
        ref.pick = &pickObject;
        ref.expected = "object";
        ref.assign = [&arg](Object* o) { arg.value = Ref<Object>(o); };
        ctx.pending.push_back(std::move(ref));
    } else if (json.is_object() && json.size() == 1 && json.contains("asset") &&
               json["asset"].is_string()) {
        // Unlike an object path, an asset name is looked up at once; without resources it is
        // reported as not found.
        const auto& name = json["asset"].get_ref<const std::string&>();
        Asset* asset = ctx.resources ? ctx.resources->findAssetOf<Asset>(name) : nullptr;
        if (asset)
            arg.value = Ref<Object>(asset);
        else
            ctx.error("no asset named '" + shownText(name) + "'");
    } else {
        ctx.error(
            "a hook argument is a bool, a number, a text, {\"object\": path} or "
            "{\"asset\": name}");
    }
}

// Mirrors the forms readHookArg accepts. An empty argument, or a reference that leads to neither a
// scene object nor an asset, gives null.
Json writeHookArg(const HookArg& arg) {
    return std::visit(
        [](const auto& v) -> Json {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                return nullptr;
            } else if constexpr (std::is_same_v<V, Ref<Object>>) {
                Object* target = v.get();
                if (auto* object = dynamic_cast<SceneObject*>(target))
                    return Json{{"object", object->path()}};
                if (auto* asset = dynamic_cast<Asset*>(target)) return Json{{"asset", asset->name}};
                return nullptr;
            } else {
                return v;
            }
        },
        arg.value);
}

// Works in two passes: the first checks each entry and stages the good ones, the second moves them
// into calls and queues their references. A faulty entry is reported and left out, the others are
// kept, and whatever calls held before is gone even when json is not an array.
void readHookCalls(const Json& json, std::vector<HookCall>& calls, ReadContext& ctx) {
    calls.clear();
    if (!json.is_array()) {
        ctx.error("a hook is an array of calls, found " + std::string(jsonKind(json)));
        return;
    }
    struct Staged {
        HookCall call;
        std::string target;
        std::string jsonPath;
        const Json* arg = nullptr;
        std::size_t index = 0;
    };
    std::vector<Staged> staged;
    for (std::size_t i = 0; i < json.size(); ++i) {
        PathScope scope(ctx, i);
        const Json& item = json[i];
        if (!item.is_object()) {
            ctx.error("a hook call is an object, found " + std::string(jsonKind(item)));
            continue;
        }
        bool ok = true;
        // An unknown member is reported but does not drop the call.
        for (auto it = item.begin(); it != item.end(); ++it) {
            if (it.key() != "target" && it.key() != "component" && it.key() != "method" &&
                it.key() != "arg") {
                PathScope member(ctx, it.key());
                ctx.error("unknown field '" + shownText(it.key()) + "'");
            }
        }
        Staged s;
        // The read stands before "&& ok" so that it runs even after a failure, and every missing
        // text is reported in one go.
        ok = readCallText(item, "target", s.target, ctx) && ok;
        ok = readCallText(item, "component", s.call.component, ctx) && ok;
        ok = readCallText(item, "method", s.call.method, ctx) && ok;
        if (!ok) continue;
        // SetActive belongs to the scene object itself, so it is accepted here without a component
        // type to look up.
        if (s.call.component == "SceneObject") {
            if (s.call.method != "SetActive") {
                ctx.error("a scene object has no method '" + shownText(s.call.method) + "'");
                continue;
            }
        } else {
            const ObjectType* type = ctx.findType ? ctx.findType(s.call.component) : nullptr;
            if (!type || !type->isComponent) {
                ctx.error("unknown component type '" + shownText(s.call.component) + "'");
                continue;
            }
            const auto method = type->methods.find(s.call.method);
            if (method == type->methods.end()) {
                ctx.error(s.call.component + " has no method '" + shownText(s.call.method) + "'");
                continue;
            }
            const auto arg = item.find("arg");
            // Only numbers are tested against what the method takes, and only when it supplies
            // such a test; other kinds of argument pass through unchecked here.
            if (arg != item.end() && arg->is_number() && method->second.takes &&
                !method->second.takes(HookArg{arg->get<double>()})) {
                PathScope member(ctx, "arg");
                ctx.error("the number " + arg->dump() + " is out of range");
                continue;
            }
        }
        s.jsonPath = ctx.pathText();
        // Skipped entries shift the positions: if entry 0 is faulty, entry 1 becomes calls[0], yet
        // errors about its argument must still say [1].
        s.index = i;
        if (auto arg = item.find("arg"); arg != item.end()) s.arg = &*arg;
        staged.push_back(std::move(s));
    }
    // The callbacks queued below capture elements of calls by reference, so nothing may be added
    // to the vector once the first is queued.
    calls.reserve(staged.size());
    for (auto& s : staged) calls.push_back(std::move(s.call));
    // The calls have their final addresses now; their references can be queued.
    for (std::size_t i = 0; i < staged.size(); ++i) {
        HookCall& call = calls[i];
        PendingRef ref;
        ref.name = staged[i].target;
        ref.jsonPath = staged[i].jsonPath + ".target";
        ref.pick = &pickObject;
        ref.expected = "object";
        if (call.component != "SceneObject") ref.requireComponent = call.component;
        // The cast relies on pickObject, which hands out nothing but scene objects.
        ref.assign = [&call](Object* o) { call.target = static_cast<SceneObject*>(o); };
        ref.defer = [&call](std::shared_ptr<const DeferredRef> d) {
            call.target.setDeferred(std::move(d));
        };
        ctx.pending.push_back(std::move(ref));
        if (staged[i].arg) {
            // The first pass has already left this entry's path, so it is rebuilt for errors in
            // the argument and for the path stored with its reference.
            PathScope index(ctx, staged[i].index);
            PathScope member(ctx, "arg");
            readHookArg(*staged[i].arg, call.arg, ctx);
        }
    }
}

Json writeHookCalls(const std::vector<HookCall>& calls) {
    Json out = Json::array();
    for (const auto& call : calls) {
        Json item = Json::object();
        const SceneObject* target = call.target.get();
        item["target"] = target ? Json(target->path()) : Json(nullptr);
        item["component"] = call.component;
        item["method"] = call.method;
        // An empty argument is left out, since readHookArg would reject the null it is written as.
        if (!call.arg.empty()) item["arg"] = writeHookArg(call.arg);
        out.push_back(std::move(item));
    }
    return out;
}

}  // namespace corvel
