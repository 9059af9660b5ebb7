#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/platform/Audio.hpp"
#include "corvel/platform/Contacts.hpp"
#include "corvel/platform/Input.hpp"
#include "corvel/platform/LinkOpener.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/Random.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/RoutineScheduler.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/Time.hpp"

namespace corvel {

// Where scenes come from: the content layer answers by name from the game folder only.
struct SceneSource {
    std::function<bool(std::string_view name)> has;
    // Builds the scene's objects into the world.
    std::function<void(World& world, const std::string& name)> load;
};

struct WorldOptions {
    std::shared_ptr<PrefsStore> store;  // an empty in-memory store when not given
    std::uint64_t seed = 0;
    // Where the game writes files (term lists and the like); the store's folder by default.
    std::filesystem::path dataDir;
};

// One running game: the scene, time, input, random source, log, store and resources. A world
// is current on its thread from construction to destruction, which is what each class's
// `instance` and the free log functions rely on.
class World {
public:
    // `resources`: installed templates, assets, sprites and clips shared with other worlds,
    // which only read them; a set of its own when not given.
    explicit World(WorldOptions options = {}, std::shared_ptr<Resources> resources = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();
    // Distinct for every world of the process, so state kept beside a world (not in it) can
    // tell a relaunched world from the one before, even at the same address.
    std::uint64_t id() const { return id_; }

    Log& log() { return log_; }
    Time& time() { return time_; }
    Input& input() { return input_; }
    Random& random() { return random_; }
    PrefsStore& store() { return *store_; }
    const std::shared_ptr<PrefsStore>& sharedStore() const { return store_; }
    RoutineScheduler& routines() { return routines_; }
    Resources& resources() { return *resources_; }
    Audio& audio() { return audio_; }
    const std::filesystem::path& dataDir() const { return dataDir_; }
    // Writes links to the log until a window gives it the desktop's opener.
    LinkOpener& links() { return links_; }
    Contacts& contacts() { return contacts_; }

    // One frame: starts, updates, routines, contacts, late updates, then destruction, a
    // pending scene load and the store's frame commit.
    void frame(float realDelta);

    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // Puts a detached tree into the scene (under parent, or as a root) and awakes it.
    SceneObject& adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent = nullptr);
    // Puts several roots into the scene together: every one is in the scene before the
    // first of them awakes, so awake can find the others.
    void adoptRoots(std::vector<std::unique_ptr<SceneObject>> roots);
    // A copy of a template or scene object; references into the original point at the copy.
    SceneObject& instantiate(const SceneObject& original, SceneObject* parent = nullptr);
    // Copies of detached trees, entered into no scene: references among them point at the
    // copies, and each copy keeps its original's dontDestroyOnLoad.
    std::vector<std::unique_ptr<SceneObject>> copyTrees(
        const std::vector<std::unique_ptr<SceneObject>>& originals) const;
    // Deferred to the end of the frame.
    void destroy(SceneObject& object);
    void destroy(Component& component);

    void setSceneSource(SceneSource source) { sceneSource_ = std::move(source); }
    // Replaces the scene at the end of the frame; objects marked dontDestroyOnLoad stay.
    void loadScene(std::string name);
    // Replaces the scene now; for start-up, outside a frame.
    bool loadSceneNow(const std::string& name);
    const std::string& activeSceneName() const { return activeScene_; }

    const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
    // A scene object by path from the scene root ("Canvas/Deck").
    SceneObject* find(std::string_view path) const;

    // Asked for by the game (a quit button, the back key): the frame in progress ends as
    // usual; whoever runs the world then runs no further frame and ends it as quitting does.
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }

    // Destroys the whole scene (components save as they go) and flushes the store, which
    // retries for a while (kQuitPatience) when the disk refuses changes.
    void shutdown();

private:
    friend class SceneObject;
    friend class Component;
    void enter(SceneObject& object);
    // Puts a component that came into the scene on the frame passes.
    void track(Component& component);
    // A frame pass: the components that may take part in it, in the order they came into the
    // world. A component is on it from its coming in, and again from each enabling on an active
    // object; a run takes off the pass those it finds inactive, disabled, or (see `leaves`)
    // done with it, so the inactive parts of a scene cost a frame nothing.
    struct FramePass {
        explicit FramePass(bool Component::*mark) : on(mark) {}
        std::vector<Component*> members;
        bool Component::*on;  // the component's mark of being a member
        // The index a run is at; a component put on ahead of it during the run moves it on.
        std::size_t at = 0;
        bool running = false;
    };
    void join(FramePass& pass, Component& component);
    // Puts a component on each pass it still takes part in.
    void enlist(Component& component);
    // Visits, in order, the members that came into the world before the run began. `visit`
    // tells whether the member may leave; those that do by `leaves` then leave together.
    template <class Visit, class Leaves>
    void run(FramePass& pass, Visit visit, Leaves leaves);
    void wake(SceneObject& object);
    void activate(SceneObject& object);
    void deactivate(SceneObject& object);
    void enableComponent(Component& component);
    void disableComponent(Component& component);
    void finalize(SceneObject& object);
    void finalize(Component& component);
    void processDestroys();
    // Moves the entries that leave in this destruction pass (objects marked leaving, components
    // finalized) out of a list; the others keep their order.
    template <class T>
    static void takeLeaving(std::vector<std::unique_ptr<T>>& list,
                            std::vector<std::unique_ptr<T>>& dead);
    void unloadScene();

    World* previous_;
    std::uint64_t id_;
    Log log_;
    Time time_;
    Input input_;
    Random random_;
    std::shared_ptr<PrefsStore> store_;
    RoutineScheduler routines_{time_};
    std::shared_ptr<Resources> resources_;
    Audio audio_;
    std::filesystem::path dataDir_;
    LinkOpener links_;
    Contacts contacts_;
    std::vector<std::unique_ptr<SceneObject>> roots_;
    // The frame passes. A component leaves the start pass once started and an update pass once
    // it showed it has no such update of its own, so a scene of many still parts costs a frame
    // only what moves in it.
    FramePass starting_{&Component::onStartPass_};
    FramePass updating_{&Component::onUpdatePass_};
    FramePass lateUpdating_{&Component::onLateUpdatePass_};
    std::uint64_t nextOrder_ = 0;
    std::vector<Ref<Object>> pendingDestroy_;
    SceneSource sceneSource_;
    std::string activeScene_;
    std::string pendingScene_;
    bool scenePending_ = false;
    bool shutDown_ = false;
    bool quitRequested_ = false;
    bool inFrame_ = false;
};

}  // namespace corvel
