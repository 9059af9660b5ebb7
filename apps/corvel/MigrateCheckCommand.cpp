/*
 * Adds the migrate-check subcommand, which compares a player's store with the game's current
 * content. The game loads first, then the store's entries are read, and checkMigration turns both
 * into findings that are printed as a table. The exit status comes from the step that failed or,
 * once the table is out, from the findings.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Commands.hpp"
#include "corvel/authoring/MigrateCheck.hpp"

namespace corvel {

namespace {

struct MigrateCheckArgs {
    std::string game;
    std::string store;
};

int migrateCheck(const MigrateCheckArgs& args) {
    const std::optional<GameFolder> game = loadGameOrReport(args.game);
    if (!game) return kExitUsage;
    std::unordered_map<std::string, PrefValue> entries;
    try {
        // A path that can not be examined is treated like a missing file, since exists then
        // returns false.
        std::error_code ec;
        // Checking a store never creates one.
        if (!std::filesystem::exists(args.store, ec))
            throw StoreError("cannot open store \"" + args.store + "\": there is no such file");
        entries = PrefsStore(openSqliteBackend(args.store)).entries();
    } catch (const StoreError& e) {
        printFailure(e.what());
        return kExitFailure;
    }
    const std::vector<MigrationFinding> findings = checkMigration(*game, entries);
    std::cout << migrationTable(findings);
    // One losing finding is enough for a failure status; findings that are only notes leave it at
    // 0.
    for (const MigrationFinding& f : findings)
        if (f.loses) return kExitFailure;
    return kExitOk;
}

}  // namespace

void addMigrateCheckCommand(CLI::App& app, int& status) {
    // The options write into these arguments while parsing, after this function has returned; the
    // callback's copy of the pointer keeps them alive. `status` is held by reference and must
    // outlive the parse.
    auto args = std::make_shared<MigrateCheckArgs>();
    CLI::App* cmd = app.add_subcommand(
        "migrate-check", "show what the game's current content does to a player's existing store");
    cmd->add_option("game", args->game, "the game folder")->required();
    cmd->add_option("--store", args->store, "the player's store file")->required();
    cmd->footer(
        "The store is only read. Listed: the card on show and queued follow-ups whose stored\n"
        "positions no longer hold their cards, draw and block counts written for another deck\n"
        "shape, inventory, quest and history keys gone from the catalogs, stored amounts outside\n"
        "the values' limits or above an item's maximum (a loss each), and dictionary entries\n"
        "that no content reads any more (a note). Each line gives how much is at stake.\n"
        "Exit status: 0 when the player loses nothing, 1 when something would be lost or the\n"
        "store can not be read, 2 for bad usage or a game that can not be loaded.");
    cmd->callback([args, &status] { status = migrateCheck(*args); });
}

}  // namespace corvel
