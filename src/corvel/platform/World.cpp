#include "corvel/platform/World.hpp"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "corvel/platform/Assert.hpp"
#include "corvel/platform/TypeInfo.hpp"

namespace corvel {

namespace {
thread_local World* currentWorld = nullptr;
std::atomic<std::uint64_t> nextWorldId{0};

Log& fallbackLog() {
    static thread_local Log log = [] {
        Log l;
        l.addConsoleSink();
        return l;
    }();
    return log;
}

// What became of each original in a copy: the pairs in the order of copying, and once the copy
// is made an open-addressed table of them by the original's address. Kept from copy to copy,
// as a card spawn or a scene reload makes one per call.
class CopyMap {
public:
    void add(const Object* original, Object* copy) { pairs_.emplace_back(original, copy); }
    // Builds the table; what is added after it is not found.
    void index() {
        shift_ = 64;
        std::size_t size = 1;
        // At most half full, so a search ends after a few steps.
        while (size < 2 * pairs_.size()) {
            size *= 2;
            --shift_;
        }
        slots_.assign(size, 0);
        for (std::uint32_t i = 0; i < pairs_.size(); ++i) {
            std::size_t at = slotOf(pairs_[i].first);
            while (slots_[at] != 0) at = (at + 1) & (size - 1);
            slots_[at] = i + 1;
        }
    }
    // The copy of an original, or nullptr for an object that was not copied.
    Object* find(const Object* original) const {
        CORVEL_ASSERT(!slots_.empty(), "the map is indexed");
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = slotOf(original); slots_[at] != 0; at = (at + 1) & mask) {
            const auto& [from, to] = pairs_[slots_[at] - 1];
            if (from == original) return to;
        }
        return nullptr;
    }
    void clear() {
        pairs_.clear();
        slots_.clear();
    }
    std::size_t capacity() const { return pairs_.capacity(); }

private:
    // Fibonacci hashing: the top bits of the address times the golden ratio spread objects that
    // lie at regular distances.
    std::size_t slotOf(const Object* original) const {
        return shift_ == 64 ? 0
                            : static_cast<std::size_t>((reinterpret_cast<std::uintptr_t>(original) *
                                                        std::uint64_t{0x9E3779B97F4A7C15}) >>
                                                       shift_);
    }

    std::vector<std::pair<const Object*, Object*>> pairs_;
    std::vector<std::uint32_t> slots_;  // index into pairs_ + 1; 0 is a free slot
    int shift_ = 64;
};
thread_local CopyMap spareCopyMap;

// The spare map, empty; a copy made while another is under way gets a new one.
CopyMap takeCopyMap() {
    CopyMap copies = std::move(spareCopyMap);
    copies.clear();
    return copies;
}

void returnCopyMap(CopyMap copies) {
    if (copies.capacity() > spareCopyMap.capacity()) spareCopyMap = std::move(copies);
}

// Copies a tree without entering it into a scene, recording what became of each original.
std::unique_ptr<SceneObject> cloneTree(const SceneObject& original, CopyMap& copies) {
    auto copy = std::make_unique<SceneObject>(original.name);
    copy->tag = original.tag;
    copy->transform = original.transform;
    copy->SetActive(original.activeSelf());
    copy->reserve(original.components().size(), original.children().size());
    copies.add(&original, copy.get());
    for (const auto& component : original.components()) {
        const ObjectType* type = component->type();
        if (!type || !type->clone) {
            logError("The component '" + std::string(component->typeName()) + "' on '" +
                     original.path() + "' can not be copied.");
            continue;
        }
        // The type a component was added with describes its class, so the clone is one of
        // that class: a component, without the cost of asking in release builds.
        std::unique_ptr<Object> made = type->clone(*component);
        if (!made) continue;
        CORVEL_ASSERT(dynamic_cast<Component*>(made.get()),
                      "a component's type clones a component");
        std::unique_ptr<Component> cloned(static_cast<Component*>(made.release()));
        copies.add(component.get(), cloned.get());
        copy->addComponent(std::move(cloned), type);
    }
    for (const auto& child : original.children()) copy->addChild(cloneTree(*child, copies));
    return copy;
}

class CopyRemapper : public RefVisitor {
public:
    CopyRemapper(const World& world, const CopyMap& copies) : world_(world), copies_(copies) {}
    Object* visit(Object* target) override {
        Object* copy = copies_.find(target);
        return copy ? copy : target;
    }
    Object* resolve(const DeferredRef& ref) override {
        SceneObject* object = world_.find(ref.path);
        return object && ref.pick ? ref.pick(*object) : nullptr;
    }

private:
    const World& world_;
    const CopyMap& copies_;
};

void keepSurvival(const SceneObject& original, SceneObject& copy) {
    copy.dontDestroyOnLoad = original.dontDestroyOnLoad;
    CORVEL_ASSERT(copy.children().size() == original.children().size(),
                  "the copy has the original's shape");
    for (std::size_t i = 0; i < original.children().size(); ++i)
        keepSurvival(*original.children()[i], *copy.children()[i]);
}

void remapTree(SceneObject& copy, RefVisitor& remapper) {
    for (const auto& component : copy.components())
        if (component->type() && component->type()->visitRefs)
            component->type()->visitRefs(*component, remapper);
    for (const auto& child : copy.children()) remapTree(*child, remapper);
}
}  // namespace

