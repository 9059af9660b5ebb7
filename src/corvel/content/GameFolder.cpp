#include "corvel/content/GameFolder.hpp"

#include <algorithm>
#include <cctype>
#include <exception>

#include "corvel/content/Parallel.hpp"
#include "corvel/content/SceneBuilder.hpp"
#include "corvel/platform/Assert.hpp"
#include "corvel/platform/ClipLength.hpp"
#include "corvel/platform/TextEncoding.hpp"
#include "corvel/platform/VideoLength.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

namespace fs = std::filesystem;

namespace {

// Files of a folder with one of the extensions, in name order; none when it does not exist.
// A file stem names an asset, template or picture that stored text may hold, so one that is
// not valid UTF-8 is left out with a line in `refused`.
std::vector<fs::path> filesIn(const fs::path& dir, const std::string& shownDir,
                              std::initializer_list<std::string_view> exts,
                              std::vector<std::string>& refused) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string ext = entry.path().extension().string();
        if (std::find(exts.begin(), exts.end(), ext) == exts.end()) continue;
        const std::string name = entry.path().filename().string();
        if (validUtf8(name) != name) {
            refused.push_back(shownDir + "/" + shownText(name) +
                              ": a file name must be valid UTF-8; the file is left out");
            continue;
        }
        out.push_back(entry.path());
    }
    // By the whole text: within one folder that is the order of the names, without comparing
    // the paths part by part.
    std::sort(out.begin(), out.end(),
              [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
    return out;
}

// A name that is safe as one folder name: the default store lives under it.
bool isPlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// The declarable names of "valueTypes"; each that is not is an error of its own.
std::vector<std::string> readValueTypes(const Json& json, ReadContext& ctx) {
    std::vector<std::string> names;
    if (!json.is_array()) {
        ctx.error("expected an array of value type names, found " + std::string(jsonKind(json)));
        return names;
    }
    for (std::size_t i = 0; i < json.size(); ++i) {
        PathScope scope(ctx, i);
        if (!json[i].is_string()) {
            ctx.error("expected a value type name, found " + std::string(jsonKind(json[i])));
            continue;
        }
        const std::string& name = json[i].get_ref<const std::string&>();
        if (const auto problem = valueTypeNameProblem(name, names))
            ctx.error(*problem);
        else
            names.push_back(name);
    }
    return names;
}

// A JSON file of the folder, parsed on whichever thread reaches it first.
struct ParsedFile {
    fs::path file;
    std::string shownName;
    JsonDocument document;
    std::exception_ptr error;

    void parse() {
        try {
            document = readJsonFile(file, shownName);
        } catch (...) {
            error = std::current_exception();
        }
    }
    // The document, or the reason it could not be read thrown on the reading thread.
    JsonDocument take() {
        if (error) std::rethrow_exception(error);
        return std::move(document);
    }
};

}  // namespace

