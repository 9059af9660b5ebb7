#include "corvel/authoring/DeepChecks.hpp"

namespace corvel {

namespace {

using Severity = Finding::Severity;

std::string inQuotes(const std::string& name) {
    return "'" + name + "'";
}

void checkItems(const ContentFacts& facts, std::vector<Finding>& out) {
    for (const auto& [item, use] : facts.items) {
        const std::string name = inQuotes(item->name);
        if (!use.readAt.empty() && !facts.itemsGiven.count(item))
            out.push_back(
                findingAt(Severity::warning, "item-never-given", use.readAt,
                          "content reads the item " + name + ", but none gives it",
                          "give it in an answer (an extra with \"targetType\": \"item\"), "
                          "or remove what reads it"));
        // The inventory shows a visible item: the player reads it there.
        if (!use.writtenAt.empty() && use.readAt.empty() && !item->visible)
            out.push_back(findingAt(
                Severity::warning, "item-never-read",
                ContentPlace::inAsset("InventoryItem", item->name, "visible"),
                "content changes the item " + name +
                    ", but it is hidden from the inventory and no condition or placeholder reads "
                    "it",
                "make it visible, read it in a condition, or remove the changes (the first is at " +
                    use.writtenAt + ")"));
    }
}

void checkDictionary(const ContentFacts& facts, std::vector<Finding>& out) {
    for (const auto& [key, use] : facts.dictionary) {
        if (!use.readAt.empty() && use.writtenAt.empty())
            out.push_back(findingAt(
                Severity::warning, "dictionary-never-written", use.readAt,
                "content reads the dictionary entry " + inQuotes(key) + ", but none sets it",
                "set it in an answer (an extra with \"targetType\": "
                "\"dictionary\"), or correct the key"));
        if (!use.writtenAt.empty() && use.readAt.empty())
            out.push_back(findingAt(
                Severity::warning, "dictionary-never-read", use.writtenAt,
                "content sets the dictionary entry " + inQuotes(key) + ", but nothing reads it",
                "read it in a condition or a {dict=" + key +
                    "} placeholder, or remove the change"));
    }
}

void checkHistoryAndQuests(const ContentFacts& facts, std::vector<Finding>& out) {
    for (const HistoryEvent* event : facts.allHistory)
        if (!facts.historyRecorded.count(event))
            out.push_back(findingAt(
                Severity::warning, "history-never-recorded",
                ContentPlace::inAsset("HistoryEvent", event->name),
                "no content records the history event " + inQuotes(event->name),
                "record it in an answer (an extra with \"targetType\": \"timeline\"), or remove "
                "the file"));
    for (const QuestDefinition* quest : facts.allQuests)
        if (quest->fullfilmentConditions.conditions.empty() &&
            !facts.questsFulfilledByChanges.count(quest))
            out.push_back(findingAt(
                Severity::warning, "quest-never-fulfilled",
                ContentPlace::inAsset("QuestDefinition", quest->name, "fullfilmentConditions"),
                "the quest " + inQuotes(quest->name) +
                    " has no fulfilment conditions and no content fulfils it, so it can never be "
                    "finished",
                "give it fulfilment conditions, or fulfil it in an answer (an extra with "
                "\"targetType\": \"quest\")"));
}

}  // namespace

void checkStoryState(const ContentFacts& facts, std::vector<Finding>& out) {
    checkItems(facts, out);
    checkDictionary(facts, out);
    checkHistoryAndQuests(facts, out);
}

}  // namespace corvel
