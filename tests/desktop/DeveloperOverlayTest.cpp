// The developer overlay as a developer uses it: opened with F1 in the overlay fixture game
// (tests/desktop/overlay), drawn offscreen, and read back as the text it shows.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "DesktopTestSupport.hpp"
#include "DeveloperOverlay.hpp"
#include "OverlayReport.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/Script.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using desktop_test::Offscreen;
using desktop_test::pixel;

const fs::path kGame = fs::path(CORVEL_TEST_DIR) / "desktop" / "overlay" / "game";
constexpr int kWidth = 360, kHeight = 640;

class OverlayTest : public desktop_test::OffscreenSuite {
protected:
    // The printed lines of a scripted run of the fixture game, the overlay drawn after every
    // frame as the window does.
    std::string run(const char* steps) {
        const Json json = Json::parse(std::string(R"({ "seed": 3, "steps": )") + steps + "}");
        const Script script = parseScript(json, "script.json");
        SessionOptions options;
        options.store = ":memory:";
        options.screenWidth = kWidth;
        options.screenHeight = kHeight;
        std::string printed;
        options.output = [&](const std::string& line) { printed += line + "\n"; };
        options.afterFrame = [&](World& world) {
            overlay.afterFrame(world);
            screen.draw(world, game.info().referenceResolution);
            overlay.draw(screen.screen);
        };
        GameSession session(game, options);
        runScript(session, script);
        return printed;
    }
    static double sumOfPercents(const std::vector<std::string>& lines, std::size_t from,
                                std::size_t to) {
        double sum = 0;
        for (std::size_t i = from; i < to; ++i) sum += std::strtod(lines[i].c_str(), nullptr);
        return sum;
    }

    GameFolder game = GameFolder::load(kGame);
    Offscreen screen{kWidth, kHeight, kGame};
    DeveloperOverlay overlay;
    void SetUp() override { overlay.setRenderer(screen.renderer.get()); }
    void TearDown() override { overlay.setRenderer(nullptr); }
};

TEST_F(OverlayTest, F1FromAScriptShowsTheGameAndEveryDrawableCardSummingToAHundred) {
    run(R"([ { "frames": 3 }, { "key": "F1" } ])");
    ASSERT_TRUE(overlay.isOpen());
    // The fixture's values, its card on show by seed 3, nothing queued yet; of the deck Hidden
    // is not drawable, the group of Gala is closed and the fallback Quiet is not needed.
    const std::vector<std::string> expected = {
        "Developer overlay (F1)",
        "Values",
        "  luck = 5  [0 .. 10]",
        "  money = 40  [0 .. 100]",
        "Card on show: Rare  (templates/Rare.json)",
        "Pending follow-up: none",
        "Follow-up queue",
        "  empty",
        "Next draw: weighted, 3 cards",
        "   57.14 %  Windfall",
        "   28.57 %  Lucky",
        "   14.29 %  Rare",
        "  100.00 %  in all",
    };
    EXPECT_EQ(overlay.lines(), expected);
    EXPECT_NEAR(sumOfPercents(overlay.lines(), 9, 12), 100, 0.02);
    // The panel is drawn over the game's upper-left corner.
    const auto corner = pixel(screen.surface.get(), 1, 1);
    EXPECT_LT(corner.r + corner.g + corner.b, 150);

    run(R"([ { "key": "F1" } ])");
    EXPECT_FALSE(overlay.isOpen());
    const auto game = pixel(screen.surface.get(), 1, 1);
    EXPECT_GT(game.r + game.g + game.b, 600);
}

// The same answers with the overlay open all along and closed all along: the same game.
TEST_F(OverlayTest, AnOpenOverlayChangesNothingInTheGame) {
    auto play = [&](const char* first) {
        const std::string answer =
            R"({ "pointerDown": [180, 320] }, { "pointerMove": [340, 320], "frames": 3 },
               { "pointerUp": true }, { "frames": 80 },)";
        std::string steps = std::string("[ { \"frames\": 3 }, ") + first + ",";
        for (int i = 0; i < 5; ++i) steps += answer;
        for (const char* field : {"cardDrawCount", "lastCardIndex", "followUpStack"})
            steps += std::string(R"({ "print": { "target": "Deck", "component": "CardStack", )") +
                     R"("field": ")" + field + "\" } },";
        steps +=
            R"({ "print": { "target": "Values/Luck", "component": "ValueScript", "field": "value" } } ])";
        return run(steps.c_str());
    };
    const std::string closed = play(R"({ "frames": 1 })");
    const std::string open = play(R"({ "key": "F1" })");
    ASSERT_TRUE(overlay.isOpen());
    EXPECT_EQ(open, closed);
    // The answers did draw cards, the follow-up among them: the runs compared are a game.
    EXPECT_NE(open.find("cardDrawCount = {\"cnt\":[{\"drawCnt\":[0,1,2,3]}"), std::string::npos)
        << open;
}

// A deck larger than the screen: a page of cards at a time, the last page full, and the sum
// of all of them.
TEST(OverlayText, ScrollsThroughTheCardsAPageAtATime) {
    std::vector<std::unique_ptr<SceneObject>> cards;
    OverlayReport report;
    report.hasDeck = true;
    report.rule = CardStack::E_drawRule::weighted;
    for (int i = 0; i < 100; ++i) {
        cards.push_back(std::make_unique<SceneObject>("Card" + std::to_string(i)));
        report.chances.push_back({TemplateRef{cards.back().get()}, 0.01});
    }
    constexpr std::size_t kLines = 30;
    const OverlayText top = overlayText(report, 0, kLines);
    EXPECT_EQ(top.lines.size(), kLines);
    EXPECT_EQ(top.firstCard, 0u);
    EXPECT_EQ(top.lines[7], "Next draw: weighted, 100 cards");
    EXPECT_EQ(top.lines[8], "    1.00 %  Card0");
    EXPECT_EQ(top.lines[kLines - 2],
              "  ... " + std::to_string(100 - top.cardsShown) + " more below (PageDown)");
    EXPECT_EQ(top.lines.back(), "  100.00 %  in all");

    const OverlayText middle = overlayText(report, top.cardsShown, kLines);
    EXPECT_EQ(middle.lines.size(), kLines);
    EXPECT_EQ(middle.lines[8], "  ... " + std::to_string(top.cardsShown) + " more above (PageUp)");
    EXPECT_EQ(middle.lines[9], "    1.00 %  Card" + std::to_string(top.cardsShown));

    const OverlayText last = overlayText(report, 1000, kLines);
    EXPECT_EQ(last.lines.size(), kLines);
    EXPECT_EQ(last.firstCard + last.cardsShown, 100u);
    EXPECT_EQ(last.lines[8], "  ... " + std::to_string(last.firstCard) + " more above (PageUp)");
    EXPECT_EQ(last.lines[kLines - 2], "    1.00 %  Card99");
    EXPECT_EQ(last.lines.back(), "  100.00 %  in all");
}

}  // namespace
}  // namespace corvel
