#pragma once

// The generated game of the deck benchmarks: card templates in 10 groups on four values.
//
// Half of the cards carry two conditions on the scene's values (most of them hold, some hold
// about half of the time, some fail), the other half none; one group is closed by its own
// condition. Every answer moves two values by 1 to 3 in opposite directions, so the values'
// sum stays put; the values start near their middle, far from the limits (0 and 100) that end
// the game.

#include <filesystem>
#include <nlohmann/json.hpp>

namespace corvel::bench {

using Json = nlohmann::ordered_json;

// Where the values start, and where answering keeps them.
constexpr float kMiddle = 50;
inline const char* const kValueNames[] = {"mayor_money", "mayor_people", "mayor_party",
                                          "mayor_police"};
constexpr int kValueCount = 4;

// The scene and the i-th card template of a deck of `cards` cards.
Json deckScene(int cards);
Json cardTemplate(int i, int cards, bool withConditions);

// Writes the game folder (game.json, scenes/Main.json, templates/) into dir.
void writeDeckGame(const std::filesystem::path& dir, int cards = 1000);

}  // namespace corvel::bench
