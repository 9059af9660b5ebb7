#pragma once

#include <span>
#include <string_view>

namespace corvel::fuzz {

// One fuzz target: its entry takes any bytes and returns for every input the code handles as
// documented. Anything else escapes: an exception of a kind the code does not promise, a
// failed check of a documented property, or a sanitizer report.
struct Target {
    std::string_view name;
    void (*run)(std::string_view data);
};

// Every target, by the name of its executable, corpus and regressions folder.
std::span<const Target> targets();
// nullptr for an unknown name.
const Target* findTarget(std::string_view name);

// Ends what the targets keep from one input to the next for speed (a started game): no world
// outlives it, so other tests of the process see none.
void endRun();

// A game folder as one text: each file starts at a line "=== <path>" (game.json,
// scenes/<name>.json, templates/<name>.json, assets/<Class>/<name>.json); the game is loaded,
// checked like `corvel validate` does, played and relaunched.
void loadGame(std::string_view data);
// A scene file, built and run.
void loadScene(std::string_view data);
// Store entries as {"plain": {key: int, float or text}, "scrambled": {key: text}}, stored the
// way the game stores them, then the game started and played on them and relaunched.
void playStored(std::string_view data);
// A script run on the game.
void runScript(std::string_view data);
// A text with placeholders, replaced in the running game.
void replacePlaceholders(std::string_view data);
// A number text, a line break and a number pattern.
void numberText(std::string_view data);
// Bytes converted between UTF-8, WTF-8 and UTF-16.
void textEncoding(std::string_view data);
// Raw entries of the scrambled store, "key=stored text" per line, read back through it.
void scrambledStore(std::string_view data);

}  // namespace corvel::fuzz
