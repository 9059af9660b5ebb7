#pragma once

// Records declared once with Boost.Describe are read from content, written as compact JSON
// in declaration order and overwritten from stored text through the functions here. This
// header is heavy: include it only where records are read or written.

#include <algorithm>
#include <array>
#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "corvel/platform/Curve.hpp"
#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Json.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/TextEncoding.hpp"
#include "corvel/platform/TypeInfo.hpp"

namespace corvel {

// A reference read from content that can only be resolved once every object exists.
struct PendingRef {
    enum class Kind { Object, Template };
    Kind kind = Kind::Object;
    std::string name;      // a path, or a template name
    std::string jsonPath;  // where it was written, for the error line
    Object* (*pick)(SceneObject&) = nullptr;
    const char* expected = "";     // what the reference must find, for the error line
    std::string requireComponent;  // a hook target must carry the component it calls
    std::function<void(Object*)> assign;
    std::function<void(std::shared_ptr<const DeferredRef>)> defer;
};

// The state of one read: the file, the JSON path so far, where errors go and what
// references can be resolved against.
class ReadContext {
public:
    explicit ReadContext(std::string file = {}) : file_(std::move(file)) {}

    // Errors go here; without a sink they are dropped (stored text is read leniently).
    std::function<void(const std::string&)> sink;
    const Resources* resources = nullptr;
    std::function<const ObjectType*(std::string_view)> findType;
    std::vector<PendingRef> pending;
    // Where an error at a JSON path is shown ("file: path"); the file and the path when unset.
    std::function<std::string(const std::string& jsonPath)> locate;

    // Names from content are kept as read; the path shows them escaped when it is written.
    void pushMember(std::string_view name) { path_.emplace_back(name); }
    void pushIndex(std::size_t index) {
        std::string part = "[";
        part += std::to_string(index);
        part += ']';
        path_.push_back(std::move(part));
    }
    void pop() { path_.pop_back(); }
    std::string pathText() const;
    const std::string& file() const { return file_; }
    int errorCount() const { return errors_; }

