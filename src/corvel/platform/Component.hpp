#pragma once

#include <cstdint>
#include <string_view>

#include "corvel/platform/Object.hpp"
#include "corvel/platform/Routine.hpp"

namespace corvel {

class SceneObject;
class World;
struct ObjectType;

// A behaviour on a scene object. The world calls awake when the component comes into the
// scene, start once before its first update, then update and lateUpdate every frame while
// it is enabled and its object is active; onDestroy at the end of the frame it is destroyed.
class Component : public Object {
public:
    Component() = default;
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& gameObject() const { return *object_; }
    World& world() const;
    const ObjectType* type() const { return type_; }
    std::string_view typeName() const;
    // A number for this component that is the same in every run of the same scene: it follows
    // from the scene's name and the component's place in the tree (names and sibling places),
    // not from the order of creation. Never negative.
    std::int32_t instanceNumber() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyRequested() const { return destroyRequested_; }

    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void start() {}
    // These two mark a component whose class has none of its own, which the world then leaves
    // out of that pass: an override never calls them.
    virtual void update() { noUpdate_ = true; }
    virtual void lateUpdate() { noLateUpdate_ = true; }
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

private:
    friend class SceneObject;
    friend class World;
    SceneObject* object_ = nullptr;
    const ObjectType* type_ = nullptr;
    // Its place in the order in which components came into its world: the frame passes' order.
    std::uint64_t order_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false;  // onEnable ran without a matching onDisable
    bool destroyRequested_ = false;
    bool removed_ = false;  // finalized; leaves the world's lists before it is deleted
    bool noUpdate_ = false;
    bool noLateUpdate_ = false;
    // Whether it ever started a routine: most never do, and their destruction then has none
    // to look for among the world's routines.
    bool startedRoutines_ = false;
    // Whether it is on the world's start, update and late update pass.
    bool onStartPass_ = false;
    bool onUpdatePass_ = false;
    bool onLateUpdatePass_ = false;
};

}  // namespace corvel
