#include "StoryLines.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>

#include "OverlayTree.hpp"
#include "corvel/story/GameLogger.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/text/TextReplacement.hpp"

namespace corvel {

namespace {

constexpr Color kBand{0.1f, 0.12f, 0.2f, 0.72f};
constexpr Color kLines{0.95f, 0.95f, 0.97f, 1};

std::string shown(const std::string& authored) {
    return TextReplacement::TranslateAndReplace(authored);
}

std::string storyText() {
    std::string out;
    const auto line = [&out](const std::string& label, const std::string& text) {
        out += (out.empty() ? "" : "\n") + label + text;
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
        // In book order, as a relaunch restores them, so a resumed game reads the same.
        std::vector<const Quests::C_QuestState*> states = quests->activeQuestStates();
        std::sort(states.begin(), states.end(), std::less<>());
        std::string active;
        for (const Quests::C_QuestState* state : states)
            if (const QuestDefinition* quest = state->quest.get())
                active += (active.empty() ? "" : "; ") + shown(quest->questTitle);
        line("Quests: ", active.empty() ? "none" : active);
    }
    if (const Timeline* timeline = Timeline::instance) {
        const std::vector<Timeline::C_TimelineData>& events = timeline->history.events;
        if (const HistoryEvent* last = events.empty() ? nullptr : events.back().historyEvent.get())
            line("History: ",
                 shown(last->title) + " (year " +
                     // Stored years may be anything; wide enough for any sum.
                     std::to_string(std::int64_t{events.back().year} +
                                    timeline->history.startYearOffset + timeline->startYear - 1) +
                     ")");
    }
    if (const GameLogger* logger = GameLogger::instance) {
        const std::vector<std::string>& logs = logger->logs.gameLogs;
        if (!logs.empty()) line("Log: ", shown(logs.back()));
    }
    return out;
}

}  // namespace

StoryLines::StoryLines() : root_("Story") {
    using overlay::child, overlay::placed;
    root_.transform = placed({0, 0}, {1, 0}, {0, 24}, {-48, 320}, {0.5f, 0});
    overlay::image(root_, kBand);
    lines_ = &overlay::text(child(root_, "Lines", placed({0, 0}, {1, 1}, {0, 0}, {-56, -44})), 38,
                            TextAnchor::UpperLeft, kLines);
}

void StoryLines::layout(Vector2 reference, Vector2 screen, std::vector<LayoutBox>& out) {
    // Set only when it changes: the drawn text is rendered again only then.
    std::string text = storyText();
    if (text.empty()) return;
    if (text != lines_->text) lines_->text = std::move(text);
    overlay::layout(root_, reference, screen, out);
}

}  // namespace corvel
