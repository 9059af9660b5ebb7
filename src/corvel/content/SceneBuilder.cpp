/*
 * Turns the JSON of a scene into a tree of SceneObjects in two passes. buildObject and
 * readComponent first create the objects and their components, while references to other objects
 * wait in ctx_.pending, since a target may not exist yet. One of the resolve functions then looks
 * up each waiting name and assigns the target. Errors are reported with their JSON path and
 * counted, and the work goes on, so one run shows as many mistakes as it can.
 */
#include "corvel/content/SceneBuilder.hpp"

#include "corvel/platform/TextEncoding.hpp"

namespace corvel {

namespace {

// Splits the path at its first slash: "/A/B/C" looks for a root named A and asks it for "B/C".
// Roots may share a name, so when one A has no such child the next A is tried. An empty path, or
// one of slashes only, gives null.
SceneObject* findInRoots(const std::vector<SceneObject*>& roots, std::string_view path) {
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    if (path.empty()) return nullptr;
    const auto slash = path.find('/');
    const auto rootName = path.substr(0, slash);
    for (SceneObject* root : roots) {
        if (root->name != rootName) continue;
        if (slash == std::string_view::npos) return root;
        if (SceneObject* found = root->find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

}  // namespace

SceneBuilder::SceneBuilder(World& world, const Registry& registry, std::string file)
    : world_(world), registry_(registry), ctx_(std::move(file)) {
    // These callbacks hold references, so the world and the registry must outlive the builder.
    ctx_.sink = [&world](const std::string& line) { world.log().error(line); };
    ctx_.resources = &world.resources();
    ctx_.findType = [&registry](std::string_view name) { return registry.find(name); };
}

std::unique_ptr<SceneObject> SceneBuilder::buildObject(const Json& json) {
    if (!json.is_object()) {
        ctx_.error("an object entry is a JSON object, found " + std::string(jsonKind(json)));
        return nullptr;
    }
    // Bounds the recursion through "children". The test comes before the increment, so a refused
    // object leaves depth_ as it was for its siblings.
    if (depth_ == kMaxObjectDepth) {
        ctx_.error("objects nest deeper than " + std::to_string(kMaxObjectDepth) + " levels");
        return nullptr;
    }
    ++depth_;
    auto object = std::make_unique<SceneObject>();
    bool active = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& value = it.value();
        PathScope scope(ctx_, key);
        if (key == "name") {
            readJson(value, object->name, ctx_);
        } else if (key == "active") {
            readJson(value, active, ctx_);
        } else if (key == "tag") {
            readJson(value, object->tag, ctx_);
        } else if (key == "dontDestroyOnLoad") {
            readJson(value, object->dontDestroyOnLoad, ctx_);
        } else if (key == "transform") {
            readJson(value, object->transform, ctx_);
        } else if (key == "components" || key == "children") {
            if (!value.is_array()) {
                ctx_.error("expected an array, found " + std::string(jsonKind(value)));
                continue;
            }
            for (std::size_t i = 0; i < value.size(); ++i) {
                PathScope index(ctx_, i);
                if (key == "components") {
                    readComponent(*object, value[i]);
                } else if (auto child = buildObject(value[i])) {
                    // A child that could not be built is left out; its siblings are still added.
                    object->addChild(std::move(child));
                }
            }
        } else {
            ctx_.error("unknown field '" + shownText(key) + "'");
        }
    }
    // Applied after the loop, so the components and children are attached by now, wherever
    // "active" stands in the JSON. References are still unresolved at this point.
    object->SetActive(active);
    --depth_;
    return object;
}

void SceneBuilder::readComponent(SceneObject& object, const Json& json) {
    if (!json.is_object()) {
        ctx_.error("a component entry is a JSON object, found " + std::string(jsonKind(json)));
        return;
    }
    auto typeIt = json.find("type");
    if (typeIt == json.end() || !typeIt->is_string()) {
        ctx_.error("a component entry needs its \"type\"");
        return;
    }
    const std::string& typeName = typeIt->get_ref<const std::string&>();
    const ObjectType* type = registry_.find(typeName);
    if (!type || !type->isComponent) {
        PathScope scope(ctx_, "type");
        ctx_.error("unknown component type '" + shownText(typeName) + "'");
        return;
    }
    std::unique_ptr<Object> created = type->create();
    // The cast is valid only because isComponent was checked above; a data asset type is in the
    // same registry.
    auto* component = static_cast<Component*>(created.get());
    type->read(*created, json, ctx_);
    if (auto enabled = json.find("enabled"); enabled != json.end()) {
        bool on = true;
        PathScope scope(ctx_, "enabled");
        readJson(*enabled, on, ctx_);
        component->setEnabled(on);
    }
    // Ownership stays with created until here, so the component is freed if reading it throws. By
    // now its fields are read and "enabled" is applied, before the object receives it.
    created.release();
    object.addComponent(std::unique_ptr<Component>(component), type);
}

// Settles the waiting references one by one. A reference that fails a check is reported and its
// assign is not called; the others still get their turn. An empty findObject means that there are
// no scene objects to look in.
void SceneBuilder::resolve(const std::function<SceneObject*(const PendingRef&)>& findObject,
                           bool inTemplate) {
    for (auto& ref : ctx_.pending) {
        // Templates are looked up by name in the resources, whatever is being built, so they must
        // be there before this runs.
        if (ref.kind == PendingRef::Kind::Template) {
            if (SceneObject* root = world_.resources().findTemplate(ref.name))
                ref.assign(root);
            else
                ctx_.errorAt(ref.jsonPath, "no template named '" + shownText(ref.name) + "'");
            continue;
        }
        // Inside a template a leading slash points outside it, where nothing can be looked up yet.
        // The name and the pick are handed on for later instead of being searched for under the
        // template's root.
        if (inTemplate && !ref.name.empty() && ref.name.front() == '/' && ref.defer) {
            ref.defer(std::make_shared<const DeferredRef>(DeferredRef{ref.name, ref.pick}));
            continue;
        }
        if (!findObject) {
            ctx_.errorAt(ref.jsonPath, "a data asset can not refer to the scene object '" +
                                           shownText(ref.name) + "'");
            continue;
        }
        SceneObject* object = findObject(ref);
        if (!object) {
            ctx_.errorAt(ref.jsonPath, "no object at '" + shownText(ref.name) + "'");
            continue;
        }
        if (!ref.requireComponent.empty() && !object->findComponent(ref.requireComponent)) {
            ctx_.errorAt(ref.jsonPath,
                         "the object '" + shownText(ref.name) + "' has no " + ref.requireComponent);
            continue;
        }
        // Without a pick the field takes the object itself; with one, it takes what the pick finds
        // on that object.
        Object* target = ref.pick ? ref.pick(*object) : object;
        if (!target) {
            ctx_.errorAt(ref.jsonPath, "the object '" + shownText(ref.name) + "' has no " +
                                           ref.expected + " of the field's type");
            continue;
        }
        ref.assign(target);
    }
    // Emptied so that a later resolve on the same builder does not assign these again.
    ctx_.pending.clear();
}

// Looks among the new roots first and then among those already in the world, so a new object wins
// over an older one at the same path. Only a hit among the older ones sets refersToSurvivors_,
// even if a later check then rejects that object.
void SceneBuilder::resolveInScene(const std::vector<std::unique_ptr<SceneObject>>& newRoots) {
    std::vector<SceneObject*> own, survivors;
    for (const auto& root : newRoots) own.push_back(root.get());
    for (const auto& root : world_.roots()) survivors.push_back(root.get());
    resolve(
        [&](const PendingRef& ref) {
            if (SceneObject* found = findInRoots(own, ref.name)) return found;
            SceneObject* found = findInRoots(survivors, ref.name);
            if (found) refersToSurvivors_ = true;
            return found;
        },
        false);
}

void SceneBuilder::resolveInTemplate(SceneObject& root) {
    // Names are relative to the template's root, and an empty name means the root itself.
    resolve([&](const PendingRef& ref) { return ref.name.empty() ? &root : root.find(ref.name); },
            true);
}

void SceneBuilder::resolveInAsset() {
    // With no lookup given, only references to templates can succeed; a scene object's name is an
    // error.
    resolve(nullptr, false);
}

// Builds the scene without touching the world's roots, so the caller can look at the result before
// adopting it. A scene that is not an object gives no roots and an error count.
BuiltScene prepareScene(World& world, const Registry& registry, const Json& scene,
                        const std::string& file) {
    SceneBuilder builder(world, registry, file);
    ReadContext& ctx = builder.context();
    BuiltScene built;
    std::vector<std::unique_ptr<SceneObject>>& roots = built.roots;
    if (!scene.is_object()) {
        ctx.error("a scene is a JSON object with \"objects\"");
        built.errors = builder.errorCount();
        return built;
    }
    for (auto it = scene.begin(); it != scene.end(); ++it) {
        PathScope scope(ctx, it.key());
        if (it.key() != "objects") {
            ctx.error("unknown field '" + shownText(it.key()) + "'");
            continue;
        }
        if (!it->is_array()) {
            ctx.error("expected an array, found " + std::string(jsonKind(*it)));
            continue;
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            PathScope index(ctx, i);
            if (auto object = builder.buildObject((*it)[i])) roots.push_back(std::move(object));
        }
    }
    builder.resolveInScene(roots);
    // Read after resolving, so that references without a target are counted too.
    built.errors = builder.errorCount();
    built.refersToSurvivors = builder.refersToSurvivors();
    return built;
}

int buildScene(World& world, const Registry& registry, const Json& scene, const std::string& file) {
    BuiltScene built = prepareScene(world, registry, scene, file);
    // The roots are adopted even when there were errors; the caller judges by the returned count.
    world.adoptRoots(std::move(built.roots));
    return built.errors;
}

}  // namespace corvel
