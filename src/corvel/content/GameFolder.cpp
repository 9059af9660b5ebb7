#include "corvel/content/GameFolder.hpp"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "corvel/content/SceneBuilder.hpp"

namespace corvel {

namespace fs = std::filesystem;

namespace {

// Files of a folder with one of the extensions, in name order; none when it does not exist.
std::vector<fs::path> filesIn(const fs::path& dir, std::initializer_list<std::string_view> exts) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string ext = entry.path().extension().string();
        if (std::find(exts.begin(), exts.end(), ext) != exts.end()) out.push_back(entry.path());
    }
    std::sort(out.begin(), out.end());
    return out;
}

// A name that is safe as one folder name: the default store lives under it.
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// Seconds of a PCM WAV file from its header; 0 when it is not one.
float wavLength(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[12];
    if (!in.read(header, 12) || std::string_view(header, 4) != "RIFF" ||
        std::string_view(header + 8, 4) != "WAVE")
        return 0;
    std::uint32_t byteRate = 0;
    char chunk[8];
    while (in.read(chunk, 8)) {
        const std::uint32_t size =
            static_cast<unsigned char>(chunk[4]) | static_cast<unsigned char>(chunk[5]) << 8 |
            static_cast<unsigned char>(chunk[6]) << 16 |
            static_cast<std::uint32_t>(static_cast<unsigned char>(chunk[7])) << 24;
        const std::string_view id(chunk, 4);
        if (id == "fmt ") {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 0;
            byteRate = static_cast<unsigned char>(fmt[8]) |
                       static_cast<unsigned char>(fmt[9]) << 8 |
                       static_cast<unsigned char>(fmt[10]) << 16 |
                       static_cast<std::uint32_t>(static_cast<unsigned char>(fmt[11])) << 24;
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            return byteRate ? static_cast<float>(size) / static_cast<float>(byteRate) : 0;
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

}  // namespace

GameInfo GameFolder::readInfo(const fs::path& dir) {
    const Json json = readJsonFile(dir / "game.json", "game.json");
    if (!json.is_object()) throw ContentError("game.json: expected an object");
    GameInfo info;
    ReadContext ctx("game.json");
    std::string fatal;
    ctx.sink = [&](const std::string& line) {
        if (fatal.empty()) fatal = line;
    };
    for (auto it = json.begin(); it != json.end(); ++it) {
        PathScope scope(ctx, it.key());
        if (it.key() == "name") {
            readJson(*it, info.name, ctx);
        } else if (it.key() == "firstScene") {
            readJson(*it, info.firstScene, ctx);
        } else if (it.key() == "referenceResolution") {
            readJson(*it, info.referenceResolution, ctx);
        } else if (it.key() == "store") {
            if (!it->is_object()) {
                ctx.error("expected an object");
                continue;
            }
            for (auto s = it->begin(); s != it->end(); ++s) {
                PathScope member(ctx, s.key());
                if (s.key() == "scrambleKey")
                    readJson(*s, info.store.key, ctx);
                else if (s.key() == "checksumSuffix")
                    readJson(*s, info.store.checksumSuffix, ctx);
                else
                    ctx.error("unknown field '" + s.key() + "'");
            }
        } else {
            ctx.error("unknown field '" + it.key() + "'");
        }
    }
    // A mistake here would make the store unreadable or the game unstartable: stop.
    if (!fatal.empty()) throw ContentError(fatal);
    if (!isPlainName(info.name))
        throw ContentError(
            "game.json: name: a game needs a name of letters, digits, '_', '-' or '.'");
    if (info.firstScene.empty())
        throw ContentError("game.json: firstScene: a game needs its first scene");
    if (info.store.checksumSuffix.empty())
        throw ContentError("game.json: store.checksumSuffix: the suffix can not be empty");
    return info;
}

GameFolder GameFolder::load(const fs::path& dir) {
    GameFolder folder;
    folder.dir_ = dir;
    folder.info_ = readInfo(dir);
    for (const auto& file : filesIn(dir / "scenes", {".json"})) {
        const std::string shown = "scenes/" + file.filename().string();
        folder.scenes_[file.stem().string()] = {shown, readJsonFile(file, shown)};
    }
    if (!folder.hasScene(folder.info_.firstScene))
        throw ContentError("game.json: firstScene: no scene 'scenes/" + folder.info_.firstScene +
                           ".json'");
    std::map<std::string, TemplateFile, std::less<>> templates;
    for (const auto& file : filesIn(dir / "templates", {".json"})) {
        const std::string shown = "templates/" + file.filename().string();
        templates[file.stem().string()] = {shown, readJsonFile(file, shown)};
    }
    std::vector<std::string> baseErrors;
    for (const auto& [name, file] : templates)
        folder.templates_[name] = mergeTemplate(name, templates, baseErrors);
    // A base shared by several templates reports its fault once.
    for (std::string& line : baseErrors)
        if (std::find(folder.templateErrors_.begin(), folder.templateErrors_.end(), line) ==
            folder.templateErrors_.end())
            folder.templateErrors_.push_back(std::move(line));
    std::error_code ec;
    if (fs::is_directory(dir / "assets", ec)) {
        std::vector<fs::path> classes;
        for (const auto& entry : fs::directory_iterator(dir / "assets", ec))
            if (entry.is_directory(ec)) classes.push_back(entry.path());
        std::sort(classes.begin(), classes.end());
        for (const auto& classDir : classes) {
            for (const auto& file : filesIn(classDir, {".json"})) {
                const std::string shown =
                    "assets/" + classDir.filename().string() + "/" + file.filename().string();
                folder.assets_.push_back({classDir.filename().string(), file.stem().string(), shown,
                                          readJsonFile(file, shown)});
            }
        }
    }
    for (const auto& file : filesIn(dir / "sprites", {".svg", ".png"}))
        folder.sprites_.emplace_back(file.stem().string(), file);
    for (const auto& file : filesIn(dir / "audio", {".wav", ".ogg"}))
        folder.clips_.emplace_back(file.stem().string(), file);
    return folder;
}

int GameFolder::install(World& world, const Registry& registry) const {
    Resources& resources = world.resources();
    for (const auto& [name, file] : sprites_) resources.addSprite(name, file);
    for (const auto& [name, file] : clips_) resources.addClip(name, file, wavLength(file));

    int errors = 0;
    // Every asset exists before any is read, so assets can name each other.
    std::vector<std::pair<Asset*, const AssetFile*>> created;
    for (const auto& file : assets_) {
        const ObjectType* type = registry.find(file.className);
        if (!type || type->isComponent) {
            world.log().error(file.shownName + ": unknown data asset class '" + file.className +
                              "'");
            ++errors;
            continue;
        }
        std::unique_ptr<Object> object = type->create();
        auto* asset = static_cast<Asset*>(object.release());
        asset->name = file.name;
        created.emplace_back(&resources.addAsset(std::unique_ptr<Asset>(asset), *type), &file);
    }
    // Templates next: assets may name them, and they may name assets.
    for (const std::string& line : templateErrors_) world.log().error(line);
    errors += static_cast<int>(templateErrors_.size());
    std::vector<std::pair<std::unique_ptr<SceneBuilder>, SceneObject*>> builders;
    for (const auto& [name, merged] : templates_) {
        auto builder = std::make_unique<SceneBuilder>(world, registry, std::string());
        builder->context().locate = [&merged](const std::string& path) {
            return merged.locate(path);
        };
        auto root = builder->buildObject(merged.json);
        if (!root) {
            errors += builder->errorCount();
            continue;
        }
        // The file stem is the template's name, whatever its root is called.
        root->name = name;
        SceneObject& added = resources.addTemplate(std::move(root));
        builders.emplace_back(std::move(builder), &added);
    }
    for (auto& [builder, root] : builders) {
        builder->resolveInTemplate(*root);
        errors += builder->errorCount();
    }
    for (const auto& [asset, file] : created) {
        SceneBuilder builder(world, registry, file->shownName);
        asset->type()->read(*asset, file->json, builder.context());
        builder.resolveInAsset();
        errors += builder.errorCount();
    }
    world.setSceneSource({[this](std::string_view name) { return hasScene(name); },
                          [this, &registry](World& w, const std::string& name) {
                              buildSceneInto(w, registry, name);
                          }});
    return errors;
}

int GameFolder::buildSceneInto(World& world, const Registry& registry,
                               const std::string& name) const {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return 0;
    return buildScene(world, registry, it->second.json, it->second.shownName);
}

}  // namespace corvel