    // "file: json.path: message"
    void error(std::string_view message) { errorAt(pathText(), message); }
    void errorAt(const std::string& jsonPath, std::string_view message);

private:
    std::string file_;
    std::vector<std::string> path_;
    int errors_ = 0;
};

// Keeps the JSON path in step with the recursion.
class PathScope {
public:
    PathScope(ReadContext& ctx, std::string_view member) : ctx_(ctx) { ctx.pushMember(member); }
    PathScope(ReadContext& ctx, std::size_t index) : ctx_(ctx) { ctx.pushIndex(index); }
    ~PathScope() { ctx_.pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& ctx_;
};

struct WriteContext {
    // Scripts print enumeration members by name; stored records keep their numbers.
    bool enumsAsNames = false;
};

// A float as JSON: the shortest decimal that reads back as the same float.
Json floatJson(float value);
// The JSON type name for error lines ("a string", "an array").
std::string_view jsonKind(const Json& json);
// A hook argument from content: a bool, number or text, {"object": path} or {"asset": name}.
void readHookArg(const Json& json, HookArg& arg, ReadContext& ctx);
Json writeHookArg(const HookArg& arg);
void readHookCalls(const Json& json, std::vector<HookCall>& calls, ReadContext& ctx);
Json writeHookCalls(const std::vector<HookCall>& calls);

namespace json_detail {

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};

template <class T>
struct IsHook : std::false_type {};
template <class... Args>
struct IsHook<HookEvent<Args...>> : std::true_type {};

template <class T>
constexpr bool isRecord = boost::describe::has_describe_members<T>::value&& std::is_class_v<T>;

template <class T>
using Members = boost::describe::describe_members<T, boost::describe::mod_public |
                                                         boost::describe::mod_inherited>;

// The members of a vector or colour in memory order, as its object form names them.
template <class T>
constexpr auto partNames() {
    if constexpr (std::is_same_v<T, Vector2>)
        return std::array<std::string_view, 2>{"x", "y"};
    else if constexpr (std::is_same_v<T, Vector3>)
        return std::array<std::string_view, 3>{"x", "y", "z"};
    else
        return std::array<std::string_view, 4>{"r", "g", "b", "a"};
}

// The place of a member of T among its described members, by name; their number when none
// has it. Searched in a table sorted once: every card reads its records by name.
template <class T>
std::size_t memberIndex(std::string_view name) {
    using Entry = std::pair<std::string_view, std::size_t>;
    static const std::vector<Entry> byName = [] {
        std::vector<Entry> out;
        boost::mp11::mp_for_each<Members<T>>([&](auto D) { out.emplace_back(D.name, out.size()); });
        // Among equal names the first declared, as a walk in declaration order finds.
        std::sort(out.begin(), out.end());
        return out;
    }();
    const auto it =
        std::lower_bound(byName.begin(), byName.end(), name,
                         [](const Entry& e, std::string_view n) { return e.first < n; });
    return it != byName.end() && it->first == name ? it->second : byName.size();
}

template <class T>
Object* pickOn(SceneObject& object) {
    if constexpr (std::is_base_of_v<SceneObject, T>)
        return &object;
    else
        return object.GetComponent<T>();
}

// Whether a JSON number is within the range of T; a float form of an integral T must be whole
// as well (checked by the caller). The checks come before any conversion, which would be
// undefined out of range.
template <class T>
bool numberFits(const Json& json) {
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_floating_point_v<T>) {
        // Every 64-bit integer is within a float's range.
        return !json.is_number_float() ||
               std::abs(json.get<double>()) <= static_cast<double>(Limits::max());
    } else {
        if (json.is_number_unsigned()) return std::in_range<T>(json.get<std::uint64_t>());
        if (json.is_number_integer()) return std::in_range<T>(json.get<std::int64_t>());
        // max + 1 is a power of two, exact as a double where max itself may round up.
        const double d = json.get<double>();
        return d >= static_cast<double>(Limits::min()) &&
               d < static_cast<double>(Limits::max()) + 1.0;
    }
}

template <class T>
void readNumber(const Json& json, T& out, ReadContext& ctx) {
    if (!json.is_number()) {
        ctx.error("expected a number, found " + std::string(jsonKind(json)));
        return;
    }
    if constexpr (std::is_integral_v<T>) {
        if (json.is_number_float() && std::trunc(json.get<double>()) != json.get<double>()) {
            ctx.error("expected a whole number, found " + json.dump());
            return;
        }
    }
    if (!numberFits<T>(json)) {
        ctx.error("the number " + json.dump() + " is out of range");
        return;
    }
    if constexpr (std::is_floating_point_v<T>)
        out = static_cast<T>(json.get<double>());
    else if (json.is_number_float())
        out = static_cast<T>(json.get<double>());
    else
        out = json.is_number_unsigned() ? static_cast<T>(json.get<std::uint64_t>())
                                        : static_cast<T>(json.get<std::int64_t>());
}

// An enumeration a game extends: names and numbers go through its table, and a name that
// names no member leaves the field holding that name as an unknown one (see EnumName.hpp).
template <class E>
void readOpenEnum(const Json& json, E& out, ReadContext& ctx) {
    using Names = OpenEnumeration<E>;
    if (json.is_number_integer()) {
        if (const std::optional<E> member = Names::fromNumber(json.get<std::int64_t>()))
            out = *member;
        else
            ctx.error("no enumeration member has the number " + json.dump());
        return;
    }
    if (!json.is_string()) {
        ctx.error("expected an enumeration member, found " + std::string(jsonKind(json)));
        return;
    }
    const auto& name = json.get_ref<const std::string&>();
    if (const std::optional<E> member = Names::find(name)) {
        out = *member;
        return;
    }
    ctx.error(Names::unknownMessage(name));
    out = Names::unknown(name);
}

template <class E>
void readEnum(const Json& json, E& out, ReadContext& ctx) {
    if constexpr (OpenEnum<E>) {
        readOpenEnum(json, out, ctx);
        return;
    }
    if (json.is_number_integer()) {
        const auto n = json.get<std::int64_t>();
        bool found = false;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto D) {
            if (static_cast<std::int64_t>(D.value) == n) found = true;
        });
        if (found)
            out = static_cast<E>(n);
        else
            ctx.error("no enumeration member has the number " + json.dump());
        return;
    }
    if (!json.is_string()) {
        ctx.error("expected an enumeration member, found " + std::string(jsonKind(json)));
        return;
    }
    const auto& name = json.get_ref<const std::string&>();
    bool found = false;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto D) {
        if (!found && name == D.name) {
            out = D.value;
            found = true;
        }
    });
    if (!found) ctx.error("unknown enumeration member '" + shownText(name) + "'");
}

