/*
 * Parses the input as a scene, builds it in a world with a memory-backed store and plays cards on
 * it; a text that parsing rejects with ContentError ends the run before any world is made.
 */
#include "FuzzSupport.hpp"
#include "FuzzTargets.hpp"
#include "corvel/content/JsonFile.hpp"
#include "corvel/content/SceneBuilder.hpp"

namespace corvel::fuzz {

void loadScene(std::string_view data) {
    Json scene;
    try {
        scene = parseJsonText(data, "scenes/Scene.json").json;
    } catch (const ContentError&) {
        return;
    }
    {
        // The game's templates and assets, for the scene to name.
        const auto world = shareWorld(std::make_shared<PrefsStore>(makeMemoryBackend()));
        buildScene(*world, builtinRegistry(), scene, "scenes/Scene.json");
        playCards(*world, 1, 20);
    }
    checkSharedUnchanged();
}

}  // namespace corvel::fuzz
