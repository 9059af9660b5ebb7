#pragma once

#include <memory>
#include <string>

#include "corvel/platform/Assert.hpp"

namespace corvel {

class SceneObject;

// Base of everything a reference can point at. The object owns a liveness token; references
// watch it, so a reference to a destroyed object reads as empty instead of dangling.
class Object {
public:
    Object() = default;
    Object(const Object&) {}  // a copy is a new object with its own token
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    // Made when a reference first asks for it: most parts of a copied card are never
    // referenced, and the token is an allocation. An object and the references to it belong
    // to one thread (each world's objects, each thread's install), so it is made unlocked.
    const std::shared_ptr<const char>& lifeToken() const {
        if (!life_) life_ = std::make_shared<const char>(0);
        return life_;
    }

private:
    mutable std::shared_ptr<const char> life_;
};

// A reference inside a template to an object of the scene it will be instantiated into
// ("/Canvas/Deck"); it is resolved when the template is instantiated.
struct DeferredRef {
    std::string path;
    // The referenced object or component on the object at that path, or nullptr.
    Object* (*pick)(SceneObject&) = nullptr;
};

// A non-owning reference that reads as empty once its target is gone.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = target->lifeToken();
    }
    template <class U>
    Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return life_.expired() ? nullptr : ptr_; }
    const std::shared_ptr<const DeferredRef>& deferred() const { return deferred_; }
    void setDeferred(std::shared_ptr<const DeferredRef> deferred) {
        *this = Ref();
        deferred_ = std::move(deferred);
    }
    // Dereferencing is for references known to be set; test the others first.
    T* operator->() const {
        T* target = get();
        CORVEL_ASSERT(target, "the reference is set");
        return target;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    T* ptr_ = nullptr;
    std::weak_ptr<const char> life_;
    std::shared_ptr<const DeferredRef> deferred_;
};

}  // namespace corvel