template <class E>
Json writeEnum(E value, const WriteContext& wc) {
    if constexpr (OpenEnum<E>) {
        if (wc.enumsAsNames) {
            const std::string_view name = OpenEnumeration<E>::name(value);
            if (!name.empty()) return std::string(name);
        }
        return static_cast<std::int64_t>(value);
    }
    if (wc.enumsAsNames) {
        const char* name = nullptr;
        boost::mp11::mp_for_each<boost::describe::describe_enumerators<E>>([&](auto D) {
            if (!name && D.value == value) name = D.name;
        });
        if (name) return name;
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace json_detail

template <class T>
void readJson(const Json& json, T& out, ReadContext& ctx);
template <class T>
Json writeJson(const T& value, const WriteContext& wc = {});
template <class T>
void visitRefs(T& value, RefVisitor& visitor);

// Sets the members present in the JSON object; members left out keep their values. In a
// component's entry "type" and "enabled" belong to the entry, not to the fields.
template <class T>
void readRecordMembers(const Json& json, T& out, ReadContext& ctx, bool componentEntry = false) {
    if (!json.is_object()) {
        ctx.error("expected an object, found " + std::string(jsonKind(json)));
        return;
    }
    using Members = json_detail::Members<T>;
    constexpr std::size_t count = boost::mp11::mp_size<Members>::value;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        if (componentEntry && (key == "type" || key == "enabled")) continue;
        PathScope scope(ctx, key);
        const std::size_t index = json_detail::memberIndex<T>(key);
        if constexpr (count > 0) {
            if (index < count) {
                boost::mp11::mp_with_index<count>(index, [&](auto I) {
                    using D = boost::mp11::mp_at_c<Members, I>;
                    readJson(it.value(), out.*D::pointer, ctx);
                });
                continue;
            }
        }
        ctx.error("unknown field '" + shownText(key) + "'");
    }
}

template <class T>
Json writeRecordMembers(const T& value, const WriteContext& wc) {
    Json out = Json::object();
    boost::mp11::mp_for_each<json_detail::Members<T>>(
        [&](auto D) { out[D.name] = writeJson(value.*D.pointer, wc); });
    return out;
}

template <class T>
void readJson(const Json& json, T& out, ReadContext& ctx) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool>) {
        if (json.is_boolean())
            out = json.get<bool>();
        else
            ctx.error("expected true or false, found " + std::string(jsonKind(json)));
    } else if constexpr (std::is_arithmetic_v<T>) {
        readNumber(json, out, ctx);
    } else if constexpr (std::is_enum_v<T>) {
        readEnum(json, out, ctx);
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (json.is_string())
            out = json.get<std::string>();
        else
            ctx.error("expected a string, found " + std::string(jsonKind(json)));
    } else if constexpr (std::is_same_v<T, Vector2> || std::is_same_v<T, Vector3> ||
                         std::is_same_v<T, Color>) {
        // Content writes the array; records are written, and so stored, as the object.
        constexpr auto names = partNames<T>();
        constexpr std::size_t size = names.size();
        float parts[size];
        std::memcpy(parts, &out, sizeof(T));
        if (json.is_array() && json.size() == size) {
            for (std::size_t i = 0; i < size; ++i) {
                PathScope scope(ctx, i);
                readNumber(json[i], parts[i], ctx);
            }
        } else if (json.is_object()) {
            for (auto it = json.begin(); it != json.end(); ++it) {
                PathScope scope(ctx, it.key());
                const auto at = std::find(names.begin(), names.end(), it.key());
                if (at == names.end())
                    ctx.error("unknown field '" + shownText(it.key()) + "'");
                else
                    readNumber(it.value(), parts[at - names.begin()], ctx);
            }
        } else {
            ctx.error("expected an array of " + std::to_string(size) + " numbers");
            return;
        }
        std::memcpy(&out, parts, sizeof(T));
    } else if constexpr (std::is_same_v<T, Curve>) {
        if (!json.is_array()) {
            ctx.error("expected an array of [time, value] keys");
            return;
        }
        out.keys.clear();
        for (std::size_t i = 0; i < json.size(); ++i) {
            PathScope scope(ctx, i);
            const Json& key = json[i];
            if (!key.is_array() || key.size() != 2) {
                ctx.error("expected a [time, value] key");
                continue;
            }
            CurveKey k;
            readNumber(key[0], k.time, ctx);
            readNumber(key[1], k.value, ctx);
            out.keys.push_back(k);
        }
    } else if constexpr (IsVector<T>::value) {
        if (!json.is_array()) {
            ctx.error("expected an array, found " + std::string(jsonKind(json)));
            return;
        }
        // Sized first: elements keep their addresses while references are pending.
        out.clear();
        out.resize(json.size());
        for (std::size_t i = 0; i < json.size(); ++i) {
            PathScope scope(ctx, i);
            readJson(json[i], out[i], ctx);
        }
    } else if constexpr (IsHook<T>::value) {
        readHookCalls(json, out.calls, ctx);
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        out = {};
        if (json.is_null()) return;
        if (!json.is_string()) {
            ctx.error("expected a template name, found " + std::string(jsonKind(json)));
            return;
        }
        PendingRef ref;
        ref.kind = PendingRef::Kind::Template;
        ref.name = json.get<std::string>();
        ref.jsonPath = ctx.pathText();
        ref.expected = "template";
        ref.assign = [&out](Object* o) { out.root = static_cast<SceneObject*>(o); };
        ctx.pending.push_back(std::move(ref));
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        out = nullptr;
        if (json.is_null()) return;
        if (!json.is_string()) {
            ctx.error("expected a reference, found " + std::string(jsonKind(json)));
            return;
        }
        const std::string& name = json.get_ref<const std::string&>();
        if constexpr (std::is_base_of_v<Asset, Target> || std::is_same_v<Target, Sprite> ||
                      std::is_same_v<Target, AudioClip> || std::is_same_v<Target, VideoClip>) {
            Target* found = nullptr;
            if (ctx.resources) {
                if constexpr (std::is_same_v<Target, Sprite>)
                    found = ctx.resources->findSprite(name);
                else if constexpr (std::is_same_v<Target, AudioClip>)
                    found = ctx.resources->findClip(name);
                else if constexpr (std::is_same_v<Target, VideoClip>)
                    found = ctx.resources->findVideo(name);
                else
                    found = ctx.resources->findAssetOf<Target>(name);
            }
            if (found)
                out = found;
            else
                ctx.error("no asset named '" + shownText(name) + "' of the field's class");
        } else {
            PendingRef ref;
            ref.name = name;
            ref.jsonPath = ctx.pathText();
            ref.pick = &pickOn<Target>;
            ref.expected = std::is_base_of_v<SceneObject, Target> ? "object" : "component";
            ref.assign = [&out](Object* o) { out = static_cast<Target*>(o); };
            ref.defer = [&out](std::shared_ptr<const DeferredRef> d) {
                out.setDeferred(std::move(d));
            };
            ctx.pending.push_back(std::move(ref));
        }
    } else if constexpr (isRecord<T>) {
        readRecordMembers(json, out, ctx);
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this field type");
    }
}

