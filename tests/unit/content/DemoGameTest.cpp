// The demo game played through its swipe detector's arrow keys: a relaunch in the middle of a
// reign and a game over, checked through the deck's stored entries; a reign that runs to its
// term limit.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <numeric>
#include <set>
#include <string>

#include "DemoSessionTest.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/CardStyle.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/services/SecondChance.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {
namespace {

constexpr int kFramesForAnswer = 200;

struct DeckState {
    std::string cardOnShow;
    std::string position;  // lastCardIndex
    std::string storedPosition, drawCounts, blockCounts, followUps;

    bool operator==(const DeckState&) const = default;
};

void PrintTo(const DeckState& s, std::ostream* os) {
    *os << s.cardOnShow << " " << s.position << "\n Cind " << s.storedPosition << "\n drawCnt "
        << s.drawCounts << "\n blockCnt " << s.blockCounts << "\n followUpStack " << s.followUps;
}

bool queued(const std::string& followUps) {
    return followUps.find("cardDelay") != std::string::npos;
}

int totalDraws(const std::string& drawCounts) {
    int total = 0;
    const Json table = Json::parse(drawCounts);
    for (const Json& group : table["cnt"])
        for (const Json& n : group["drawCnt"]) total += n.get<int>();
    return total;
}

class DemoGame : public testsupport::DemoSessionTest {
protected:
    CardStack& deck() const { return *CardStack::instance; }

    DeckState state() const {
        PrefsStore& store = session->world().store();
        const SceneObject* card = deck().spawnedCard.get();
        return {card ? card->name : "-",
                toJsonText(deck().lastCardIndex),
                store.GetString(CardStack::cardIndexKey),
                store.GetString(CardStack::drawCntKey),
                store.GetString(CardStack::blockCntKey),
                store.GetString(CardStack::followUpStackKey)};
    }

    // The key once to choose, again to answer, then frames until the next card is on show.
    void answer(const char* key) {
        // A reference, not an address: the next reign's first card may reuse the address of
        // the card that ended the last one.
        const Ref<SceneObject> before = deck().spawnedCard;
        session->world().input().pressKey(key);
        session->frames(15);
        session->world().input().pressKey(key);
        for (int i = 0; i < kFramesForAnswer; ++i) {
            session->frames(1);
            // These reigns end where they end: a second chance offered is declined.
            if (SecondChance* chance = SecondChance::instance; chance && chance->offered)
                chance->declineSecondChance();
            const CardStack* now = CardStack::instance;
            if (now && now->spawnedCard && now->spawnedCard.get() != before.get() &&
                !now->isFlyingOut())
                return;
        }
        FAIL() << "no next card after " << key;
    }

