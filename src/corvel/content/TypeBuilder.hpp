#pragma once

// Builds the registry entry of a described class: creation, copying, reading and writing its
// fields, visiting its references and calling its described member functions by name.

#include <boost/describe.hpp>
#include <boost/mp11/algorithm.hpp>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>

#include "corvel/content/Registry.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/HookPath.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/JsonSchema.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {
namespace type_detail {

// A number as a parameter of type P, or nothing when P can not hold it (converting it would
// be undefined). Integers are truncated, as content fields are.
template <class P>
std::optional<P> numberAs(double d) {
    if constexpr (std::is_same_v<P, bool>) {
        return d != 0;
    } else if constexpr (std::is_enum_v<P>) {
        const auto underlying = numberAs<std::underlying_type_t<P>>(d);
        if (!underlying) return std::nullopt;
        return static_cast<P>(*underlying);
    } else if constexpr (std::is_floating_point_v<P>) {
        // Infinities and NaN have their like in every floating type.
        if (std::isfinite(d) && std::abs(d) > static_cast<double>(std::numeric_limits<P>::max()))
            return std::nullopt;
        return static_cast<P>(d);
    } else {
        static_assert(std::is_integral_v<P>);
        // max + 1 is a power of two, exact as a double where max itself may round up.
        if (!(d >= static_cast<double>(std::numeric_limits<P>::min()) &&
              d < static_cast<double>(std::numeric_limits<P>::max()) + 1.0))
            return std::nullopt;
        return static_cast<P>(d);
    }
}

// Whether a parameter of type P takes the argument: only numbers can be out of its range.
template <class P>
bool takesArg(const HookArg& arg) {
    if constexpr (std::is_arithmetic_v<P> || std::is_enum_v<P>) {
        if (const double* d = std::get_if<double>(&arg.value)) return numberAs<P>(*d).has_value();
    }
    return true;
}

// A hook argument as a method parameter; a missing or mismatched argument, and a number the
// parameter can not hold (see takesArg), is the neutral one.
template <class P>
P convertArg(const HookArg& arg) {
    const auto& v = arg.value;
    if constexpr (std::is_same_v<P, bool>) {
        if (const bool* b = std::get_if<bool>(&v)) return *b;
        if (const double* d = std::get_if<double>(&v)) return *d != 0;
        return false;
    } else if constexpr (std::is_enum_v<P>) {
        if (const double* d = std::get_if<double>(&v)) return numberAs<P>(*d).value_or(P{});
        if (const std::string* s = std::get_if<std::string>(&v)) {
            P out{};
            boost::mp11::mp_for_each<boost::describe::describe_enumerators<P>>([&](auto D) {
                if (*s == D.name) out = D.value;
            });
            return out;
        }
        return P{};
    } else if constexpr (std::is_arithmetic_v<P>) {
        if (const double* d = std::get_if<double>(&v)) return numberAs<P>(*d).value_or(P{});
        if (const bool* b = std::get_if<bool>(&v)) return static_cast<P>(*b ? 1 : 0);
        return P{};
    } else if constexpr (std::is_same_v<P, std::string>) {
        if (const std::string* s = std::get_if<std::string>(&v)) return *s;
        return {};
    } else if constexpr (std::is_pointer_v<P>) {
        using Target = std::remove_cv_t<std::remove_pointer_t<P>>;
        if (const auto* ref = std::get_if<Ref<Object>>(&v)) {
            Object* target = ref->get();
            if (auto* t = dynamic_cast<Target*>(target)) return t;
            // A component parameter accepts the object carrying it.
            if constexpr (std::is_base_of_v<Component, Target>)
                if (auto* object = dynamic_cast<SceneObject*>(target))
                    return object->GetComponent<Target>();
        }
        return nullptr;
    } else {
        static_assert(sizeof(P) == 0, "no hook argument form for this parameter type");
    }
}

// The parameter types convertArg reads a hook argument as.
template <class P>
constexpr bool isHookParameter = [] {
    if constexpr (std::is_enum_v<P>)
        return boost::describe::has_describe_enumerators<P>::value;
    else if constexpr (std::is_pointer_v<P>)
        return std::is_base_of_v<Object, std::remove_cv_t<std::remove_pointer_t<P>>>;
    else
        return std::is_arithmetic_v<P> || std::is_same_v<P, std::string>;
}();

// Every public member function of a component can be named by content, so one the registry
// can not call stops the build here instead of being left out of the type. True when the
// registry can call it.
template <class... A>
constexpr bool checkHookParameters() {
    if constexpr (sizeof...(A) > 1) {
        static_assert(sizeof...(A) <= 1,
                      "a hook method takes no parameter or one (the call's argument); the "
                      "registry can not call this one");
        return false;
    } else if constexpr (sizeof...(A) == 1) {
        using Declared = std::tuple_element_t<0, std::tuple<A...>>;
        constexpr bool byValueOrConst = !std::is_lvalue_reference_v<Declared> ||
                                        std::is_const_v<std::remove_reference_t<Declared>>;
        static_assert(byValueOrConst,
                      "a hook method takes its parameter by value or by const reference; the "
                      "argument it is given is a temporary");
        constexpr bool converts = isHookParameter<std::remove_cvref_t<Declared>>;
        static_assert(converts,
                      "a hook method's parameter is bool, a number, a described enumeration, "
                      "std::string or a pointer to an Object; no hook argument converts to "
                      "this type");
        return byValueOrConst && converts;
    } else {
        return true;
    }
}

template <class T, class Fn>
MethodInfo makeMethod(Fn fn) {
    return {0, [fn](Component& c, const HookArg&) { (static_cast<T&>(c).*fn)(); }};
}

template <class T, class Fn, class P>
MethodInfo makeMethod1(Fn fn) {
    using Param = std::remove_cvref_t<P>;
    return {1,
            [fn](Component& c, const HookArg& arg) {
                (static_cast<T&>(c).*fn)(convertArg<Param>(arg));
            },
            &takesArg<Param>};
}

template <class T, class Fn, class... A>
void addMethodOf(ObjectType& type, const char* name, Fn fn) {
    // Built only when callable, so a failed check is the one error the compiler reports.
    if constexpr (checkHookParameters<A...>()) {
        if constexpr (sizeof...(A) == 0)
            type.methods[name] = makeMethod<T>(fn);
        else
            type.methods[name] = makeMethod1<T, Fn, A...>(fn);
    }
}

template <class T, class C, class R, class... A>
void addMethod(ObjectType& type, const char* name, R (C::*fn)(A...)) {
    addMethodOf<T, decltype(fn), A...>(type, name, fn);
}

template <class T, class C, class R, class... A>
void addMethod(ObjectType& type, const char* name, R (C::*fn)(A...) const) {
    addMethodOf<T, decltype(fn), A...>(type, name, fn);
}

}  // namespace type_detail

