#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/platform/Object.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

struct ObjectType;

// A data asset of the game folder (assets/<Class>/<Name>.json); its name is its key.
class Asset : public Object {
public:
    std::string name;
    const ObjectType* type() const { return type_; }

private:
    friend class Resources;
    const ObjectType* type_ = nullptr;
};

struct Sprite : Object {
    std::string name;
    std::filesystem::path file;
};

struct AudioClip : Object {
    std::string name;
    std::filesystem::path file;
    float length = 0;  // seconds
};

struct VideoClip : Object {
    std::string name;
    std::filesystem::path file;
    float length = 0;  // seconds; 0 when the file can not be read as a video
};

// A template of the game folder: content names it, instantiation copies it.
struct TemplateRef {
    const SceneObject* root = nullptr;
    explicit operator bool() const { return root != nullptr; }
    bool operator==(const TemplateRef&) const = default;
};

// Templates, data assets, sprites, clips and videos of the game folder, by name.
class Resources {
public:
    SceneObject* findTemplate(std::string_view name) const;
    SceneObject& addTemplate(std::unique_ptr<SceneObject> root);
    // Every template in name order, and every data asset by class, then name: for checks
    // that look at all of them.
    std::vector<const SceneObject*> templates() const;
    std::vector<const Asset*> allAssets() const;

    // Every asset of a class, in name order.
    const std::vector<Asset*>& assets(std::string_view className) const;
    template <class T>
    std::vector<T*> assetsOf(std::string_view className) const {
        std::vector<T*> out;
        for (Asset* a : assets(className))
            if (auto* t = dynamic_cast<T*>(a)) out.push_back(t);
        return out;
    }
    Asset* findAsset(std::string_view className, std::string_view name) const;
    // The asset of that name among those of any class that are a T.
    template <class T>
    T* findAssetOf(std::string_view name) const {
        for (const auto& [className, list] : assetLists_)
            for (Asset* a : list)
                if (a->name == name)
                    if (auto* t = dynamic_cast<T*>(a)) return t;
        return nullptr;
    }
    Asset& addAsset(std::unique_ptr<Asset> asset, const ObjectType& type);

    // A scene built once and kept unplaced, for later loads to copy; nullptr when there is
    // none of that name.
    const std::vector<std::unique_ptr<SceneObject>>* preparedScene(std::string_view name) const;
    void addPreparedScene(std::string name, std::vector<std::unique_ptr<SceneObject>> roots);

    Sprite* findSprite(std::string_view name) const;
    Sprite& addSprite(std::string name, std::filesystem::path file);
    AudioClip* findClip(std::string_view name) const;
    AudioClip& addClip(std::string name, std::filesystem::path file, float length);
    VideoClip* findVideo(std::string_view name) const;
    VideoClip& addVideo(std::string name, std::filesystem::path file, float length);

private:
    std::map<std::string, std::unique_ptr<SceneObject>, std::less<>> templates_;
    std::map<std::string, std::vector<std::unique_ptr<Asset>>, std::less<>> assets_;
    mutable std::map<std::string, std::vector<Asset*>, std::less<>> assetLists_;
    std::map<std::string, std::vector<std::unique_ptr<SceneObject>>, std::less<>> scenes_;
    std::map<std::string, std::unique_ptr<Sprite>, std::less<>> sprites_;
    std::map<std::string, std::unique_ptr<AudioClip>, std::less<>> clips_;
    std::map<std::string, std::unique_ptr<VideoClip>, std::less<>> videos_;
};

}  // namespace corvel
