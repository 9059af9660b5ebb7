#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Math.hpp"

namespace corvel {

struct Transform {
    Vector3 localPosition;
    Vector3 localEulerAngles;
    Vector3 localScale{1, 1, 1};
    // Interface layout, used by objects under a canvas.
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};
};
BOOST_DESCRIBE_STRUCT(Transform, (),
                      (localPosition, localEulerAngles, localScale, anchorMin, anchorMax, pivot,
                       anchoredPosition, sizeDelta))

// A node of the scene tree. Objects in the scene belong to a world; templates are detached
// trees that only serve as originals for instantiation.
class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "Object") : name(std::move(name)) {}
    ~SceneObject() override;

    std::string name;
    std::string tag;
    Transform transform;
    bool dontDestroyOnLoad = false;

    World* world() const { return world_; }
    SceneObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneObject>>& children() const { return children_; }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    // The path from the root of its tree, "Canvas/Deck".
    std::string path() const;
    // A descendant by relative path ("Panel/Title"); nullptr when there is none.
    SceneObject* find(std::string_view relativePath) const;
    SceneObject* findChild(std::string_view childName) const;

    // Its place among its parent's children, or a root's among the scene's roots.
    std::size_t siblingIndex() const;
    // Moves it `places` earlier among its siblings, to the first place at most; the others
    // keep their order. Drawing and layout follow this order.
    void moveEarlier(std::int64_t places);

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const {
        if (!activeInHierarchy_) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& child : children_)
            if (auto* t = child->GetComponentInChildren<T>()) return t;
        return nullptr;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        for (auto& child : children_) child->GetComponentsInChildren(out, includeInactive);
    }
    // The first component whose class has this registered name.
    Component* findComponent(std::string_view typeName) const;

    // Adds a component; on an object in the scene it awakes at once.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        addComponent(std::move(component));
        return ref;
    }
    Component& addComponent(std::unique_ptr<Component> component, const ObjectType* type = nullptr);
    // Appends a child; a child added to an object in the scene enters the scene.
    SceneObject& addChild(std::unique_ptr<SceneObject> child);
    // Room for this many components and children, for a copy that knows its shape.
    void reserve(std::size_t components, std::size_t children);

private:
    friend class World;
    void updateActiveInHierarchy(bool parentActive);
    void setWorld(World* world);

    World* world_ = nullptr;
    SceneObject* parent_ = nullptr;
    std::vector<std::unique_ptr<SceneObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool leaving_ = false;  // finalized in the world's destruction pass; leaves its list there
};

}  // namespace corvel
