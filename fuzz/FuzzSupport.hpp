#pragma once

#include <filesystem>
#include <memory>
#include <string_view>

#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/World.hpp"

namespace corvel::fuzz {

// Frame time of the fuzzed runs: long frames get a card through its animations sooner.
constexpr float kDt = 0.1f;

// The game the targets run: the demo's scene with a few of its cards, so that a start costs
// little; read once per process.
const GameFolder& fuzzGame();

// The game's templates and assets, installed once and shared by every world the targets
// start: building them for each input would cost more than most inputs' own work.
const SharedInstall& fuzzInstall();
// A world on the shared resources, current until it is destroyed.
std::unique_ptr<World> shareWorld(std::shared_ptr<PrefsStore> store);
// Play only reads the shared resources: checks that they are as installed, `now` or after
// every kInputsPerCheck-th input. Called when no world is current, as they were written then.
constexpr int kInputsPerCheck = 64;
void checkSharedUnchanged(bool now = false);

// A folder of this process's own under the system's temporary folder, created on first use
// and removed at exit; `fresh` empties it first.
const std::filesystem::path& scratchDir(bool fresh = false);
void writeFile(const std::filesystem::path& file, std::string_view bytes);

// A session that prints nothing, on an in-memory store, writing into the scratch folder.
SessionOptions quietSession();

// The game's first scene started in a new world on the store, as a launch of the game does.
std::unique_ptr<World> startGame(std::shared_ptr<PrefsStore> store);

// The game started and run for a few frames, kept from one input to the next because a start
// costs more than the work of the targets that only read it; endRun ends it.
World& runningGame();

// Answers up to `answers` cards on the world's deck, left and right by turns, each once the
// card on show takes one; stops early when no card does within `maxFrames` frames.
void playCards(World& world, int answers, int maxFrames);

}  // namespace corvel::fuzz