Log& currentLog() {
    return currentWorld ? currentWorld->log() : fallbackLog();
}

PrefsStore& currentStore() {
    return World::current().store();
}

World::World(WorldOptions options, std::shared_ptr<Resources> resources)
    : previous_(currentWorld),
      id_(nextWorldId.fetch_add(1) + 1),
      random_(options.seed),
      store_(options.store ? std::move(options.store)
                           : std::make_shared<PrefsStore>(makeMemoryBackend())),
      resources_(resources ? std::move(resources) : std::make_shared<Resources>()),
      dataDir_(std::move(options.dataDir)) {
    currentWorld = this;
}

World::~World() {
    shutdown();
    currentWorld = previous_;
}

World& World::current() {
    CORVEL_ASSERT(currentWorld, "a world is current on this thread");
    return *currentWorld;
}
World* World::currentOrNull() {
    return currentWorld;
}

template <class Visit, class Leaves>
void World::run(FramePass& pass, Visit visit, Leaves leaves) {
    const std::uint64_t end = nextOrder_;
    bool leaving = false;
    pass.running = true;
    for (pass.at = 0; pass.at < pass.members.size(); ++pass.at) {
        Component* c = pass.members[pass.at];
        if (c->order_ >= end) break;
        if (visit(*c)) leaving = true;
    }
    pass.running = false;
    if (!leaving) return;
    std::erase_if(pass.members, [&](Component* c) {
        if (!leaves(*c)) return false;
        c->*pass.on = false;
        return true;
    });
}

void World::frame(float realDelta) {
    inFrame_ = true;
    time_.advance(realDelta);
    input_.beginFrame();
    // Only the components that came into the world before a pass began take part in it: those
    // created on the way wait for the next pass. A start that creates what starts and creates
    // again (a card template that carries a deck dealing itself) so goes one step a frame
    // instead of filling the memory within one frame.
    run(
        starting_,
        [](Component& c) {
            if (!c.isActiveAndEnabled()) return true;
            if (c.awoken_ && !c.started_ && !c.destroyRequested_) {
                c.started_ = true;
                c.start();
            }
            return c.started_;
        },
        [](const Component& c) { return c.started_ || !c.isActiveAndEnabled(); });
    run(
        updating_,
        [](Component& c) {
            if (!c.isActiveAndEnabled()) return true;
            if (c.started_ && !c.destroyRequested_) c.update();
            return c.noUpdate_;
        },
        [](const Component& c) { return c.noUpdate_ || !c.isActiveAndEnabled(); });
    routines_.tick();
    contacts_.step();
    run(
        lateUpdating_,
        [](Component& c) {
            if (!c.isActiveAndEnabled()) return true;
            if (c.started_ && !c.destroyRequested_) c.lateUpdate();
            return c.noLateUpdate_;
        },
        [](const Component& c) { return c.noLateUpdate_ || !c.isActiveAndEnabled(); });
    processDestroys();
    inFrame_ = false;
    if (scenePending_) {
        scenePending_ = false;
        loadSceneNow(pendingScene_);
    }
    store_->endFrame();
    input_.endFrame();
}

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    return adopt(std::make_unique<SceneObject>(std::move(name)), parent);
}

