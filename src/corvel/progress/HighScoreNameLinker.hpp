#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/scoreCounter.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// One table entry: the ruler's generated name and the score of the run.
struct highScoreNamePair {
    std::string countryName;
    std::int32_t highScore = 0;
};
BOOST_DESCRIBE_STRUCT(highScoreNamePair, (), (countryName, highScore))

// A whole table, stored as its compact JSON.
struct C_cap {
    std::vector<highScoreNamePair> list;
};
BOOST_DESCRIBE_STRUCT(C_cap, (), (list))

// One display row.
struct C_highscoreFields {
    Ref<Text> countryNameText;
    Ref<Text> highScoreText;
};
BOOST_DESCRIBE_STRUCT(C_highscoreFields, (), (countryNameText, highScoreText))

// A high-score table: at game over it records the run's score, taken from a game value or a
// score counter, with the ruler's name, orders the table and keeps its first entries. Tables
// live in the plain store as JSON under the score's name + "_HS_pair_" + the order, so tables
// with the same source and order share one stored table.
class HighScoreNameLinker : public Component {
public:
    enum hsnSelection { valueScript = 0, scoreCounter = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(hsnSelection, valueScript, scoreCounter)
    enum hsnSorting { highest = 0, lowest = 1, lastOnTop = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(hsnSorting, highest, lowest, lastOnTop)

    C_cap hsnPairs;
    hsnSelection highScoreSource = valueScript;
    hsnSorting highScoreSort = highest;
    std::string key = "saveKey";
    Ref<corvel::scoreCounter> sc;
    valueDefinitions::values valueType = valueDefinitions::name;
    std::vector<C_highscoreFields> highScoreFields;

    // Adds the current run's result to the table and stores it.
    void generateHighScoreNameLink();
    // Recomputes `key`; false, with a warning, when the table has no value or counter to
    // take its score from.
    bool generateSaveKey();
    void load();
    void save();
    void displayHighScorePair();
    void clearUI();
    void getVSscript();
    // Descending and ascending by score.
    static bool SortByHigherScore(const highScoreNamePair& a, const highScoreNamePair& b);
    static bool SortByLowerScore(const highScoreNamePair& a, const highScoreNamePair& b);
    // 2 × the display rows, at least 5.
    std::size_t capacity() const;

    void start() override;

    BOOST_DESCRIBE_CLASS(HighScoreNameLinker, (),
                         (hsnPairs, highScoreSource, highScoreSort, key, sc, valueType,
                          highScoreFields, generateHighScoreNameLink, displayHighScorePair,
                          clearUI),
                         (), ())

private:
    Routine displayAfterStart();
    std::int32_t currentScore() const;

    Ref<ValueScript> vs;
};

// The tables that receive each game's result; game over calls generateLinks.
class HighScoreNameLinkerGroup : public Component {
public:
    static thread_local HighScoreNameLinkerGroup* instance;
    std::vector<Ref<HighScoreNameLinker>> hsnl;

    // Each table in order; a table whose stored key an earlier table already recorded under
    // is skipped, so a game is recorded once per stored table.
    void generateLinks();

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(HighScoreNameLinkerGroup, (), (hsnl, generateLinks), (), ())
};

}  // namespace corvel