GameInfo GameFolder::readInfo(const fs::path& dir, std::vector<std::string>* errors,
                              std::vector<std::string>* warnings) {
    JsonDocument document = readJsonFile(dir / "game.json", "game.json");
    if (warnings) *warnings = std::move(document.warnings);
    const Json& json = document.json;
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
        } else if (it.key() == "menuScene") {
            readJson(*it, info.menuScene, ctx);
        } else if (it.key() == "referenceResolution") {
            readJson(*it, info.referenceResolution, ctx);
        } else if (it.key() == "valueTypes") {
            // A bad name costs only its own uses: the game runs, and validate lists it.
            ReadContext types("game.json");
            types.sink = [&](const std::string& line) {
                if (errors) errors->push_back(line);
            };
            PathScope typesScope(types, it.key());
            info.valueTypes = readValueTypes(*it, types);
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
                    ctx.error("unknown field '" + shownText(s.key()) + "'");
            }
        } else {
            ctx.error("unknown field '" + shownText(it.key()) + "'");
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
    folder.info_ = readInfo(dir, &folder.infoErrors_, &folder.warnings_);

    // Every JSON file is listed first and parsed on several threads; what the files hold is
    // then taken in the same order as one by one, so the same file's fault is the one reported.
    std::vector<ParsedFile> files;
    const auto list = [&](const fs::path& folderDir, const std::string& shownDir) {
        const std::size_t first = files.size();
        for (const auto& file : filesIn(folderDir, shownDir, {".json"}, folder.fileErrors_))
            files.push_back({file, shownDir + "/" + shownText(file.filename().string()), {}, {}});
        return std::pair{first, files.size()};
    };
    const auto scenes = list(dir / "scenes", "scenes");
    const auto templates = list(dir / "templates", "templates");
    std::vector<std::pair<std::string, std::pair<std::size_t, std::size_t>>> assetClasses;
    std::error_code ec;
    if (fs::is_directory(dir / "assets", ec)) {
        std::vector<fs::path> classes;
        for (const auto& entry : fs::directory_iterator(dir / "assets", ec))
            if (entry.is_directory(ec)) classes.push_back(entry.path());
        std::sort(classes.begin(), classes.end());
        for (const auto& classDir : classes)
            assetClasses.emplace_back(
                classDir.filename().string(),
                list(classDir, "assets/" + shownText(classDir.filename().string())));
    }
    forEachInParallel(files.size(), [&files](std::size_t i) { files[i].parse(); });

    for (std::size_t i = scenes.first; i < scenes.second; ++i)
        folder.scenes_[files[i].file.stem().string()] = {files[i].shownName, files[i].take()};
    if (!folder.hasScene(folder.info_.firstScene))
        throw ContentError("game.json: firstScene: no scene 'scenes/" +
                           shownText(folder.info_.firstScene) + ".json'");
    if (!folder.info_.menuScene.empty() && !folder.hasScene(folder.info_.menuScene))
        throw ContentError("game.json: menuScene: no scene 'scenes/" +
                           shownText(folder.info_.menuScene) + ".json'");
    std::map<std::string, TemplateFile, std::less<>> templateFiles;
    for (std::size_t i = templates.first; i < templates.second; ++i) {
        JsonDocument document = files[i].take();
        for (std::string& line : document.warnings)
            folder.templateWarnings_.push_back(std::move(line));
        templateFiles[files[i].file.stem().string()] = {files[i].shownName,
                                                        std::move(document.json)};
    }
    for (const auto& [className, range] : assetClasses)
        for (std::size_t i = range.first; i < range.second; ++i)
            folder.assets_.push_back(
                {className, files[i].file.stem().string(), files[i].shownName, files[i].take()});
    folder.mergeTemplates(std::move(templateFiles));

    for (const auto& file :
         filesIn(dir / "sprites", "sprites", {".svg", ".png"}, folder.fileErrors_))
        folder.sprites_.emplace_back(file.stem().string(), file);
    for (const auto& file : filesIn(dir / "audio", "audio", {".wav", ".ogg"}, folder.fileErrors_))
        folder.clips_.emplace_back(file.stem().string(), file);
    for (const auto& file :
         filesIn(dir / "video", "video", {".webm", ".mp4", ".ogv", ".mkv"}, folder.fileErrors_))
        folder.videos_.emplace_back(file.stem().string(), file);
    return folder;
}

void GameFolder::mergeTemplates(std::map<std::string, TemplateFile, std::less<>> files) {
    // Templates with a base merge on their own threads, reading the files; the errors are
    // gathered in name order afterwards. The others are taken as they are, once no base
    // needs them any more.
    std::vector<const std::string*> derived;
    for (const auto& [name, file] : files)
        if (!hasNoBase(file)) derived.push_back(&name);
    std::vector<MergedTemplate> merged(derived.size());
    std::vector<std::vector<std::string>> errors(derived.size());
    forEachInParallel(derived.size(), [&](std::size_t i) {
        merged[i] = mergeTemplate(*derived[i], files, errors[i]);
    });
    for (std::size_t i = 0; i < derived.size(); ++i) {
        templates_.emplace(*derived[i], std::move(merged[i]));
        // A base shared by several templates reports its fault once.
        for (std::string& line : errors[i])
            if (std::find(templateErrors_.begin(), templateErrors_.end(), line) ==
                templateErrors_.end())
                templateErrors_.push_back(std::move(line));
    }
    for (auto& [name, file] : files)
        if (hasNoBase(file)) templates_.emplace(name, withoutBase(std::move(file)));
}

