#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "CorvelProcess.hpp"
#include "corvel/authoring/Simulation.hpp"
#include "corvel/authoring/SimulationFigures.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::ordered_json;

const fs::path kOdds = fs::path(CORVEL_TEST_DIR) / "games" / "simulate" / "odds";

// The odds game: Tax (weight 3) ends the reign at money 0 on the left and changes nothing on
// the right; Party (weight 1) ends it at people 100 on the left and brings Audit on the right,
// whose answers end it at money 0 or at people 0. Hidden is never drawn, the Crown never given.
struct KnownOdds {
    SimulationPolicy policy;
    std::map<std::string, double> endings;  // value and limit, "mayor_money min"
    double meanLength;
    double lengthDeviation;  // of one reign's length
};

// Random answers: a round (one ordinary card and its follow-up) ends the reign with 5/8, by
// Tax left 3/8, Party left 1/8, Party right and Audit 1/8 (two answers). The rounds are
// geometric with mean 8/5, and the last one is Party right in 1/5 of the reigns: mean 9/5
// answers, variance (3/8)/(5/8)^2 + 1/5 * 4/5 = 1.12.
// Cautious answers: Tax right always, Party right always (its left reaches the people's
// limit, its right previews nothing), Audit either way: rounds geometric with 1/4, plus
// Audit: mean 5 answers, variance (3/4)/(1/4)^2 = 12.
const KnownOdds kCases[] = {
    {SimulationPolicy::random,
     {{"mayor_money min", 0.7}, {"mayor_people max", 0.2}, {"mayor_people min", 0.1}},
     1.8,
     std::sqrt(1.12)},
    {SimulationPolicy::cautious,
     {{"mayor_money min", 0.5}, {"mayor_people min", 0.5}},
     5.0,
     std::sqrt(12.0)},
};

TEST(SimulateTest, EndingsAndReignLengthMatchTheOddsWithinTheSamplingError) {
    const GameFolder game = GameFolder::load(kOdds);
    constexpr std::uint64_t games = 2000;
    const double n = static_cast<double>(games);
    for (const KnownOdds& known : kCases) {
        SimulationOptions options;
        options.games = games;
        options.jobs = 4;
        options.seed = 17;
        options.policy = known.policy;
        const ordered_json figures =
            simulationFigures(simulate(game, options), options, game.info().name);
        SCOPED_TRACE(figures["policy"].get<std::string>());

        std::map<std::string, double> shares;
        for (const auto& e : figures["endings"])
            shares[e["value"].get<std::string>() + " " + e["limit"].get<std::string>()] =
                e["share"].get<double>();
        ASSERT_EQ(shares.size(), known.endings.size()) << figures["endings"].dump();
        // Four standard errors: a fault that moves a share by a few percent shows.
        for (const auto& [ending, p] : known.endings)
            EXPECT_NEAR(shares[ending], p, 4 * std::sqrt(p * (1 - p) / n)) << ending;
        EXPECT_NEAR(figures["reignLength"]["mean"].get<double>(), known.meanLength,
                    4 * known.lengthDeviation / std::sqrt(n));
        EXPECT_EQ(figures["reignLength"]["reigns"], games);
        EXPECT_EQ(figures["otherEndings"]["unfinished"], 0);
        EXPECT_EQ(figures["otherEndings"]["stalled"], 0);

        EXPECT_EQ(figures["neverReached"]["cards"], ordered_json::array({"Hidden"}));
        EXPECT_EQ(figures["neverReached"]["items"], ordered_json::array({"Crown"}));
        ASSERT_EQ(figures["followUpChains"].size(), 1u);
        EXPECT_EQ(figures["followUpChains"][0]["first"], "Audit");
        EXPECT_TRUE(figures["followUpChains"][0]["alwaysEnds"].get<bool>());
    }
}

TEST(SimulateTest, EachAnswersMeanEffectIsWhatItChanges) {
    const GameFolder game = GameFolder::load(kOdds);
    SimulationOptions options;
    options.games = 300;
    const ordered_json figures =
        simulationFigures(simulate(game, options), options, game.info().name);
    std::map<std::string, ordered_json> effects;
    for (const auto& a : figures["answerEffects"])
        effects[a["card"].get<std::string>() + " " + a["answer"].get<std::string>()] =
            a["meanEffect"];
    // From 50, a change of 100 is cut at the limit.
    const std::map<std::string, ordered_json> expected = {
        {"Tax left", {{"mayor_money", -50.0}, {"mayor_people", 0.0}}},
        {"Tax right", {{"mayor_money", 0.0}, {"mayor_people", 0.0}}},
        {"Party left", {{"mayor_money", 0.0}, {"mayor_people", 50.0}}},
        {"Party right", {{"mayor_money", 0.0}, {"mayor_people", 0.0}}},
        {"Audit left", {{"mayor_money", -50.0}, {"mayor_people", 0.0}}},
        {"Audit right", {{"mayor_money", 0.0}, {"mayor_people", -50.0}}},
    };
    EXPECT_EQ(effects, expected);
}

