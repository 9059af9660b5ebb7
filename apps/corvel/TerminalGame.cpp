#include "TerminalGame.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/cards/Swipe.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/story/GameLogger.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/text/TextReplacement.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace {

constexpr std::size_t kWidth = 64;
constexpr std::size_t kLogLines = 4;
constexpr int kBarCells = 20;
// Long enough for any fly-out and the next card's arrival, short of the detector's return
// of a key-set pointer to the centre (3 s), which would drop the preview.
constexpr float kSettleLimit = 2.5f;

const char* keyName(TerminalKey key) {
    switch (key) {
        case TerminalKey::Left:
            return "LeftArrow";
        case TerminalKey::Right:
            return "RightArrow";
        case TerminalKey::Up:
            return "UpArrow";
        case TerminalKey::Down:
            return "DownArrow";
        case TerminalKey::Space:
            return "Space";
        case TerminalKey::Quit:
            break;
    }
    return "";
}

// Words to lines of at most `width` bytes; a longer word gets a line of its own.
std::string wrapped(const std::string& text, std::size_t width, const std::string& indent) {
    std::string out;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word;
        std::string line;
        while (words >> word) {
            if (!line.empty() && line.size() + 1 + word.size() > width) {
                out += indent + line + '\n';
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        out += indent + line + '\n';
    }
    return out;
}

std::string shown(const std::string& authored) {
    return TextReplacement::TranslateAndReplace(authored);
}

std::string bar(float amount, float min, float max) {
    const float span = max - min;
    const float share = span > 0 ? std::clamp((amount - min) / span, 0.0f, 1.0f) : 0.0f;
    const int filled = static_cast<int>(std::lround(share * kBarCells));
    return "[" + std::string(filled, '#') + std::string(kBarCells - filled, '-') + "]";
}

std::string previewText(const ValueScript& value) {
    const c_nextValueChage& next = value.nextValueChange;
    if (!next.valueWasSetForChange) return "";
    if (!next.randomIndependant) return "  ?";
    const std::string amount = formatNumber(next.valueChange, "0.##");
    return "  " + (next.valueChange > 0 ? "+" + amount : amount);
}

SwipeDirections selectedDirection() {
    const CardStack* deck = CardStack::instance;
    const Swipe* swipe = deck ? deck->swipe.get() : nullptr;
    return swipe ? swipe->screenPositions.lastSetDirection : SwipeDirections::none;
}

std::string answer(const std::string& arrow, const EventScript::eventText& text, bool selected) {
    const std::string label = arrow + " " + shown(text.textContent);
    return selected ? ">> " + label + " <<" : "   " + label;
}

// A line while changes do not reach the disk (the store keeps them and retries meanwhile).
std::string storeStatusLine(const PrefsStore& store) {
    const StoreStatus status = store.status();
    return status.saving ? "" : "  progress is not being saved: " + status.reason + '\n';
}

}  // namespace

TerminalGame::TerminalGame(const GameFolder& game, SessionOptions options) : game_(game) {
    options.output = [this](const std::string& line) {
        log_.push_back(line);
        if (log_.size() > kLogLines) log_.pop_front();
    };
    session_ = std::make_unique<GameSession>(game, std::move(options));
    watchGameOver();
}

void TerminalGame::press(TerminalKey key) {
    if (key == TerminalKey::Quit) return;
    session_->world().input().pressKey(keyName(key));
    frame(session_->dt());
}

void TerminalGame::frame(float dt) {
    session_->world().frame(dt);
    watchGameOver();
}

std::string TerminalGame::quit() {
    return session_->quit();
}

void TerminalGame::run(float seconds) {
    for (float t = 0; t < seconds; t += session_->dt()) frame(session_->dt());
}

void TerminalGame::settle(float minimum) {
    run(minimum);
    for (float t = minimum; t < kSettleLimit; t += session_->dt()) {
        const CardStack* deck = CardStack::instance;
        if (deck && deck->spawnedCard && !deck->isFlyingOut()) return;
        frame(session_->dt());
    }
}

// A game over reloads the scene within its frame, so it is seen through the manager's hook;
// each scene brings a new manager to listen to.
void TerminalGame::watchGameOver() {
    GameStateManager* manager = GameStateManager::instance;
    if (!manager || watched_.get() == manager) return;
    watched_ = manager;
    manager->OnGameOver.AddListener([this, manager] {
        // The answer that ended the reign is counted after its results.
        endedWithAnswer_ = manager->swipeCounter + 1;
        ++reign_;
    });
}