SceneObject& World::adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent) {
    SceneObject& ref = *tree;
    tree->parent_ = parent;
    tree->updateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
    if (parent)
        parent->children_.push_back(std::move(tree));
    else
        roots_.push_back(std::move(tree));
    enter(ref);
    wake(ref);
    return ref;
}

void World::adoptRoots(std::vector<std::unique_ptr<SceneObject>> roots) {
    std::vector<SceneObject*> added;
    for (auto& root : roots) {
        root->parent_ = nullptr;
        root->updateActiveInHierarchy(true);
        added.push_back(root.get());
        roots_.push_back(std::move(root));
        enter(*added.back());
    }
    for (SceneObject* root : added) wake(*root);
}

SceneObject& World::instantiate(const SceneObject& original, SceneObject* parent) {
    CopyMap copies = takeCopyMap();
    auto copy = cloneTree(original, copies);
    copies.index();
    CopyRemapper remapper(*this, copies);
    remapTree(*copy, remapper);
    returnCopyMap(std::move(copies));
    return adopt(std::move(copy), parent);
}

std::vector<std::unique_ptr<SceneObject>> World::copyTrees(
    const std::vector<std::unique_ptr<SceneObject>>& originals) const {
    CopyMap copies = takeCopyMap();
    std::vector<std::unique_ptr<SceneObject>> out;
    out.reserve(originals.size());
    for (const auto& original : originals) {
        out.push_back(cloneTree(*original, copies));
        keepSurvival(*original, *out.back());
    }
    copies.index();
    CopyRemapper remapper(*this, copies);
    for (auto& copy : out) remapTree(*copy, remapper);
    returnCopyMap(std::move(copies));
    return out;
}

void World::enter(SceneObject& object) {
    object.world_ = this;
    for (auto& c : object.components_) track(*c);
    for (auto& child : object.children_) enter(*child);
}

void World::track(Component& component) {
    component.order_ = nextOrder_++;
    enlist(component);
}

void World::enlist(Component& c) {
    if (c.removed_) return;
    if (!c.started_) join(starting_, c);
    if (!c.noUpdate_) join(updating_, c);
    if (!c.noLateUpdate_) join(lateUpdating_, c);
}

void World::join(FramePass& pass, Component& c) {
    if (c.*pass.on) return;
    c.*pass.on = true;
    std::vector<Component*>& members = pass.members;
    if (members.empty() || members.back()->order_ < c.order_) {
        members.push_back(&c);
        return;
    }
    const auto place = std::lower_bound(
        members.begin(), members.end(), c.order_,
        [](const Component* member, std::uint64_t order) { return member->order_ < order; });
    const auto index = static_cast<std::size_t>(place - members.begin());
    members.insert(place, &c);
    if (pass.running && index <= pass.at) ++pass.at;
}

void World::wake(SceneObject& object) {
    if (!object.activeInHierarchy_) return;
    for (std::size_t i = 0; i < object.components_.size(); ++i) {
        Component& c = *object.components_[i];
        if (!c.awoken_) {
            c.awoken_ = true;
            c.awake();
        }
        // An awake may deactivate its own object; the rest then wait for its activation.
        if (!object.activeInHierarchy_) return;
        if (c.enabled_ && !c.enabledCalled_) enableComponent(c);
    }
    for (std::size_t i = 0; i < object.children_.size(); ++i) wake(*object.children_[i]);
}

void World::activate(SceneObject& object) {
    wake(object);
}

void World::deactivate(SceneObject& object) {
    if (!object.activeInHierarchy_) return;
    for (auto& c : object.components_) disableComponent(*c);
    for (auto& child : object.children_) deactivate(*child);
}

void World::enableComponent(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        c.awake();
    }
    c.enabledCalled_ = true;
    enlist(c);
    c.onEnable();
}

void World::disableComponent(Component& c) {
    if (!c.enabledCalled_) return;
    c.enabledCalled_ = false;
    c.onDisable();
}

void World::destroy(SceneObject& object) {
    if (object.destroyRequested_) return;
    pendingDestroy_.emplace_back(&object);
    // The whole subtree goes with its root, so none of it updates for the rest of the frame.
    std::vector<SceneObject*> open{&object};
    while (!open.empty()) {
        SceneObject* at = open.back();
        open.pop_back();
        at->destroyRequested_ = true;
        for (auto& c : at->components_) c->destroyRequested_ = true;
        for (auto& child : at->children_) open.push_back(child.get());
    }
}