    ValueScript& value(const char* name) const {
        const SceneObject* object = session->world().find(std::string("Values/") + name);
        return *object->GetComponent<ValueScript>();
    }
};

TEST_F(DemoGame, ARelaunchMidReignResumesTheCardQueueAndCountsWithoutADraw) {
    // Answer until a follow-up waits in the queue.
    for (int i = 0; i < 200 && !queued(state().followUps); ++i)
        answer(i % 3 ? "LeftArrow" : "RightArrow");
    const DeckState before = state();
    ASSERT_TRUE(queued(before.followUps)) << before.followUps;
    ASSERT_EQ(GameStateManager::instance->gamestate, GameStateManager::gameActive);

    session->restart();
    session->frames(3);
    EXPECT_EQ(state(), before);
    EXPECT_EQ(GameStateManager::instance->gamestate, GameStateManager::gameActive);

    // The game plays on: the next answer draws exactly one card (unless it ends the reign).
    answer("RightArrow");
    if (GameStateManager::instance->swipeCounter == 1) {
        EXPECT_EQ(totalDraws(state().drawCounts), totalDraws(before.drawCounts) + 1);
    }
}

TEST_F(DemoGame, AGameOverStartsTheNextReignWithAFreshDeck) {
    int gameOvers = 0;
    Ref<GameStateManager> watched;
    for (int i = 0; i < 200 && gameOvers == 0; ++i) {
        if (watched.get() != GameStateManager::instance) {
            watched = GameStateManager::instance;
            watched->OnGameOver.AddListener([&] { ++gameOvers; });
        }
        answer("LeftArrow");
    }
    ASSERT_EQ(gameOvers, 1);
    const DeckState fresh = state();
    // Only the first card of the new reign is drawn and nothing is queued.
    EXPECT_EQ(totalDraws(fresh.drawCounts), 1) << fresh.drawCounts;
    EXPECT_EQ(fresh.storedPosition, fresh.position);
    EXPECT_TRUE(deck().lastCardIndex.validIndex);
    EXPECT_FALSE(queued(fresh.followUps)) << fresh.followUps;
    EXPECT_EQ(GameStateManager::instance->swipeCounter, 0);
}

TEST_F(DemoGame, AReignRunsItsYearsToTheTermLimitWithTheElectionInTheFifthYear) {
    // The city stays content, so only the years can end the reign.
    const auto keepCityContent = [&] {
        for (const char* name : {"Money", "People", "Party", "Police"}) value(name).setValue(50);
    };
    keepCityContent();
    EXPECT_EQ(value("Year").value, 1);
    int gameOvers = 0;
    GameStateManager::instance->OnGameOver.AddListener([&] { ++gameOvers; });
    std::vector<std::string> cards;
    std::vector<float> years;
    while (gameOvers == 0 && cards.size() < 100) {
        cards.push_back(state().cardOnShow);
        years.push_back(value("Year").value);
        // The history's calendar year is the year on the bar: year 1 is the start year.
        if (const Timeline* timeline = Timeline::instance; timeline && cards.size() > 1) {
            EXPECT_EQ(timeline->history.events.front().year + timeline->startYear - 1, 2026);
        }
        answer(cards.size() % 2 ? "LeftArrow" : "RightArrow");
        keepCityContent();
    }
    ASSERT_EQ(gameOvers, 1);
    // Five answers a year from year 1; the answer that would start year 9 ends the reign.
    EXPECT_EQ(cards.size(), 38u);
    EXPECT_NEAR(years.back(), 8.4, 1e-4);
    EXPECT_EQ(cards.front(), "Inauguration");
    const auto election = std::find(cards.begin(), cards.end(), "ElectionDay");
    ASSERT_NE(election, cards.end());
    EXPECT_EQ(std::count(cards.begin(), cards.end(), "ElectionDay"), 1);
    EXPECT_NEAR(years[static_cast<std::size_t>(election - cards.begin())], 5, 0.5);
    // A block count of 6 counts down from the card's own draw: five other cards come between.
    for (std::size_t i = 0; i < cards.size(); ++i) {
        for (std::size_t j = i + 1; j < cards.size() && j < i + 6; ++j) {
            if (cards[i] != "QuietDay") {
                EXPECT_NE(cards[i], cards[j]) << i << " " << j;
            }
        }
    }
}

TEST_F(DemoGame, TheMayorsApprovalIsTheMeanOfPeopleAndPartyAfterEveryAnswer) {
    const auto expectApproval = [&] {
        const float mean = (value("People").value + value("Party").value) / 2;
        EXPECT_EQ(value("Approval").value, mean);
        session->frames(60);  // the shown number glides to the amount
        const Text& shown = *session->world().find("Mayor/Approval")->GetComponent<Text>();
        EXPECT_EQ(shown.text, "Approval " + formatNumber(mean, "0") + "%");
    };
    expectApproval();
    for (const char* key : {"LeftArrow", "RightArrow", "RightArrow", "LeftArrow"}) {
        answer(key);
        expectApproval();
    }
}

TEST_F(DemoGame, CrisesComeOnCardsOfTheCrisisStyleAndTheRestOnCityHallCards) {
    std::set<std::string> styles;
    for (int i = 0; i < 30; ++i) {
        const SceneObject& card = *deck().spawnedCard.get();
        const CardStyle& style = *card.GetComponent<CardStyle>();
        const bool crisis = card.name == "BusStrike" || card.name == "DonationScandal" ||
                            card.name == "GiantPothole" || card.name == "LoanDue";
        EXPECT_EQ(style.GetStyleName(), crisis ? "Crisis" : "CityHall") << card.name;
        // The style's tint is on the card and its icon in the corner.
        EXPECT_EQ(card.GetComponent<Image>()->color, style.style->cardColor) << card.name;
        EXPECT_EQ(card.find("Icon")->GetComponent<Image>()->sprite.get(), style.style->icon.get());
        styles.insert(style.GetStyleName());
        answer(i % 2 ? "LeftArrow" : "RightArrow");
    }
    EXPECT_EQ(styles.size(), 2u);
}

}  // namespace
}  // namespace corvel
