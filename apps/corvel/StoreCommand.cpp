#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "Commands.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

struct StoreArgs {
    std::string key;
    bool scrambled = false;
    std::string game;
    std::string store;
};

// Opens an existing store: inspecting a store never creates one.
std::shared_ptr<PrefsStore> openExisting(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw StoreError("cannot open store \"" + path + "\": there is no such file");
    return std::make_shared<PrefsStore>(openSqliteBackend(path));
}

// A string entry as a JSON string: scrambled texts are not meant to be readable.
std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string describe(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return "int " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return "float " + floatText(*f);
    return "string " + quoted(std::get<std::string>(value));
}

int get(const StoreArgs& args) {
    KeystashSettings settings;
    if (!args.game.empty()) settings = GameFolder::readInfo(args.game).store;
    World world(WorldOptions{openExisting(args.store), 0, {}});
    if (args.scrambled) {
        SecureKeystash::configure(settings);
        if (!SecureKeystash::HasKey(args.key)) {
            printFailure("the store has no scrambled entry '" + args.key + "'");
            return kExitFailure;
        }
        std::cout << SecureKeystash::GetString(args.key) << '\n';
        return kExitOk;
    }
    const auto& entries = world.store().entries();
    auto it = entries.find(args.key);
    if (it == entries.end()) {
        printFailure("the store has no entry '" + args.key + "'");
        return kExitFailure;
    }
    if (const auto* s = std::get_if<std::string>(&it->second))
        std::cout << *s << '\n';
    else if (const auto* i = std::get_if<std::int32_t>(&it->second))
        std::cout << *i << '\n';
    else
        std::cout << floatText(std::get<float>(it->second)) << '\n';
    return kExitOk;
}

int list(const StoreArgs& args) {
    const auto store = openExisting(args.store);
    std::vector<const std::pair<const std::string, PrefValue>*> sorted;
    for (const auto& entry : store->entries()) sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    for (const auto* entry : sorted)
        std::cout << quoted(entry->first) << " = " << describe(entry->second) << '\n';
    return kExitOk;
}

int wipe(const StoreArgs& args) {
    const auto store = openExisting(args.store);
    const std::size_t count = store->entries().size();
    store->DeleteAll();
    store->flush();
    std::cout << "wiped " << count << " entries from " << args.store << '\n';
    return kExitOk;
}

// Runs a store command, turning store and content failures into exit statuses.
template <class F>
int guarded(F&& command) {
    try {
        return command();
    } catch (const StoreError& e) {
        printFailure(e.what());
        return kExitFailure;
    } catch (const ContentError& e) {
        printFailure(e.what());
        return kExitUsage;
    }
}

}  // namespace

void addStoreCommand(CLI::App& app, int& status) {
    auto args = std::make_shared<StoreArgs>();
    CLI::App* store = app.add_subcommand("store", "inspect or wipe a store file");
    store->require_subcommand(1);

    CLI::App* getCmd = store->add_subcommand("get", "print one entry");
    getCmd->add_option("key", args->key, "the entry's key")->required();
    getCmd->add_flag("--scrambled", args->scrambled, "read through the scrambled store");
    getCmd->add_option("--game", args->game, "the game folder whose store settings apply");
    getCmd->add_option("--store", args->store, "the store file")->required();
    getCmd->callback([args, &status] { status = guarded([&] { return get(*args); }); });

    addStoreSetCommand(*store, status);

    CLI::App* listCmd = store->add_subcommand("list", "print every entry");
    listCmd->add_option("--store", args->store, "the store file")->required();
    listCmd->callback([args, &status] { status = guarded([&] { return list(*args); }); });

    CLI::App* wipeCmd = store->add_subcommand("wipe", "delete every entry");
    wipeCmd->add_option("--store", args->store, "the store file")->required();
    wipeCmd->callback([args, &status] { status = guarded([&] { return wipe(*args); }); });
}

}  // namespace corvel