void World::destroy(Component& component) {
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    pendingDestroy_.emplace_back(&component);
}

void World::finalize(Component& c) {
    if (c.removed_) return;
    c.removed_ = true;
    c.destroyRequested_ = true;
    disableComponent(c);
    if (c.awoken_) c.onDestroy();
    if (c.startedRoutines_) routines_.stopAll(&c);
}

void World::finalize(SceneObject& object) {
    object.destroyRequested_ = true;
    for (std::size_t i = 0; i < object.components_.size(); ++i) finalize(*object.components_[i]);
    for (std::size_t i = 0; i < object.children_.size(); ++i) finalize(*object.children_[i]);
}

void World::processDestroys() {
    // onDestroy may destroy more; those go in the same pass.
    while (!pendingDestroy_.empty()) {
        auto pending = std::move(pendingDestroy_);
        pendingDestroy_.clear();
        // Every pending one is finalized first, then each list that lost entries is compacted
        // in one pass: taking them out one by one would be quadratic in a list's length (a
        // scene of many roots at game over).
        std::vector<SceneObject*> owners;
        bool rootsLost = false;
        for (auto& ref : pending) {
            Object* target = ref.get();
            if (auto* object = dynamic_cast<SceneObject*>(target)) {
                finalize(*object);
                object->leaving_ = true;
                if (object->parent_)
                    owners.push_back(object->parent_);
                else
                    rootsLost = true;
            } else if (auto* component = dynamic_cast<Component*>(target)) {
                finalize(*component);
                owners.push_back(component->object_);
            }
        }
        std::sort(owners.begin(), owners.end());
        owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
        std::vector<std::unique_ptr<SceneObject>> deadObjects;
        std::vector<std::unique_ptr<Component>> deadComponents;
        if (rootsLost) takeLeaving(roots_, deadObjects);
        for (SceneObject* owner : owners) {
            takeLeaving(owner->children_, deadObjects);
            takeLeaving(owner->components_, deadComponents);
        }
        // Out of the frame passes before the memory goes.
        const auto removed = [](const Component* c) { return c->removed_; };
        std::erase_if(starting_.members, removed);
        std::erase_if(updating_.members, removed);
        std::erase_if(lateUpdating_.members, removed);
    }
}

template <class T>
void World::takeLeaving(std::vector<std::unique_ptr<T>>& list,
                        std::vector<std::unique_ptr<T>>& dead) {
    auto kept = list.begin();
    for (auto& entry : list) {
        bool leaving = false;
        if constexpr (std::is_same_v<T, SceneObject>)
            leaving = entry->leaving_;
        else
            leaving = entry->removed_;
        if (leaving) {
            if constexpr (std::is_same_v<T, SceneObject>) entry->parent_ = nullptr;
            dead.push_back(std::move(entry));
            continue;
        }
        if (&*kept != &entry) *kept = std::move(entry);
        ++kept;
    }
    list.erase(kept, list.end());
}

void World::loadScene(std::string name) {
    if (!sceneSource_.has || !sceneSource_.has(name)) {
        log_.error("The scene '" + name + "' is not part of the game.");
        return;
    }
    pendingScene_ = std::move(name);
    scenePending_ = true;
}

bool World::loadSceneNow(const std::string& name) {
    if (!sceneSource_.has || !sceneSource_.has(name)) {
        log_.error("The scene '" + name + "' is not part of the game.");
        return false;
    }
    // Inside a frame the update lists are in use: the load waits for the frame's end.
    if (inFrame_) {
        loadScene(name);
        return true;
    }
    unloadScene();
    activeScene_ = name;
    sceneSource_.load(*this, name);
    return true;
}

void World::unloadScene() {
    for (auto& root : roots_)
        if (!root->dontDestroyOnLoad) destroy(*root);
    processDestroys();
}

SceneObject* World::find(std::string_view path) const {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    const auto slash = path.find('/');
    const auto rootName = path.substr(0, slash);
    for (const auto& root : roots_) {
        if (root->name != rootName) continue;
        if (slash == std::string_view::npos) return root.get();
        if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

void World::shutdown() {
    if (shutDown_) return;
    shutDown_ = true;
    for (auto& root : roots_) destroy(*root);
    processDestroys();
    store_->flush(kQuitPatience);
}

}  // namespace corvel