template <class T>
Json writeJson(const T& value, const WriteContext& wc) {
    using namespace json_detail;
    if constexpr (std::is_same_v<T, bool> || std::is_integral_v<T>) {
        return value;
    } else if constexpr (std::is_same_v<T, float>) {
        return floatJson(value);
    } else if constexpr (std::is_floating_point_v<T>) {
        return static_cast<double>(value);
    } else if constexpr (std::is_enum_v<T>) {
        return writeEnum(value, wc);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return value;
    } else if constexpr (std::is_same_v<T, Vector2>) {
        return Json{{"x", floatJson(value.x)}, {"y", floatJson(value.y)}};
    } else if constexpr (std::is_same_v<T, Vector3>) {
        return Json{
            {"x", floatJson(value.x)}, {"y", floatJson(value.y)}, {"z", floatJson(value.z)}};
    } else if constexpr (std::is_same_v<T, Color>) {
        return Json{{"r", floatJson(value.r)},
                    {"g", floatJson(value.g)},
                    {"b", floatJson(value.b)},
                    {"a", floatJson(value.a)}};
    } else if constexpr (std::is_same_v<T, Curve>) {
        Json out = Json::array();
        for (const auto& k : value.keys) out.push_back({floatJson(k.time), floatJson(k.value)});
        return out;
    } else if constexpr (IsVector<T>::value) {
        Json out = Json::array();
        for (const auto& element : value) out.push_back(writeJson(element, wc));
        return out;
    } else if constexpr (IsHook<T>::value) {
        return writeHookCalls(value.calls);
    } else if constexpr (std::is_same_v<T, TemplateRef>) {
        return value.root ? Json(value.root->name) : Json(nullptr);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        const Target* target = value.get();
        if (!target) return nullptr;
        if constexpr (std::is_base_of_v<SceneObject, Target>)
            return target->path();
        else if constexpr (std::is_base_of_v<Component, Target>)
            return target->gameObject().path();
        else
            return target->name;
    } else if constexpr (isRecord<T>) {
        return writeRecordMembers(value, wc);
    } else {
        static_assert(sizeof(T) == 0, "no JSON form for this field type");
    }
}