std::string TerminalGame::valueLines() const {
    const valueManager* manager = valueManager::instance;
    if (!manager) return "";
    std::size_t nameWidth = 0;
    for (const Ref<ValueScript>& ref : manager->values)
        if (ref) nameWidth = std::max(nameWidth, ref->gameObject().name.size());
    std::string out;
    for (const Ref<ValueScript>& ref : manager->values) {
        const ValueScript* value = ref.get();
        if (!value) continue;
        std::string name = value->gameObject().name;
        name.resize(nameWidth, ' ');
        out += "  " + name + "  " + bar(value->value, value->limits.min, value->limits.max) + "  " +
               formatNumber(value->value, value->UserInterface.formatter) + previewText(*value) +
               '\n';
    }
    return out;
}

std::string TerminalGame::cardLines() const {
    const CardStack* deck = CardStack::instance;
    const SceneObject* card = deck ? deck->spawnedCard.get() : nullptr;
    const EventScript* script = card ? card->GetComponent<EventScript>() : nullptr;
    if (!script) return "  (no card on the table)\n";
    const EventScript::eventTexts& texts = script->textFields;
    const SwipeDirections selected = selectedDirection();
    std::string out = wrapped(shown(texts.titleText.textContent), kWidth - 4, "  ");
    out += '\n' + wrapped(shown(texts.questionText.textContent), kWidth - 4, "  ") + '\n';
    out += answer("<-", texts.answerLeft, selected == SwipeDirections::left) + '\n';
    out += answer("->", texts.answerRight, selected == SwipeDirections::right) + '\n';
    if (script->swipeType == EventScript::E_SwipeType::FourDirection) {
        out += answer("^ ", texts.answerUp, selected == SwipeDirections::up) + '\n';
        out += answer("v ", texts.answerDown, selected == SwipeDirections::down) + '\n';
    }
    return out;
}

// One line for each story module the scene has: held items, active quests, the latest
// history event and the latest line of the game log.
std::string TerminalGame::storyLines() const {
    std::string out;
    const auto line = [&out](const std::string& label, const std::string& text) {
        out += wrapped(label + text, kWidth - 4, "  ");
    };
    if (const Inventory* inventory = Inventory::instance) {
        std::string items;
        for (const Inventory::C_ItemAmount& held : inventory->inventory.items) {
            const InventoryItem* item = held.item.get();
            if (!item || !item->visible || held.amount <= 0) continue;
            items += (items.empty() ? "" : ", ") + shown(item->itemName) +
                     (held.amount > 1 ? " x" + std::to_string(held.amount) : "");
        }
        line("Items: ", items.empty() ? "none" : items);
    }
    if (const Quests* quests = Quests::instance) {
        std::string active;
        for (const Quests::C_QuestState* state : quests->activeQuestStates())
            if (const QuestDefinition* quest = state->quest.get())
                active += (active.empty() ? "" : "; ") + shown(quest->questTitle);
        line("Quests: ", active.empty() ? "none" : active);
    }
    if (const Timeline* timeline = Timeline::instance) {
        const std::vector<Timeline::C_TimelineData>& events = timeline->history.events;
        const HistoryEvent* last = events.empty() ? nullptr : events.back().historyEvent.get();
        if (last)
            line("History: ",
                 shown(last->title) + " (year " +
                     // Stored years may be anything; wide enough for any sum of them.
                     std::to_string(std::int64_t{events.back().year} +
                                    timeline->history.startYearOffset + timeline->startYear - 1) +
                     ")");
    }
    if (const GameLogger* logger = GameLogger::instance) {
        const std::vector<std::string>& lines = logger->logs.gameLogs;
        if (!lines.empty()) line("Log: ", shown(lines.back()));
    }
    return out;
}

std::string TerminalGame::screen() const {
    const std::string rule(kWidth, '-');
    // Reigns and answers since the launch: the game keeps neither across launches.
    std::string out = game_.info().name + "  -  reign " + std::to_string(reign_);
    if (const GameStateManager* manager = GameStateManager::instance)
        out += ", answers " + std::to_string(manager->swipeCounter);
    out += '\n' + rule + '\n' + valueLines() + rule + '\n' + cardLines() + rule + '\n';
    if (const std::string story = storyLines(); !story.empty()) out += story + rule + '\n';
    if (endedWithAnswer_ > 0)
        out += "  The last reign ended with answer " + std::to_string(endedWithAnswer_) + ".\n";
    out += selectedDirection() == SwipeDirections::none
               ? "  Arrow keys choose an answer; q quits.\n"
               : "  The same arrow again answers; another one chooses it; Space cancels.\n";
    out += storeStatusLine(session_->world().store());
    for (const std::string& line : log_) out += "  " + line + '\n';
    return out;
}

}  // namespace corvel
