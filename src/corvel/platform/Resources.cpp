/*
 * Keeps the loaded game content in name-keyed maps that own the objects, and hands out plain
 * pointers and references to them. The find methods return nullptr for an unknown name. Adding a
 * template, scene, sprite, clip or video under a name already used destroys the earlier one, so
 * pointers to it end there. Data assets differ: they pile up per class, owned in one map and
 * listed by name in a second.
 */
#include "corvel/platform/Resources.hpp"

#include <algorithm>

#include "corvel/platform/TypeInfo.hpp"

namespace corvel {

SceneObject* Resources::findTemplate(std::string_view name) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? nullptr : it->second.get();
}

// Filed under the name the root has now; renaming it later does not move its entry. The root must
// not be null.
SceneObject& Resources::addTemplate(std::unique_ptr<SceneObject> root) {
    auto& slot = templates_[root->name];
    slot = std::move(root);
    return *slot;
}

std::vector<const SceneObject*> Resources::templates() const {
    std::vector<const SceneObject*> out;
    for (const auto& [name, root] : templates_) out.push_back(root.get());
    return out;
}

std::vector<const Asset*> Resources::allAssets() const {
    std::vector<const Asset*> out;
    for (const auto& [className, list] : assetLists_)
        out.insert(out.end(), list.begin(), list.end());
    return out;
}

// An unknown class gives one shared empty list, so the returned reference stays valid after the
// call.
const std::vector<Asset*>& Resources::assets(std::string_view className) const {
    static const std::vector<Asset*> none;
    auto it = assetLists_.find(className);
    return it == assetLists_.end() ? none : it->second;
}

Asset* Resources::findAsset(std::string_view className, std::string_view name) const {
    for (Asset* a : assets(className))
        if (a->name == name) return a;
    return nullptr;
}

Asset& Resources::addAsset(std::unique_ptr<Asset> asset, const ObjectType& type) {
    // Kept by address, so the type must outlive the asset.
    asset->type_ = &type;
    Asset& ref = *asset;
    auto& owned = assets_[type.name];
    owned.push_back(std::move(asset));
    auto& list = assetLists_[type.name];
    // The list stays sorted only if the name is set before this call and left alone afterwards.
    // Equal names go after those already there: adding B to A, B, C puts it at index 2, and
    // findAsset still returns the first B.
    list.insert(std::upper_bound(list.begin(), list.end(), &ref,
                                 [](const Asset* a, const Asset* b) { return a->name < b->name; }),
                &ref);
    return ref;
}

const std::vector<std::unique_ptr<SceneObject>>* Resources::preparedScene(
    std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

void Resources::addPreparedScene(std::string name,
                                 std::vector<std::unique_ptr<SceneObject>> roots) {
    scenes_[std::move(name)] = std::move(roots);
}

Sprite* Resources::findSprite(std::string_view name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

Sprite& Resources::addSprite(std::string name, std::filesystem::path file) {
    auto sprite = std::make_unique<Sprite>();
    sprite->name = name;
    sprite->file = std::move(file);
    // The name is moved into the key only now, after the sprite has taken its copy.
    auto& slot = sprites_[std::move(name)];
    slot = std::move(sprite);
    return *slot;
}

AudioClip* Resources::findClip(std::string_view name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}

AudioClip& Resources::addClip(std::string name, std::filesystem::path file, float length) {
    auto clip = std::make_unique<AudioClip>();
    clip->name = name;
    clip->file = std::move(file);
    clip->length = length;
    auto& slot = clips_[std::move(name)];
    slot = std::move(clip);
    return *slot;
}

VideoClip* Resources::findVideo(std::string_view name) const {
    auto it = videos_.find(name);
    return it == videos_.end() ? nullptr : it->second.get();
}

VideoClip& Resources::addVideo(std::string name, std::filesystem::path file, float length) {
    auto video = std::make_unique<VideoClip>();
    video->name = name;
    video->file = std::move(file);
    video->length = length;
    auto& slot = videos_[std::move(name)];
    slot = std::move(video);
    return *slot;
}

}  // namespace corvel
