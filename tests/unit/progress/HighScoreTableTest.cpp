/*
 * Checks how a high score table merges the current value with the stored table and survives stored
 * text it cannot use. The fixture sets up a money value of 35 and a table bound to it, then runs
 * one frame. Generating the link reads the stored JSON, adds the current value under an empty
 * name, orders the entries from highest to lowest and writes the result back. The tests therefore
 * compare the JSON in the world's store, the table in memory and the log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/progress/HighScoreNameLinker.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

constexpr float kDt = 0.02f;

class HighScoreTableTest : public ::testing::Test {
protected:
    HighScoreTableTest() {
        world.createObject("Values").AddComponent<valueManager>();
        // This 35 is the score that appears with an empty name in the expected tables.
        testsupport::addValueUnder(world, nullptr, "Money", valueDefinitions::money, 35);
        table = &world.createObject("Table").AddComponent<HighScoreNameLinker>();
        // Set before the first frame, and it also decides the store key: the tests find the table
        // under a key that begins with "money".
        table->valueType = valueDefinitions::money;
        world.frame(kDt);
    }

    World world;
    const std::vector<LogLine>& log = world.log().capture();
    HighScoreNameLinker* table = nullptr;
};

TEST_F(HighScoreTableTest, StoredTextThatIsNoTableKeepsTheTableInMemory) {
    table->hsnPairs.list = {{"Anna", 20}};
    // JSON cut off in the middle, so it cannot be parsed. Anna's entry exists only in memory and
    // must survive the failed read.
    world.store().SetString("money_HS_pair_highest", "{\"list\":[{\"countryName\"");
    table->generateHighScoreNameLink();
    EXPECT_EQ(
        toJsonText(table->hsnPairs),
        R"({"list":[{"countryName":"","highScore":35},{"countryName":"Anna","highScore":20}]})");
    EXPECT_EQ(testsupport::linesAt(log, LogLevel::Warning),
              std::vector<std::string>{
                  "Corvel warning (HighScoreNameLinker): 'Table' finds no table under "
                  "'money_HS_pair_highest' (the stored text is not a JSON table); the table in "
                  "memory is kept."});
    // The unreadable text is replaced by the merged table, so the next read finds valid JSON.
    EXPECT_EQ(world.store().GetString("money_HS_pair_highest"), toJsonText(table->hsnPairs));
}

TEST_F(HighScoreTableTest, StoredScoresBeyondTheRangeAreHeldAtItsEnds) {
    // The last score is the largest unsigned 64-bit number. Read as signed it would turn into -1,
    // so it must be held at the upper end before any such conversion. "a" and "c" then tie at
    // 2147483647 and keep their stored order.
    world.store().SetString("money_HS_pair_highest",
                            R"({"list":[{"countryName":"a","highScore":99999999999},)"
                            R"({"countryName":"b","highScore":-99999999999},)"
                            R"({"countryName":"c","highScore":18446744073709551615}]})");
    table->generateHighScoreNameLink();
    EXPECT_EQ(world.store().GetString("money_HS_pair_highest"),
              R"({"list":[{"countryName":"a","highScore":2147483647},)"
              R"({"countryName":"c","highScore":2147483647},)"
              R"({"countryName":"","highScore":35},)"
              R"({"countryName":"b","highScore":-2147483648}]})");
}

TEST_F(HighScoreTableTest, TheStoredTextIsReadAgainWhenItIsNoLongerTheOneSaved) {
    table->generateHighScoreNameLink();
    const std::string saved = R"({"list":[{"countryName":"","highScore":35}]})";
    // The rest of the test compares with this exact text, so it stops here if the save differs.
    ASSERT_EQ(world.store().GetString("money_HS_pair_highest"), saved);
    // The same text: the table read is the one saved, whatever is in memory now.
    table->hsnPairs.list.clear();
    table->load();
    EXPECT_EQ(toJsonText(table->hsnPairs), saved);
    // Another text, say from an older version of the game, is what a read then gives.
    const std::string other = R"({"list":[{"countryName":"b","highScore":50}]})";
    // Writes to the store directly, past the table, so the stored text no longer matches the last
    // save.
    world.store().SetString("money_HS_pair_highest", other);
    table->load();
    EXPECT_EQ(toJsonText(table->hsnPairs), other);
}

}  // namespace
}  // namespace corvel