TEST(SimulateTest, ACutReignCountsAsUnfinished) {
    const GameFolder game = GameFolder::load(kOdds);
    SimulationOptions options;
    options.games = 40;
    options.maxAnswers = 1;
    options.policy = SimulationPolicy::cautious;
    const ordered_json figures =
        simulationFigures(simulate(game, options), options, game.info().name);
    // Cautious answers end a reign only at its second answer or later.
    EXPECT_EQ(figures["otherEndings"]["unfinished"], 40);
    EXPECT_EQ(figures["reignLength"]["max"], 1);
    EXPECT_EQ(figures["answers"], 40);
}

class SimulateCommandTest : public process::CorvelProcessTest {};

TEST_F(SimulateCommandTest, TheSameSeedGivesTheSameJsonWhateverTheJobs) {
    const std::string demo = (fs::path(CORVEL_TEST_DIR) / ".." / "games" / "demo").string();
    const fs::path one = dir_ / "one.json", eight = dir_ / "eight.json", page = dir_ / "r.html";
    const process::Result first =
        corvel("simulate " + demo + " --games 200 --seed 5 --jobs 1 --json " + one.string());
    ASSERT_EQ(first.status, 0) << first.err;
    // Standard error is a file here: no progress bar.
    EXPECT_EQ(first.err, "");
    EXPECT_NE(first.out.find("Endings:"), std::string::npos) << first.out;
    const process::Result second =
        corvel("simulate " + demo + " --games 200 --seed 5 --jobs 8 --json " + eight.string() +
               " --report " + page.string());
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(process::slurp(one), process::slurp(eight));
    EXPECT_EQ(first.out, second.out);

    const ordered_json figures = ordered_json::parse(process::slurp(one));
    EXPECT_EQ(figures["games"], 200);
    EXPECT_GT(figures["answers"].get<int>(), 200);
    // Random answers take the four bars to their limits long before the term ends; a limit
    // that offered a second chance to nobody would leave only the term's end.
    std::set<std::string> endedBy;
    for (const ordered_json& ending : figures["endings"]) endedBy.insert(ending["name"]);
    for (const char* bar : {"Money", "People", "Party", "Police"})
        EXPECT_TRUE(endedBy.count(bar)) << bar;
    // One page that needs nothing else: plots inline, no scripts, nothing fetched.
    const std::string html = process::slurp(page);
    EXPECT_NE(html.find("<svg"), std::string::npos);
    EXPECT_EQ(html.find("<script"), std::string::npos);
    EXPECT_EQ(html.find("src="), std::string::npos);
    EXPECT_EQ(html.find("href="), std::string::npos);
    EXPECT_EQ(html.find("url("), std::string::npos);

    const process::Result other =
        corvel("simulate " + demo + " --games 200 --seed 6 --json " + eight.string());
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_NE(process::slurp(one), process::slurp(eight));
}

TEST_F(SimulateCommandTest, ATerminalGetsAProgressBar) {
    if (std::system("command -v script >/dev/null") != 0) GTEST_SKIP() << "no script(1)";
    // script(1) runs the command on a terminal of its own and copies what it writes.
    const process::Result r = shell("script -qec '" + std::string(CORVEL_BINARY) + " simulate " +
                                    kOdds.string() + " --games 400' /dev/null");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("400/400 reigns"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("answers/s"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" left"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Endings:"), std::string::npos) << r.out;
}

TEST_F(SimulateCommandTest, BadUsageIsRefused) {
    const std::string odds = kOdds.string();
    const std::pair<std::string, int> cases[] = {
        {"simulate " + odds, 2},                                     // --games is required
        {"simulate " + odds + " --games 0", 2},                      // at least one
        {"simulate " + odds + " --games 5 --policy bold", 2},        // no such policy
        {"simulate " + (dir_ / "none").string() + " --games 5", 2},  // no game
        {"simulate " + odds + " --games 5 --json " + (dir_ / "no" / "f.json").string(), 1},
    };
    for (const auto& [args, status] : cases) {
        const process::Result r = corvel(args);
        EXPECT_EQ(r.status, status) << args << "\n" << r.err;
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << args << "\n" << r.err;
    }
}

}  // namespace
}  // namespace corvel
