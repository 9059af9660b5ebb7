/*
 * Reports story state that is used from one side only: items read but never given, dictionary
 * entries set but never read, history events and quests that content never completes. All of it is
 * judged from the collected StoryUses, without running anything, and each check appends warnings
 * to the same list, which fixes their order. A place such as readAt does double duty: empty means
 * no such use was found, and otherwise it is where the finding points.
 */
#include "corvel/authoring/DeepChecks.hpp"

namespace corvel {

namespace {

using Severity = Finding::Severity;

std::string inQuotes(const std::string& name) {
    return "'" + name + "'";
}

void checkItems(const StoryUses& story, std::vector<Finding>& out) {
    for (const auto& [key, use] : story.items) {
        // Assets listed in hookAssets are exempt from both item checks, as they are from the
        // history and quest checks below.
        if (story.hookAssets.count(key)) continue;
        const std::string name = inQuotes(key);
        // Being changed somewhere is not enough to pass: the item has to be in itemsGiven. This
        // test needs a reader and the next one needs none, so an item gets at most one of the two
        // warnings.
        if (!use.readAt.empty() && !story.itemsGiven.count(key))
            out.push_back(
                findingAt(Severity::warning, "item-never-given", use.readAt,
                          "content reads the item " + name + ", but none gives it",
                          "give it in an answer (an extra with \"targetType\": \"item\"), "
                          "or remove what reads it"));
        // The inventory shows a visible item: the player reads it there.
        if (!use.writtenAt.empty() && use.readAt.empty() && story.hiddenItems.count(key))
            out.push_back(findingAt(
                Severity::warning, "item-never-read",
                ContentPlace::inAsset("InventoryItem", key, "visible"),
                "content changes the item " + name +
                    ", but it is hidden from the inventory and no condition or placeholder reads "
                    "it",
                "make it visible, read it in a condition, or remove the changes (the first is at " +
                    use.writtenAt + ")"));
    }
}

void checkDictionary(const StoryUses& story, std::vector<Finding>& out) {
    // An entry read and written anywhere passes, whatever the order of the two. There is no
    // exemption for hooks here, unlike for items.
    for (const auto& [key, use] : story.dictionary) {
        if (!use.readAt.empty() && use.writtenAt.empty())
            out.push_back(findingAt(
                Severity::warning, "dictionary-never-written", use.readAt,
                "content reads the dictionary entry " + inQuotes(key) + ", but none sets it",
                "set it in an answer (an extra with \"targetType\": "
                "\"dictionary\"), or correct the key"));
        // The key is put into the advice as a ready placeholder: for the key met_king it suggests
        // {dict=met_king}.
        if (!use.writtenAt.empty() && use.readAt.empty())
            out.push_back(findingAt(
                Severity::warning, "dictionary-never-read", use.writtenAt,
                "content sets the dictionary entry " + inQuotes(key) + ", but nothing reads it",
                "read it in a condition or a {dict=" + key +
                    "} placeholder, or remove the change"));
    }
}

void checkHistoryAndQuests(const StoryUses& story, std::vector<Finding>& out) {
    // The finding points to the event's own asset, since there is no place of use to name.
    for (const std::string& event : story.history)
        if (!story.historyRecorded.count(event) && !story.hookAssets.count(event))
            out.push_back(findingAt(
                Severity::warning, "history-never-recorded",
                ContentPlace::inAsset("HistoryEvent", event),
                "no content records the history event " + inQuotes(event),
                "record it in an answer (an extra with \"targetType\": \"timeline\"), or remove "
                "the file"));
    // Only quests in openQuests are looked at, and one is reported when it is neither in
    // questsFulfilled nor a hook asset.
    for (const std::string& quest : story.openQuests)
        if (!story.questsFulfilled.count(quest) && !story.hookAssets.count(quest))
            out.push_back(findingAt(
                Severity::warning, "quest-never-fulfilled",
                ContentPlace::inAsset("QuestDefinition", quest, "fullfilmentConditions"),
                "the quest " + inQuotes(quest) +
                    " has no fulfilment conditions and no content fulfils it, so it can never be "
                    "finished",
                "give it fulfilment conditions, or fulfil it in an answer (an extra with "
                "\"targetType\": \"quest\")"));
}

}  // namespace

// Only appends to out, so findings that are already there stay.
void checkStoryState(const StoryUses& story, std::vector<Finding>& out) {
    checkItems(story, out);
    checkDictionary(story, out);
    checkHistoryAndQuests(story, out);
}

}  // namespace corvel
