/*
 * Registers the terms command, which starts a game on an in-memory store, collects its translation
 * terms and writes them to a file. Parsing fills the shared TermsArgs, then the callback runs
 * writeTerms and puts its result in the caller's status. A game that does not load gives the usage
 * status; a missing manager, a file system error or a store error gives the failure status.
 */
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "Commands.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/text/TranslationManager.hpp"

namespace corvel {

namespace {

namespace fs = std::filesystem;

// Contents register at their start, in the first frame; the further frames start what the
// first ones create and let the game state make its start-up decision.
constexpr int kTermsStartFrames = 3;

struct TermsArgs {
    std::string game;
    std::string dataDir;
};

int writeTerms(const TermsArgs& args) {
    const std::optional<GameFolder> game = loadGameOrReport(args.game);
    if (!game) return kExitUsage;
    SessionOptions options;
    // The run leaves no trace in the game's store.
    options.store = ":memory:";
    options.dataDir = args.dataDir;
    try {
        GameSession session(*game, options);
        // Has to come before the manager is looked up and asked, as contents register only while
        // frames run.
        session.frames(kTermsStartFrames);
        TranslationManager* manager = TranslationManager::instance;
        if (!manager) {
            printFailure("the scene '" + session.world().activeSceneName() +
                         "' has no TranslationManager");
            return kExitFailure;
        }
        const auto terms = manager->collectTerms();
        manager->saveListToFile(terms);
        std::cout << terms.size() << " terms written to "
                  << fs::absolute(manager->termListFile()).lexically_normal().string() << '\n';
    } catch (const fs::filesystem_error& e) {
        printFailure(e.what());
        return kExitFailure;
    } catch (const StoreError& e) {
        printFailure(e.what());
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

void addTermsCommand(CLI::App& app, int& status) {
    // The callback runs during the parse, after this function has returned, so it shares ownership
    // of the arguments; status is held by reference and must outlive the parse.
    auto args = std::make_shared<TermsArgs>();
    CLI::App* cmd =
        app.add_subcommand("terms", "write the game's translation terms to Corvel/TermList.txt");
    cmd->add_option("game", args->game, "the game folder")->required();
    cmd->add_option("--data-dir", args->dataDir, "the folder to write Corvel/TermList.txt in");
    cmd->callback([args, &status] { status = writeTerms(*args); });
}

}  // namespace corvel
