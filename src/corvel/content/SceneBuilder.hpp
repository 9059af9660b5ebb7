#pragma once

#include <memory>
#include <string>
#include <vector>

#include "corvel/content/Registry.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

// How deep objects may nest in one file: building recurses per level, and no scene comes near.
constexpr int kMaxObjectDepth = 256;

// Builds scene objects from one content file. Bad entries are error lines naming the file
// and the JSON path and are skipped; references are resolved once the whole file is built.
class SceneBuilder {
public:
    SceneBuilder(World& world, const Registry& registry, std::string file);

    // An object entry (name, active, tag, dontDestroyOnLoad, transform, components,
    // children); nullptr when the entry is not an object or nests deeper than kMaxObjectDepth.
    std::unique_ptr<SceneObject> buildObject(const Json& json);

    // Scene references go from the scene root: the new roots, then the objects that survived
    // the load.
    void resolveInScene(const std::vector<std::unique_ptr<SceneObject>>& newRoots);
    bool refersToSurvivors() const { return refersToSurvivors_; }
    // Template references go from the template root; "/..." waits for the instantiation.
    void resolveInTemplate(SceneObject& root);
    // Data assets name templates and other assets only.
    void resolveInAsset();

    ReadContext& context() { return ctx_; }
    int errorCount() const { return ctx_.errorCount(); }

private:
    void readComponent(SceneObject& object, const Json& json);
    void resolve(const std::function<SceneObject*(const PendingRef&)>& findObject, bool inTemplate);

    World& world_;
    const Registry& registry_;
    ReadContext ctx_;
    int depth_ = 0;  // of the object being built
    bool refersToSurvivors_ = false;
};

// A scene file's objects, built and with their references resolved, before they enter.
struct BuiltScene {
    std::vector<std::unique_ptr<SceneObject>> roots;
    int errors = 0;
    // Some reference went to an object that survived the load rather than to the file's own.
    bool refersToSurvivors = false;
};
BuiltScene prepareScene(World& world, const Registry& registry, const Json& scene,
                        const std::string& file);

// Builds the whole scene file into the world: every root enters before the first awakes.
// Returns the number of content errors.
int buildScene(World& world, const Registry& registry, const Json& scene, const std::string& file);

}  // namespace corvel