// Points every reference of a value elsewhere (instantiation maps them onto the copy).
template <class T>
void visitRefs(T& value, RefVisitor& visitor) {
    using namespace json_detail;
    if constexpr (IsVector<T>::value) {
        for (auto& element : value) visitRefs(element, visitor);
    } else if constexpr (IsHook<T>::value) {
        for (auto& call : value.calls) {
            visitRefs(call.target, visitor);
            if (auto* ref = std::get_if<Ref<Object>>(&call.arg.value)) visitRefs(*ref, visitor);
        }
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        if (const auto& deferred = value.deferred()) {
            value = static_cast<Target*>(visitor.resolve(*deferred));
        } else if (Target* target = value.get()) {
            // Most references of a copy point out of it: those keep their watch as it is.
            Object* now = visitor.visit(target);
            if (now != target) value = static_cast<Target*>(now);
        }
    } else if constexpr (isRecord<T> && !std::is_same_v<T, Transform>) {
        boost::mp11::mp_for_each<Members<T>>([&](auto D) { visitRefs(value.*D.pointer, visitor); });
    }
}

// A record as compact JSON text, members in declaration order.
template <class T>
std::string toJsonText(const T& value) {
    return writeJson(value).dump();
}

// Overwrites a record from JSON text; members missing from the text keep their values.
// False when the text is not JSON (the record is then unchanged).
template <class T>
bool fromJsonText(std::string_view text, T& out) {
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) return false;
    ReadContext ctx;
    readJson(json, out, ctx);
    return true;
}

}  // namespace corvel
