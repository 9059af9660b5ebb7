/*
 * Builds player-facing sentences from the story modules' singletons and from a reached limit. A
 * module without an instance adds no line. Items and quests say "none" when there is nothing to
 * list, whereas history and log leave their line out. Authored names, titles and log entries go
 * through `shown` for translation and replacement.
 */
#include "corvel/presentation/ReignSummary.hpp"

#include <algorithm>
#include <cstdint>
#include <functional>

#include "corvel/platform/NumberText.hpp"
#include "corvel/story/GameLogger.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/text/TextReplacement.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {

namespace {

std::string shown(const std::string& authored) {
    return TextReplacement::TranslateAndReplace(authored);
}

}  // namespace

std::vector<std::string> storyLines() {
    std::vector<std::string> out;
    const auto line = [&out](const std::string& label, const std::string& text) {
        out.push_back(label + text);
    };
    if (const Inventory* inventory = Inventory::instance) {
        std::string items;
        for (const Inventory::C_ItemAmount& held : inventory->inventory.items) {
            const InventoryItem* item = held.item.get();
            // Items that no longer resolve, are hidden or have run out are left out; if that
            // removes all of them the line reads "none".
            if (!item || !item->visible || held.amount <= 0) continue;
            // The count appears only above one: amounts 1 and 3 read like "Sword, Coin x3".
            items += (items.empty() ? "" : ", ") + shown(item->itemName) +
                     (held.amount > 1 ? " x" + std::to_string(held.amount) : "");
        }
        line("Items: ", items.empty() ? "none" : items);
    }
    if (const Quests* quests = Quests::instance) {
        // In book order, as a relaunch restores them, so a resumed game reads the same.
        std::vector<const Quests::C_QuestState*> states = quests->activeQuestStates();
        // The pointers themselves are compared, so this relies on the states' addresses following
        // the book. std::less gives pointers a total order, which a plain < does not promise for
        // unrelated objects.
        std::sort(states.begin(), states.end(), std::less<>());
        std::string active;
        for (const Quests::C_QuestState* state : states)
            if (const QuestDefinition* quest = state->quest.get())
                active += (active.empty() ? "" : "; ") + shown(quest->questTitle);
        line("Quests: ", active.empty() ? "none" : active);
    }
    if (const Timeline* timeline = Timeline::instance) {
        const std::vector<Timeline::C_TimelineData>& events = timeline->history.events;
        // Only the newest entry is considered: if its event does not resolve, there is no line
        // rather than an older event. A stored year of 12 with offset 1000 and start year 1 shows
        // as 12 + 1000 + 1 - 1 = 1012.
        if (const HistoryEvent* last = events.empty() ? nullptr : events.back().historyEvent.get())
            line("History: ",
                 shown(last->title) + " (year " +
                     // Stored years may be anything; wide enough for any sum of them.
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

std::string limitReachedText(const C_LimitReached& cause) {
    // Stays in use when no manager exists or no value has the cause's identifier. The loop does
    // not stop at a match, so the last of several would set the pattern.
    std::string pattern = "0.##";
    if (const valueManager* manager = valueManager::instance)
        for (const Ref<ValueScript>& ref : manager->values)
            if (const ValueScript* value = ref.get();
                value && value->identifier == cause.identifier)
                pattern = value->UserInterface.formatter;
    const std::string limit = formatNumber(cause.limit, pattern);
    return cause.valueName + (cause.atMax ? " rose to its upper limit, " + limit + "."
                                          : " fell to its lower limit, " + limit + ".");
}

}  // namespace corvel