// The entry of a component class (isComponent) or a data asset class.
template <class T>
std::unique_ptr<ObjectType> describeType(std::string name) {
    static_assert(std::is_base_of_v<Component, T> || std::is_base_of_v<Asset, T>);
    auto type = std::make_unique<ObjectType>();
    type->name = std::move(name);
    type->isComponent = std::is_base_of_v<Component, T>;
    type->create = [] { return std::make_unique<T>(); };
    type->clone = [](const Object& o) { return std::make_unique<T>(static_cast<const T&>(o)); };
    type->read = [](Object& o, const Json& json, ReadContext& ctx) {
        readRecordMembers(json, static_cast<T&>(o), ctx, std::is_base_of_v<Component, T>);
    };
    type->write = [](const Object& o, const WriteContext& wc) {
        return writeRecordMembers(static_cast<const T&>(o), wc);
    };
    type->visitRefs = [](Object& o, RefVisitor& visitor) {
        visitRefs(static_cast<T&>(o), visitor);
    };
    type->hookPath = [](const Object& o, const void* hook) {
        return hookPath(static_cast<const T&>(o), hook);
    };
    type->schema = [](Json& definitions) {
        const auto defaults = std::make_unique<T>();
        return memberSchemas(*defaults, definitions);
    };
    if constexpr (std::is_base_of_v<Component, T>) {
        using Methods = boost::describe::describe_members<T, boost::describe::mod_public |
                                                                 boost::describe::mod_function |
                                                                 boost::describe::mod_inherited>;
        boost::mp11::mp_for_each<Methods>(
            [&](auto D) { type_detail::addMethod<T>(*type, D.name, D.pointer); });
    }
    return type;
}

template <class T>
void addType(Registry& registry, std::string name) {
    registry.add(describeType<T>(std::move(name)));
}

}  // namespace corvel
