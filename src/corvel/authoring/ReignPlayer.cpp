#include "corvel/authoring/ReignPlayer.hpp"

#include <algorithm>
#include <limits>

#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/content/Autoplay.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/Assert.hpp"
#include "corvel/platform/EnumName.hpp"
#include "corvel/progress/AchievementsScript.hpp"
#include "corvel/services/SecondChance.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

// Sections: the reign loop; the choice of an answer; what the answers did.

namespace corvel {

namespace {

// A long frame lets a card fly out in two frames: the frames played are those a decision
// needs, and timed routines (panels, popups) end within a few answers as they would.
constexpr float kDt = 0.5f;
// Frames to wait for an answerable card before the reign counts as stalled: a hundred
// seconds of game time, far more than any card's arrival takes.
constexpr int kMaxFramesPerCard = 200;

constexpr const char* kDirectionNames[] = {"left", "right", "up", "down"};
// The deck's answer for each direction, in the order of Direction.
constexpr EventScript::E_Answer kAnswers[] = {
    EventScript::E_Answer::left, EventScript::E_Answer::right, EventScript::E_Answer::up,
    EventScript::E_Answer::down};

std::string stageName(const AchievementsScript::achievementConfig& config,
                      const AchievementsScript::achievementStage& stage) {
    return memberName(config.typ) + " " + std::to_string(stage.achievementTarget);
}

}  // namespace

ReignPlayer::ReignPlayer(const GameFolder& game, PlayerPlan plan, const SharedInstall& shared)
    : game_(game), plan_(plan), shared_(shared), rng_(plan.policySeed) {}

// ---- the reign loop ----

SimulationTally ReignPlayer::play(std::atomic<std::uint64_t>& reignsDone,
                                  std::atomic<std::uint64_t>& answersDone) {
    // Nobody sees a panel here: a limit ends the reign at once, as a balance run counts it.
    const SecondChance::HostWithoutPanels noPanels;
    SessionOptions options;
    options.store = ":memory:";
    options.seed = plan_.worldSeed;
    options.dt = kDt;
    // Log lines are still built; a balance run shows none of them.
    options.output = [](const std::string&) {};
    options.shared = &shared_;
    GameSession session(game_, options);
    for (std::uint32_t reign = 0; reign < plan_.reigns; ++reign) {
        const bool more = playReign(session, answersDone);
        reignsDone.fetch_add(1, std::memory_order_relaxed);
        if (!more) {
            // The same world would stall again: the reigns left count as stalled, unplayed.
            const std::uint32_t left = plan_.reigns - reign - 1;
            tally_.stalled += left;
            reignsDone.fetch_add(left, std::memory_order_relaxed);
            break;
        }
    }
    return std::move(tally_);
}

bool ReignPlayer::playReign(GameSession& session, std::atomic<std::uint64_t>& answersDone) {
    std::uint32_t answers = 0;
    nextIsFollowUp_ = false;
    chainHead_.clear();
    for (;;) {
        SceneObject* card = waitForCard(session);
        if (gameOver_) break;
        if (!card) {
            // Not a reign length: the reign did not end.
            ++tally_.stalled;
            return false;
        }
        CORVEL_ASSERT(CardStack::instance, "a card is answerable only on a deck");
        CardStack& deck = *CardStack::instance;
        // A copy: the answer may have the card destroyed.
        const std::string name = card->name;
        if (!nextIsFollowUp_) {
            chainHead_.clear();
        } else if (chainHead_.empty()) {
            chainHead_ = name;
            ++tally_.chains[name].entered;
        }
        const Direction direction = choose(deck, *card);
        AnswerTally& answerTally = tally_.answerTallies[{name, kDirectionNames[int(direction)]}];
        readAmounts(before_);
        answer(deck, direction);
        readAmounts(after_);
        ++answerTally.times;
        answerTally.effectSums.resize(tally_.values.size(), 0.0);
        for (std::size_t i = 0; i < after_.size() && i < before_.size(); ++i)
            answerTally.effectSums[i] += static_cast<double>(after_[i]) - before_[i];
        ++tally_.draws[name];
        ++tally_.answers;
        ++answers;
        answersDone.fetch_add(1, std::memory_order_relaxed);
        nextIsFollowUp_ = static_cast<bool>(deck.followUpCard);
        noteStoryState();
        if (gameOver_) break;
        if (answers >= plan_.maxAnswers) {
            ++tally_.unfinished;
            tally_.reignLengths.push_back(answers);
            // Ended as the game ends a reign, so the next one starts as usual.
            if (GameStateManager* state = GameStateManager::instance) state->executeGameover();
            gameOver_ = false;
            causes_.clear();
            return true;
        }
    }
    endReign(answers);
    return true;
}

void ReignPlayer::endReign(std::uint32_t answers) {
    tally_.reignLengths.push_back(answers);
    if (causes_.empty())
        ++tally_.otherEndings;
    else
        // One answer may push two values past their limits: the first one ended the reign.
        tally_.addLimitEnding(causes_.front());
    if (!chainHead_.empty()) ++tally_.chains[chainHead_].endedReign;
    gameOver_ = false;
    causes_.clear();
}

SceneObject* ReignPlayer::waitForCard(GameSession& session) {
    // A card is answered once it has been on the table for a frame, as a player's swipe
    // reaches it, and only while a game runs: before its start the values still hold the
    // last reign's amounts.
    SceneObject* waiting = nullptr;
    for (int frame = 0;; ++frame) {
        follow();
        if (gameOver_) return nullptr;
        SceneObject* card = Autoplay::answerableCard(CardStack::instance);
        const GameStateManager* state = GameStateManager::instance;
        const bool running = !state || state->gamestate == GameStateManager::gameActive;
        if (card && card == waiting && running) return card;
        waiting = card;
        if (frame == kMaxFramesPerCard) return nullptr;
        session.frames(1);
    }
}

void ReignPlayer::follow() {
    GameStateManager* state = GameStateManager::instance;
    if (state && followed_ != state) {
        followed_ = state;
        state->OnGameOver.AddListener([this, state] {
            gameOver_ = true;
            causes_.clear();
            for (const C_LimitReached& cause : state->gameOverCauses)
                causes_.push_back({cause.identifier, cause.valueName, cause.atMax, cause.limit, 1});
        });
        eventsSeen_ = 0;
        noteContent();
    }
    // Values register as they start, in the scene's first frame.
    valueManager* manager = valueManager::instance;
    if (manager && (followedValues_ != manager || registered_ != manager->values.size())) {
        followedValues_ = manager;
        registered_ = manager->values.size();
        values_.clear();
        for (const Ref<ValueScript>& value : manager->values) {
            const ValueScript* script = value.get();
            if (!script) continue;
            const std::size_t at = tally_.valuePosition(std::string(valueName(script->valueType)));
            if (values_.size() <= at) values_.resize(at + 1);
            // The first value of a type is the one conditions and changes reach.
            if (!values_[at]) values_[at] = value;
        }
    }
}

void ReignPlayer::noteContent() {
    if (contentNoted_) return;
    contentNoted_ = true;
    if (const CardStack* deck = CardStack::instance) {
        for (const CardStack::cardCategory& group : deck->allCards)
            for (const TemplateRef& card : group.groupCards)
                if (card) tally_.deckCards.insert(card.root->name);
        if (deck->fallBackCard) tally_.fallbackCard = deck->fallBackCard.root->name;
    }
    if (const Inventory* inventory = Inventory::instance)
        for (const Ref<InventoryItem>& item : inventory->catalog)
            if (item) tally_.items.insert(item->name);
    if (const Quests* quests = Quests::instance)
        for (const Ref<QuestDefinition>& quest : quests->catalog)
            if (quest) tally_.quests.insert(quest->name);
    if (const Timeline* timeline = Timeline::instance)
        for (const Ref<HistoryEvent>& event : timeline->catalog)
            if (event) tally_.historyEvents.insert(event->name);
    if (const AchievementsScript* achievements = AchievementsScript::instance)
        for (const auto& config : achievements->achievements)
            for (const auto& stage : config.achievementStages)
                tally_.achievementStages.insert(stageName(config, stage));
}

// ---- the choice of an answer ----

std::vector<ReignPlayer::Direction> ReignPlayer::allowedDirections(const SceneObject& card) const {
    const EventScript* script = card.GetComponent<EventScript>();
    if (script && script->swipeType == EventScript::E_SwipeType::FourDirection)
        return {Direction::left, Direction::right, Direction::up, Direction::down};
    return {Direction::left, Direction::right};
}

ReignPlayer::Direction ReignPlayer::choose(CardStack& deck, const SceneObject& card) {
    const std::vector<Direction> options = allowedDirections(card);
    if (plan_.policy == SimulationPolicy::cautious) return mostCautious(deck, options);
    return options[rng_() % options.size()];
}

ReignPlayer::Direction ReignPlayer::mostCautious(CardStack& deck,
                                                 const std::vector<Direction>& options) {
    // Compared smallest margin first, then the next: of two answers that leave the nearest
    // limit equally close, the one that keeps the others farther wins.
    std::vector<Direction> best;
    std::vector<float> bestMargins;
    for (const Direction direction : options) {
        deck.previewAnswer(kAnswers[int(direction)]);
        std::vector<float> margins = marginsAfterPreview();
        deck.resetSwipePreview();
        if (best.empty() || margins > bestMargins) {
            best = {direction};
            bestMargins = std::move(margins);
        } else if (margins == bestMargins) {
            best.push_back(direction);
        }
    }
    return best[rng_() % best.size()];
}

std::vector<float> ReignPlayer::marginsAfterPreview() const {
    // Only the limits whose hooks do something can end a reign; a game without any is judged
    // by all limits.
    bool anyHook = false;
    for (const Ref<ValueScript>& ref : values_)
        if (const ValueScript* v = ref.get())
            anyHook = anyHook || !v->events.OnMin.calls.empty() || !v->events.OnMax.calls.empty();
    std::vector<float> margins;
    constexpr float none = std::numeric_limits<float>::infinity();
    for (const Ref<ValueScript>& ref : values_) {
        const ValueScript* v = ref.get();
        if (!v) continue;
        const float range = v->limits.max - v->limits.min;
        if (!(range > 0)) continue;
        float amount = v->value;
        if (v->nextValueChange.valueWasSetForChange) amount += v->nextValueChange.valueChange;
        const bool low = !anyHook || !v->events.OnMin.calls.empty();
        const bool high = !anyHook || !v->events.OnMax.calls.empty();
        const float toMin = low ? (amount - v->limits.min) / range : none;
        const float toMax = high ? (v->limits.max - amount) / range : none;
        if (low || high) margins.push_back(std::min(toMin, toMax));
    }
    std::sort(margins.begin(), margins.end());
    return margins;
}

void ReignPlayer::answer(CardStack& deck, Direction direction) {
    deck.answer(kAnswers[int(direction)]);
}

// ---- what the answers did ----

void ReignPlayer::readAmounts(std::vector<float>& out) const {
    out.assign(values_.size(), 0.0f);
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (const ValueScript* v = values_[i].get()) out[i] = v->value;
}

void ReignPlayer::noteStoryState() {
    if (const Inventory* inventory = Inventory::instance)
        for (const Inventory::C_ItemAmount& held : inventory->inventory.items)
            if (held.amount > 0 && held.loadedFromCatalog) tally_.heldItems.insert(held.itemKey);
    if (const Quests* quests = Quests::instance) {
        for (const Quests::C_QuestState& state : quests->questBook.quests) {
            if (state.activeState == Quests::E_QuestActiveState::none) continue;
            tally_.startedQuests.insert(state.questKey);
            if (state.activeState == Quests::E_QuestActiveState::finished)
                tally_.finishedQuests.insert(state.questKey);
        }
    }
    if (const Timeline* timeline = Timeline::instance) {
        const auto& events = timeline->history.events;
        // A new reign starts its history afresh.
        if (events.size() < eventsSeen_) eventsSeen_ = 0;
        for (; eventsSeen_ < events.size(); ++eventsSeen_)
            if (events[eventsSeen_].historyEvent)
                tally_.recordedEvents.insert(events[eventsSeen_].timelineKey);
    }
    if (const AchievementsScript* achievements = AchievementsScript::instance) {
        for (const auto& config : achievements->achievements) {
            const int reached = AchievementsScript::getAchievementStageReached(config);
            for (int i = 0; i <= reached; ++i)
                tally_.reachedStages.insert(stageName(config, config.achievementStages[i]));
        }
    }
}

}  // namespace corvel