int GameFolder::install(World& world, const Registry& registry) const {
    declareValueTypes(info_.valueTypes);
    const int errors = installResources(world, registry);
    setSceneSource(world, registry);
    return errors;
}

SharedInstall GameFolder::installShared(const Registry& registry) const {
    SharedInstall shared{std::make_shared<Resources>(), {}, 0};
    World installer(WorldOptions{}, shared.resources);
    installer.log().addSink([&shared](const LogLine& line) { shared.lines.push_back(line); });
    shared.errors = install(installer, registry);
    return shared;
}

int GameFolder::install(World& world, const Registry& registry, const SharedInstall& shared) const {
    CORVEL_ASSERT(&world.resources() == shared.resources.get(),
                  "the world is made on the shared resources");
    declareValueTypes(info_.valueTypes);
    for (const LogLine& line : shared.lines) world.log().write(line.level, line.text);
    setSceneSource(world, registry);
    return shared.errors;
}

int GameFolder::installResources(World& world, const Registry& registry) const {
    for (const std::string& line : infoErrors_) world.log().error(line);
    Resources& resources = world.resources();
    for (const auto& [name, file] : sprites_) resources.addSprite(name, file);
    for (const auto& [name, file] : clips_) resources.addClip(name, file, clipLength(file));
    for (const auto& [name, file] : videos_) resources.addVideo(name, file, videoLength(file));

    for (const std::string& line : warnings_) world.log().warning(line);
    for (const std::string& line : templateWarnings_) world.log().warning(line);
    for (const auto& file : assets_)
        for (const std::string& line : file.file.warnings) world.log().warning(line);

    int errors = static_cast<int>(infoErrors_.size());
    // Every asset exists before any is read, so assets can name each other.
    std::vector<std::pair<Asset*, const AssetFile*>> created;
    for (const auto& file : assets_) {
        const ObjectType* type = registry.find(file.className);
        if (!type || type->isComponent) {
            world.log().error(file.shownName + ": unknown data asset class '" +
                              shownText(file.className) + "'");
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
    for (const std::string& line : fileErrors_) world.log().error(line);
    errors += static_cast<int>(fileErrors_.size());
    std::vector<std::pair<std::unique_ptr<SceneBuilder>, SceneObject*>> builders;
    for (const auto& [name, tree] : templates_) {
        auto builder = std::make_unique<SceneBuilder>(world, registry, std::string());
        // Captured by its own reference: a lambda may not capture a structured binding in clang 14.
        const MergedTemplate& merged = tree;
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
        asset->type()->read(*asset, file->file.json, builder.context());
        builder.resolveInAsset();
        errors += builder.errorCount();
    }
    return errors;
}

void GameFolder::setSceneSource(World& world, const Registry& registry) const {
    world.setSceneSource({[this](std::string_view name) { return hasScene(name); },
                          [this, &registry](World& w, const std::string& name) {
                              buildSceneInto(w, registry, name);
                          }});
}

int GameFolder::buildSceneInto(World& world, const Registry& registry,
                               const std::string& name) const {
    auto it = scenes_.find(name);
    if (it == scenes_.end()) return 0;
    // The file's lines come with its build, as its content errors do.
    for (const std::string& line : it->second.file.warnings) world.log().warning(line);
    Resources& resources = world.resources();
    if (const auto* prepared = resources.preparedScene(name)) {
        world.adoptRoots(world.copyTrees(*prepared));
        return 0;
    }
    const std::size_t linesBefore = world.log().lineCount();
    BuiltScene built = prepareScene(world, registry, it->second.file.json, it->second.shownName);
    // Built without a line and referring only to itself and the game's resources, the scene
    // comes out the same at every load (each game over): later loads copy this build.
    if (built.errors == 0 && !built.refersToSurvivors && world.log().lineCount() == linesBefore)
        resources.addPreparedScene(name, world.copyTrees(built.roots));
    world.adoptRoots(std::move(built.roots));
    return built.errors;
}

std::string GameFolder::locateInTemplate(std::string_view name, std::string_view mergedPath) const {
    auto it = templates_.find(name);
    return it == templates_.end() ? std::string() : it->second.locate(mergedPath);
}

}  // namespace corvel
