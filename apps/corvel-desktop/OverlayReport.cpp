/*
 * Takes a snapshot of the running game and turns it into the lines of the developer overlay.
 * readOverlayReport copies what it needs from the global value manager and the deck into a plain
 * OverlayReport, and overlayText formats that report without touching the game. A scene may lack
 * either global: the report then has no values, or has hasDeck unset, and the text says so. The
 * long part is the card list, which overlayText pages so that the result stays within maxLines.
 */
#include "OverlayReport.hpp"

#include <algorithm>
#include <cstdio>

#include "corvel/platform/NumberText.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace {

std::string nameOf(TemplateRef card) {
    return card ? card.root->name : std::string();
}

std::string percent(double chance) {
    char text[32];
    std::snprintf(text, sizeof text, "%6.2f %%", chance * 100);
    return text;
}

// There is no default label, so a compiler can warn when a rule is added without a text; none
// leaves the switch for the last return.
std::string ruleText(CardStack::E_drawRule rule) {
    switch (rule) {
        case CardStack::E_drawRule::followUp:
            return "the pending follow-up";
        case CardStack::E_drawRule::highPriority:
            return "high priority, uniform";
        case CardStack::E_drawRule::weighted:
            return "weighted";
        case CardStack::E_drawRule::fallback:
            return "the fallback card";
        case CardStack::E_drawRule::none:
            break;
    }
    return "no card at all";
}

std::string cardWithFile(const std::string& name) {
    return name.empty() ? "none" : name + "  (" + templateFile(name) + ")";
}

}  // namespace

std::string templateFile(const std::string& templateName) {
    return "templates/" + templateName + ".json";
}

OverlayReport readOverlayReport() {
    OverlayReport report;
    if (const valueManager* manager = valueManager::instance)
        for (const auto& ref : manager->values)
            if (const ValueScript* value = ref.get())
                report.values.push_back({std::string(valueName(value->valueType)), value->value,
                                         value->limits.min, value->limits.max});
    // Without a deck the report ends here: the values read so far stay, and the remaining fields
    // keep their defaults.
    const CardStack* deck = CardStack::instance;
    if (!deck) return report;
    report.hasDeck = true;
    // A card is a copy of its template and keeps the template's name.
    if (const SceneObject* shown = deck->spawnedCard.get()) report.shownCard = shown->name;
    report.followUpCard = nameOf(deck->followUpCard);
    for (const auto& element : deck->followUpStack.followUpStack) {
        const auto& at = element.followUpCard;
        // The position is checked before it is used as an index, because the casts would turn a
        // negative index into a huge one. An invalid position leaves the name empty, which
        // overlayText shows as "(outside the deck)".
        const std::string card =
            deck->cardIndexValid(at)
                ? nameOf(deck->allCards[static_cast<std::size_t>(at.groupIndex)]
                             .groupCards[static_cast<std::size_t>(at.cardSubIndex)])
                : std::string();
        report.queue.push_back({card, element.cardDelay, element.waitingTime});
    }
    CardStack::DrawChances next = deck->nextDrawChances();
    report.rule = next.rule;
    report.chances = std::move(next.cards);
    std::stable_sort(report.chances.begin(), report.chances.end(),
                     [](const auto& a, const auto& b) { return a.chance > b.chance; });
    return report;
}

OverlayText overlayText(const OverlayReport& report, std::size_t firstCard, std::size_t maxLines) {
    OverlayText text;
    std::vector<std::string>& lines = text.lines;
    lines.push_back("Developer overlay (F1)");
    lines.push_back("Values");
    if (report.values.empty()) lines.push_back("  none");
    for (const auto& v : report.values)
        lines.push_back("  " + v.name + " = " + floatText(v.value) + "  [" + floatText(v.min) +
                        " .. " + floatText(v.max) + "]");
    // This early return leaves firstCard and cardsShown at 0, as there are no cards to page
    // through.
    if (!report.hasDeck) {
        lines.push_back("No deck in this scene");
        if (lines.size() > maxLines) lines.resize(maxLines);
        return text;
    }
    lines.push_back("Card on show: " + cardWithFile(report.shownCard));
    lines.push_back("Pending follow-up: " +
                    (report.followUpCard.empty() ? std::string("none") : report.followUpCard));
    lines.push_back("Follow-up queue");
    if (report.queue.empty()) lines.push_back("  empty");
    for (const auto& q : report.queue)
        lines.push_back("  " + (q.card.empty() ? std::string("(outside the deck)") : q.card) +
                        ": in " + std::to_string(q.delay) + " answers, waited " +
                        std::to_string(q.waited));
    const std::size_t count = report.chances.size();
    lines.push_back("Next draw: " + ruleText(report.rule) + ", " + std::to_string(count) +
                    (count == 1 ? " card" : " cards"));
    // The sum covers the whole list and not just the visible page, so the last line stays the same
    // while paging.
    double sum = 0;
    for (const auto& c : report.chances) sum += c.chance;
    // Room below the lines above for the cards and their sum; a page that does not show them
    // all gives a line to those out of view above and one to those below.
    const std::size_t room = maxLines > lines.size() + 1 ? maxLines - lines.size() - 1 : 0;
    // The 1 taken off above is the line for the sum. The comparison comes before the subtraction
    // because an unsigned difference would wrap round when maxLines is small.
    std::size_t first = 0, shown = count;
    // With a room of 10 and 30 cards, the first page shows 9 cards and a "below" line. Starting at
    // 9 it shows 8 cards between an "above" and a "below" line. A request for 25 is past the last
    // page, so it moves back to 21 and shows the final 9 cards under an "above" line.
    if (count > room) {
        const std::size_t lastPage = room > 1 ? room - 1 : 0;
        if (firstCard == 0) {
            shown = lastPage;
        } else if (firstCard + lastPage >= count) {
            shown = lastPage;
            first = count - shown;
        } else {
            shown = room > 2 ? room - 2 : 0;
            first = firstCard;
        }
    }
    if (first > 0) lines.push_back("  ... " + std::to_string(first) + " more above (PageUp)");
    for (std::size_t i = first; i < first + shown; ++i)
        lines.push_back("  " + percent(report.chances[i].chance) + "  " +
                        nameOf(report.chances[i].card));
    if (first + shown < count)
        lines.push_back("  ... " + std::to_string(count - first - shown) +
                        " more below (PageDown)");
    lines.push_back("  " + percent(sum) + "  in all");
    // When maxLines is too small even for the fixed lines, the end of the text is dropped, the sum
    // first.
    if (lines.size() > maxLines) lines.resize(maxLines);
    // The page really used goes back to the caller, since it can differ from the firstCard asked
    // for.
    text.firstCard = first;
    text.cardsShown = shown;
    return text;
}

}  // namespace corvel
