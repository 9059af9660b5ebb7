/*
 * Keeps a tree of named nodes: active flags that flow down it, lookup by path, sibling order, and
 * the attaching of components and children. A node owns its children and components and points
 * back to its parent without owning it. While world_ is null, changes stay within the tree; with a
 * world set, SetActive, addComponent and addChild also call on that world.
 */
#include "corvel/platform/SceneObject.hpp"

#include <algorithm>

#include "corvel/platform/TypeInfo.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

SceneObject::~SceneObject() {
    // Components go before children, as they may still look at them while going.
    components_.clear();
    children_.clear();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    const bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
    const bool was = activeInHierarchy_;
    // The world hears of a deactivation while the flags still say active, and of an activation
    // only after the whole subtree is updated. Under an inactive parent, SetActive(true) changes
    // activeSelf_ alone: activeInHierarchy_ stays false, so neither call is made.
    if (world_ && was && !active) world_->deactivate(*this);
    updateActiveInHierarchy(parentActive);
    if (world_ && !was && activeInHierarchy_) world_->activate(*this);
}

void SceneObject::updateActiveInHierarchy(bool parentActive) {
    activeInHierarchy_ = parentActive && activeSelf_;
    for (auto& child : children_) child->updateActiveInHierarchy(activeInHierarchy_);
}

std::string SceneObject::path() const {
    if (!parent_) return name;
    return parent_->path() + "/" + name;
}

SceneObject* SceneObject::findChild(std::string_view childName) const {
    for (auto& child : children_)
        if (child->name == childName) return child.get();
    return nullptr;
}

SceneObject* SceneObject::find(std::string_view relativePath) const {
    const SceneObject* at = this;
    // "Panel/Title" is taken as "Panel", then "Title". Empty parts are skipped, so "Panel//Title"
    // finds the same object and an empty path gives this object itself. Only the first child of
    // each name is followed, with no return to a later namesake.
    while (!relativePath.empty()) {
        const auto slash = relativePath.find('/');
        const auto part = relativePath.substr(0, slash);
        if (!part.empty()) {
            at = at->findChild(part);
            if (!at) return nullptr;
        }
        if (slash == std::string_view::npos) break;
        relativePath.remove_prefix(slash + 1);
    }
    return const_cast<SceneObject*>(at);
}

namespace {

// The list that holds an object among its siblings.
using Siblings = std::vector<std::unique_ptr<SceneObject>>;

std::size_t indexIn(const Siblings& siblings, const SceneObject* object) {
    for (std::size_t i = 0; i < siblings.size(); ++i)
        if (siblings[i].get() == object) return i;
    // An object that is not in the list gets the same answer as the first one.
    return 0;
}

}  // namespace

std::size_t SceneObject::siblingIndex() const {
    if (parent_) return indexIn(parent_->children_, this);
    return world_ ? indexIn(world_->roots_, this) : 0;
}

void SceneObject::moveEarlier(std::int64_t places) {
    if (places <= 0) return;
    Siblings* siblings = parent_ ? &parent_->children_ : world_ ? &world_->roots_ : nullptr;
    if (!siblings) return;
    const std::size_t from = indexIn(*siblings, this);
    // From index 3, moving 2 places gives index 1 and moving 5 gives 0; the comparison comes first
    // because the unsigned subtraction would wrap.
    const std::size_t to =
        static_cast<std::uint64_t>(places) >= from ? 0 : from - static_cast<std::size_t>(places);
    // Rotating the range keeps the order of the siblings it passes.
    std::rotate(siblings->begin() + static_cast<std::ptrdiff_t>(to),
                siblings->begin() + static_cast<std::ptrdiff_t>(from),
                siblings->begin() + static_cast<std::ptrdiff_t>(from) + 1);
}

Component* SceneObject::findComponent(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->type_ && c->type_->name == typeName) return c.get();
    return nullptr;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component, const ObjectType* type) {
    component->object_ = this;
    if (type) component->type_ = type;
    Component& ref = *component;
    components_.push_back(std::move(component));
    if (world_) {
        world_->track(ref);
        if (activeInHierarchy_) {
            // The component is already in the list here, so awake() can find it through its
            // object. enabled_ is read only afterwards, so a component that disables itself in
            // awake() is not enabled.
            ref.awoken_ = true;
            ref.awake();
            if (ref.enabled_) world_->enableComponent(ref);
        }
    }
    return ref;
}

SceneObject& SceneObject::addChild(std::unique_ptr<SceneObject> child) {
    if (world_) return world_->adopt(std::move(child), this);
    child->parent_ = this;
    // A detached child takes on this node's active state without any callbacks.
    child->updateActiveInHierarchy(activeInHierarchy_);
    children_.push_back(std::move(child));
    return *children_.back();
}

void SceneObject::reserve(std::size_t components, std::size_t children) {
    components_.reserve(components);
    children_.reserve(children);
}

void SceneObject::setWorld(World* world) {
    world_ = world;
    for (auto& child : children_) child->setWorld(world);
}

}  // namespace corvel
