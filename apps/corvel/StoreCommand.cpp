/*
 * Adds the "store" command, whose subcommands print an entry, list them or wipe the file;
 * addStoreSetCommand attaches its own. The callbacks set up here run through guarded, which turns
 * store and content errors into exit statuses. Scrambled entries are kept under digests of their
 * keys, so list works forwards: it gathers texts from a game's files as possible keys, digests
 * them and looks each stored key up in the result. SecureKeystash holds its settings globally, and
 * they must be configured before a scrambled key is digested or read.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "Commands.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"

namespace corvel {

namespace {

// One instance serves get, list and wipe, each reading only its own part. That works because a
// single subcommand runs per call.
struct StoreArgs {
    std::string key;
    bool scrambled = false;
    std::string game;
    std::string store;
};

// Opens an existing store: inspecting a store never creates one.
std::shared_ptr<PrefsStore> openExisting(const std::string& path) {
    // The error code overload does not throw; guarded would not catch a filesystem_error.
    std::error_code ec;
    if (!std::filesystem::exists(path, ec))
        throw StoreError("cannot open store \"" + path + "\": there is no such file");
    return std::make_shared<PrefsStore>(openSqliteBackend(path));
}

// A string entry as a JSON string: scrambled texts are not meant to be readable.
std::string quoted(const std::string& text) {
    // The replace handler puts U+FFFD where bytes are not valid UTF-8. By default dump throws on
    // them, and one scrambled entry would end the whole list. Line breaks come out escaped, so an
    // entry stays on one line.
    return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string describe(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return "int " + std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return "float " + floatText(*f);
    // Takes string as the only type left; with a further type in PrefValue, std::get would throw
    // here.
    return "string " + quoted(std::get<std::string>(value));
}

int get(const StoreArgs& args) {
    KeystashSettings settings;
    if (!args.game.empty()) settings = readGameInfo(args.game).store;
    // SecureKeystash is handed no store, so the world on this one has to exist before the calls
    // below.
    World world(WorldOptions{openExisting(args.store), 0, {}});
    if (args.scrambled) {
        SecureKeystash::configure(settings);
        // Asked first, so that a missing entry is not mistaken for one holding an empty text.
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
        // The plain lookup needs no keystash settings; they are applied here only for the hint in
        // the message. The exit status is a failure with or without the hint.
        SecureKeystash::configure(settings);
        printFailure("the store has no entry '" + args.key + "'" +
                     (SecureKeystash::HasKey(args.key)
                          ? "; it has a scrambled one, which --scrambled reads"
                          : ""));
        return kExitFailure;
    }
    // The bare value, without the type and quotes that list adds.
    if (const auto* s = std::get_if<std::string>(&it->second))
        std::cout << *s << '\n';
    else if (const auto* i = std::get_if<std::int32_t>(&it->second))
        std::cout << *i << '\n';
    else
        std::cout << floatText(std::get<float>(it->second)) << '\n';
    return kExitOk;
}

// ---- scrambled entries by name ----

// Keys the modules use when content names none, and the documented keys of the progress and
// service modules: these may be in a store without the game's files naming them.
const std::vector<std::string> kDocumentedKeys = {GameDictionary::jsonKey,
                                                  Inventory::jsonKey,
                                                  Quests::jsonKey,
                                                  Timeline::jsonKey,
                                                  "myScore",  // a score counter's own key
                                                  "levelUp_actualLevel",
                                                  "levelUp_actualXp",
                                                  "levelUp_allXp",
                                                  "PersistentSpriteIndex",
                                                  "adsEnabled",
                                                  "MusicIndex"};
// What values and counters add to their own key for their records.
const std::string kKeySuffixes[] = {"_min", "_max", "_maxTransmit"};

// Gathers the string values at any depth. Looping over an object visits its values, not its member
// names, and numbers, booleans, null and a discarded parse result add nothing.
void collectTexts(const nlohmann::json& json, std::set<std::string>& texts) {
    if (json.is_string()) texts.insert(json.get<std::string>());
    if (json.is_structured())
        for (const auto& element : json) collectTexts(element, texts);
}

// The logical keys a game's scrambled entries may have: every text in the game's files (value
// types, counter keys and the like), each also with the suffixes of the records, and the
// documented keys. A file that is not JSON names nothing.
std::set<std::string> candidateKeys(const std::filesystem::path& gameDir) {
    std::set<std::string> texts(kDocumentedKeys.begin(), kDocumentedKeys.end());
    std::error_code ec;
    // A failed open or step sets ec and ends the walk, keeping the texts found so far. For a
    // folder that can not be opened, that leaves the documented keys.
    for (auto it = std::filesystem::recursive_directory_iterator(gameDir, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        std::ifstream in(it->path(), std::ios::binary);
        // With exceptions off, a file that does not parse gives a discarded value, which
        // collectTexts passes over.
        collectTexts(nlohmann::json::parse(in, nullptr, false), texts);
    }
    // A copy, as the loop must not add to the set it walks: "gold_min" sorts after "gold" and
    // would be visited in turn, giving "gold_min_min" and so on without end. As it is, "gold"
    // gives "gold", "gold_min", "gold_max" and "gold_maxTransmit".
    std::set<std::string> keys = texts;
    for (const std::string& text : texts)
        for (const std::string& suffix : kKeySuffixes) keys.insert(text + suffix);
    return keys;
}

struct ScrambledName {
    std::string key;
    bool checksum = false;  // the checksum entry of the key, else its value entry
};

// Store keys (digests) to the logical keys they stand for, under the current settings.
std::map<std::string, ScrambledName> scrambledNames(const std::set<std::string>& keys) {
    std::map<std::string, ScrambledName> names;
    const std::string& suffix = SecureKeystash::settings().checksumSuffix;
    for (const std::string& key : keys) {
        // A digest can not be turned back into its key, so both digests of each candidate are
        // computed, for the value entry and for the checksum entry. emplace keeps the first
        // meaning of a digest. If one text equals another plus the suffix, the shorter sorts
        // first, and the checksum reading stays.
        names.emplace(SecureKeystash::GenerateMD5(key), ScrambledName{key, false});
        names.emplace(SecureKeystash::GenerateMD5(key + suffix), ScrambledName{key, true});
    }
    return names;
}

// What a scrambled entry holds, for its line in the list.
std::string decoded(const ScrambledName& name, const PrefValue& stored) {
    if (name.checksum) return "checksum of scrambled " + quoted(name.key);
    const std::string text = SecureKeystash::GetString(name.key);
    const std::string* raw = std::get_if<std::string>(&stored);
    // An empty text from GetString can mean an entry that holds one or an entry that was refused.
    // It counts as refused when the stored value is no string, when its raw bytes still decrypt to
    // something, or when there is no checksum entry. If the raw bytes decrypt to "12" but
    // GetString gives "", the line says rejected.
    const bool rejected =
        text.empty() &&
        (!raw || !SecureKeystash::xorEncryptDecrypt(*raw).empty() ||
         !SecureKeystash::HasKey(name.key + SecureKeystash::settings().checksumSuffix));
    if (rejected)
        return "scrambled " + quoted(name.key) + ", rejected: its checksum does not match";
    return "scrambled " + quoted(name.key) + " = " + quoted(text);
}

int list(const StoreArgs& args) {
    // Optional because a World is made in either branch, in the second only after the game's files
    // and settings have been read.
    std::optional<World> world;
    std::map<std::string, ScrambledName> names;
    if (args.game.empty()) {
        world.emplace(WorldOptions{openExisting(args.store), 0, {}});
    } else {
        const std::set<std::string> keys = candidateKeys(args.game);
        SecureKeystash::configure(readGameInfo(args.game).store);
        world.emplace(WorldOptions{openExisting(args.store), 0, {}});
        names = scrambledNames(keys);
    }
    // Pointers into the store's own entries, sorted by key so the output does not depend on their
    // order there. The world must live and its entries stay unchanged until the last line is
    // printed.
    std::vector<const std::pair<const std::string, PrefValue>*> sorted;
    for (const auto& entry : world->store().entries()) sorted.push_back(&entry);
    std::sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->first < b->first; });
    for (const auto* entry : sorted) {
        std::cout << quoted(entry->first) << " = " << describe(entry->second);
        // Without --game names is empty. With it, a plain key or a digest that no candidate gives
        // is printed without a note.
        if (auto it = names.find(entry->first); it != names.end())
            std::cout << "  (" << decoded(it->second, entry->second) << ")";
        std::cout << '\n';
    }
    return kExitOk;
}

int wipe(const StoreArgs& args) {
    const auto store = openExisting(args.store);
    // Counted before DeleteAll, for the message at the end.
    const std::size_t count = store->entries().size();
    store->DeleteAll();
    // Success is reported only once flush confirms the wipe was saved; otherwise the store's
    // status gives the reason.
    if (!store->flush(kQuitPatience)) {
        printFailure("store \"" + args.store +
                     "\": the wipe could not be saved: " + store->status().reason);
        return kExitFailure;
    }
    std::cout << "wiped " << count << (count == 1 ? " entry" : " entries") << " from " << args.store
              << '\n';
    return kExitOk;
}

// Runs a store command, turning store and content failures into exit statuses.
template <class F>
int guarded(F&& command) {
    // A store error gives the failure status and a content error the usage status, as a wrong game
    // folder is a wrong argument. Other exceptions pass through.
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
    // Exactly one subcommand is required; "store" alone is refused by the parser rather than doing
    // nothing.
    store->require_subcommand(1);

    CLI::App* getCmd = store->add_subcommand("get", "print one entry");
    getCmd->add_option("key", args->key, "the entry's key")->required();
    getCmd->add_flag("--scrambled", args->scrambled, "read through the scrambled store");
    getCmd->add_option("--game", args->game, "the game folder whose store settings apply");
    getCmd->add_option("--store", args->store, "the store file")->required();
    // The outer lambda shares ownership of args, since it runs after this function has returned.
    // The inner one may capture by reference, as guarded calls it before returning.
    getCmd->callback([args, &status] { status = guarded([&] { return get(*args); }); });

    addStoreSetCommand(*store, status);

    CLI::App* listCmd = store->add_subcommand(
        "list", "print every entry; with --game, scrambled entries are named and decoded");
    listCmd->add_option("--game", args->game,
                        "the game folder whose names and store settings decode scrambled entries");
    listCmd->add_option("--store", args->store, "the store file")->required();
    listCmd->callback([args, &status] { status = guarded([&] { return list(*args); }); });

    CLI::App* wipeCmd = store->add_subcommand("wipe", "delete every entry");
    wipeCmd->add_option("--store", args->store, "the store file")->required();
    wipeCmd->callback([args, &status] { status = guarded([&] { return wipe(*args); }); });
}

}  // namespace corvel
