#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "corvel/content/GameFolder.hpp"

namespace corvel {

// Exit statuses of every command.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;  // bad usage, or content that can not load

// Each adds its subcommand; the callback stores the command's exit status in `status`.
void addRunCommand(CLI::App& app, int& status);
void addPlayCommand(CLI::App& app, int& status);
void addStoreCommand(CLI::App& app, int& status);
// `store set`, under the store command.
void addStoreSetCommand(CLI::App& store, int& status);
void addTermsCommand(CLI::App& app, int& status);
void addValidateCommand(CLI::App& app, int& status);
void addNewCommand(CLI::App& app, int& status);
void addSimulateCommand(CLI::App& app, int& status);
void addMigrateCheckCommand(CLI::App& app, int& status);
void addSchemaCommand(CLI::App& app, int& status);

// GameFolder::load and GameFolder::readInfo, naming the folder when it is missing or holds
// no game.json.
GameFolder loadGame(const std::string& dir);
// loadGame, or nothing once the content error is printed: the command then exits with
// kExitUsage.
std::optional<GameFolder> loadGameOrReport(const std::string& dir);
GameInfo readGameInfo(const std::string& dir);

// "error: ..." on standard error.
void printFailure(const std::string& message);

}  // namespace corvel
