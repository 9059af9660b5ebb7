#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "corvel/platform/Object.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

struct MethodInfo;
struct ObjectType;

// The argument of a hook call: none, a bool, a number, a text, or a reference to a scene
// object, component or asset.
struct HookArg {
    std::variant<std::monostate, bool, double, std::string, Ref<Object>> value;

    bool empty() const { return std::holds_alternative<std::monostate>(value); }
    bool operator==(const HookArg&) const = default;
};

// One persistent call wired in content: a method of the first component of a type on the
// target object ("SceneObject" as the component reaches SetActive of the object itself).
struct HookCall {
    Ref<SceneObject> target;
    std::string component;
    std::string method;
    HookArg arg;
    // The class of the component the call reached last, and that class's entry of the method:
    // a call made again finds its method without a lookup, as long as it names the same one.
    // Classes are registered for good, so an entry outlives the calls that reached it.
    mutable const ObjectType* reachedType = nullptr;
    mutable const std::pair<const std::string, MethodInfo>* reachedMethod = nullptr;
};

// Calls a method by name; false with an error line naming the call when it cannot.
bool invokeCall(const HookCall& call, const HookArg& dynamicArg = {});

// Whether two lists make the same calls: the same targets (by what they reach now, and by the
// path a reference still to be resolved names), components, methods and arguments.
bool sameCalls(const std::vector<HookCall>& a, const std::vector<HookCall>& b);

// Marks a hook as running on this thread for as long as it lives. A hook that is invoked again
// from inside its own run is refused, with a warning naming it: its calls would start the same
// run again, until the stack overflows.
class HookRun {
public:
    explicit HookRun(const void* hook);
    ~HookRun();
    HookRun(const HookRun&) = delete;
    HookRun& operator=(const HookRun&) = delete;

    bool refused() const { return refused_; }

private:
    const void* hook_;
    bool refused_ = false;
};

// An event hook: the persistent calls from content in order, then the code listeners.
// Listeners receive the hook's arguments; a persistent call without an argument of its own
// receives the first of them.
template <class... Args>
class HookEvent {
public:
    std::vector<HookCall> calls;

    using Listener = std::function<void(Args...)>;
    void AddListener(Listener listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t listenerCount() const { return listeners_.size(); }

    // Refused while this hook runs already (see HookRun).
    void Invoke(Args... args) const {
        const HookRun run(this);
        if (run.refused()) return;
        // Copies, taken before the first call, because a call may rewire or destroy the hook's
        // owner. A hook invoked again keeps its copy of the calls, shared, for as long as they
        // stay as they are: a hook invoked at every answer copies no call and no text, and one
        // invoked once (a card's) makes no more copies than the plain one.
        std::vector<HookCall> once;
        std::shared_ptr<const std::vector<HookCall>> kept;
        if (!calls.empty()) {
            if (invokedBefore_)
                kept = keptCalls();
            else
                once = calls;
            invokedBefore_ = true;
        }
        const auto listeners = listeners_;
        for (const auto& call : kept ? *kept : once) invokeCall(call, dynamicArg(args...));
        for (const auto& listener : listeners) listener(args...);
    }

private:
    // The kept copy of the calls, made again when they changed since.
    std::shared_ptr<const std::vector<HookCall>> keptCalls() const {
        if (!keptCalls_ || !sameCalls(*keptCalls_, calls))
            keptCalls_ = std::make_shared<const std::vector<HookCall>>(calls);
        return keptCalls_;
    }

    static HookArg dynamicArg() { return {}; }
    template <class First, class... Rest>
    static HookArg dynamicArg(const First& first, const Rest&...) {
        if constexpr (std::is_same_v<First, bool>)
            return {first};
        else if constexpr (std::is_arithmetic_v<First>)
            return {static_cast<double>(first)};
        else if constexpr (std::is_convertible_v<First, std::string>)
            return {std::string(first)};
        else if constexpr (std::is_convertible_v<const First&, Ref<Object>>)
            return {Ref<Object>(first)};
        else
            return {};
    }

    std::vector<Listener> listeners_;
    mutable std::shared_ptr<const std::vector<HookCall>> keptCalls_;
    mutable bool invokedBefore_ = false;
};

// The plain hook every component uses.
using mEvent = HookEvent<>;

}  // namespace corvel
