/*
 * Turns the counts of a run into a JSON object of figures, and that object into a plain text
 * report. simulationFigures fills most sections through one helper each, which sort, average and
 * round; simulationSummary sees only the JSON, never the tally. The two are therefore tied by key
 * names and number types: a key renamed or dropped on one side must change on the other. Lists are
 * printed in the order the figures hold them, so any sorting belongs in the helpers.
 */
#include "corvel/authoring/SimulationFigures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

namespace corvel {

using nlohmann::ordered_json;

namespace {

// Figures are rounded, so sums of float changes read as authors wrote them.
double rounded(double x, double unit = 1e-4) {
    // With the default unit 1.23456 becomes 12345.6 units, rounds to 12346 and comes back as about
    // 1.2346; halves round away from zero.
    return std::round(x / unit) * unit;
}

// A whole of 0 gives 0 instead of a division that yields NaN, which JSON has no number for. One of
// three gives 0.3333, which the summary prints as 33.3%.
double share(std::uint64_t part, std::uint64_t whole) {
    return whole == 0 ? 0.0 : rounded(static_cast<double>(part) / static_cast<double>(whole));
}

// Nearest rank: the smallest length at least the fraction of the reigns do not exceed.
std::uint32_t percentile(const std::vector<std::uint32_t>& sorted, double fraction) {
    // The rank counts from 1: for 25 lengths and a fraction of 0.1 it is ceil(2.5) = 3, the
    // element at index 2. The list must be sorted and hold at least one length.
    const auto rank =
        static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return sorted[std::max<std::size_t>(rank, 1) - 1];
}

// At most this many bars, each covering whole answers.
constexpr std::uint32_t kHistogramBars = 20;

ordered_json reignLengths(std::vector<std::uint32_t> lengths) {
    // With no lengths the object holds only the count 0. The summary looks for "mean" to tell this
    // case, so the figures below must stay absent together.
    ordered_json out = {{"reigns", lengths.size()}};
    if (lengths.empty()) return out;
    std::sort(lengths.begin(), lengths.end());
    double sum = 0;
    for (const std::uint32_t n : lengths) sum += n;
    const std::size_t n = lengths.size();
    // An even count takes the mean of the two middle lengths; dividing by 2.0 keeps the half, so 3
    // and 4 give 3.5.
    const double median = n % 2 ? lengths[n / 2] : (lengths[n / 2 - 1] + lengths[n / 2]) / 2.0;
    out["mean"] = rounded(sum / static_cast<double>(n));
    out["median"] = median;
    out["p10"] = percentile(lengths, 0.1);
    out["p90"] = percentile(lengths, 0.9);
    out["min"] = lengths.front();
    out["max"] = lengths.back();
    const std::uint32_t span = lengths.back() - lengths.front() + 1;
    // Rounding the width up keeps the bars within the limit, and a span of at least 1 keeps the
    // width above 0, without which the loop would not advance. Lengths from 5 to 50 span 46, so
    // the width is 65 / 20 = 3 and 16 bars result, the last being 50 to 52.
    const std::uint32_t width = (span + kHistogramBars - 1) / kHistogramBars;
    ordered_json bars = ordered_json::array();
    auto it = lengths.begin();
    for (std::uint32_t from = lengths.front(); from <= lengths.back(); from += width) {
        const std::uint32_t to = from + width - 1;
        // The search starts where the previous bar ended, so on the sorted lengths the distance to
        // its result is this bar's count. Bars without reigns are kept with a count of 0.
        const auto end = std::upper_bound(it, lengths.end(), to);
        bars.push_back({{"from", from}, {"to", to}, {"reigns", end - it}});
        it = end;
    }
    out["histogram"] = std::move(bars);
    return out;
}

ordered_json endings(const SimulationTally& tally, std::uint64_t reigns) {
    std::vector<LimitEnding> sorted = tally.limitEndings;
    // Most frequent first; ties go by value, then the minimum before the maximum, so equal counts
    // come out in a fixed order.
    std::stable_sort(sorted.begin(), sorted.end(), [](const LimitEnding& a, const LimitEnding& b) {
        if (a.reigns != b.reigns) return a.reigns > b.reigns;
        if (a.value != b.value) return a.value < b.value;
        return a.atMax < b.atMax;
    });
    ordered_json out = ordered_json::array();
    for (const LimitEnding& e : sorted) {
        // The share is of the reigns passed in, not of the limit endings, so the shares add up to
        // less than 1 when reigns ended otherwise.
        out.push_back({{"value", e.value},
                       {"name", e.name},
                       {"limit", e.atMax ? "max" : "min"},
                       {"at", e.limit},
                       {"reigns", e.reigns},
                       {"share", share(e.reigns, reigns)}});
    }
    return out;
}

ordered_json cards(const SimulationTally& tally) {
    std::vector<std::pair<std::string, std::uint64_t>> sorted(tally.draws.begin(),
                                                              tally.draws.end());
    // Only the draws are compared; cards drawn equally often keep the order the tally gave them.
    // The shares below are of all answers, as the player counts one draw with each answer.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    ordered_json out = ordered_json::array();
    for (const auto& [card, n] : sorted)
        out.push_back({{"card", card}, {"draws", n}, {"share", share(n, tally.answers)}});
    return out;
}

// What content has that the run never reached, in name order.
ordered_json missing(const std::set<std::string>& all, const std::set<std::string>& reached) {
    ordered_json out = ordered_json::array();
    for (const std::string& name : all)
        if (!reached.count(name)) out.push_back(name);
    return out;
}

ordered_json neverReached(const SimulationTally& tally) {
    std::set<std::string> drawn;
    for (const auto& [card, n] : tally.draws) drawn.insert(card);
    std::set<std::string> deck = tally.deckCards;
    // Removed from a copy, so a fallback card that was never drawn is not listed as missed; it is
    // named on its own in the figures and in the summary's heading.
    deck.erase(tally.fallbackCard);
    return {{"cards", missing(deck, drawn)},
            {"items", missing(tally.items, tally.heldItems)},
            {"questsStarted", missing(tally.quests, tally.startedQuests)},
            {"questsFinished", missing(tally.quests, tally.finishedQuests)},
            {"historyEvents", missing(tally.historyEvents, tally.recordedEvents)},
            {"achievements", missing(tally.achievementStages, tally.reachedStages)}};
}

ordered_json answerEffects(const SimulationTally& tally) {
    ordered_json out = ordered_json::array();
    for (const auto& [key, answer] : tally.answerTallies) {
        ordered_json effect = ordered_json::object();
        for (std::size_t i = 0; i < tally.values.size(); ++i) {
            // The sums follow the positions of tally.values but may be shorter, as they were sized
            // by the values known at the last answer counted; a value found later counts as
            // unchanged.
            const double sum = i < answer.effectSums.size() ? answer.effectSums[i] : 0.0;
            // + 0.0 writes a mean of -0 as 0.
            effect[tally.values[i]] = rounded(sum / static_cast<double>(answer.times)) + 0.0;
        }
        out.push_back({{"card", key.first},
                       {"answer", key.second},
                       {"times", answer.times},
                       {"meanEffect", std::move(effect)}});
    }
    return out;
}

// A chain is marked as always ending only if every entry ended the reign: 3 of 3 is true, 2 of 3
// is false, and so is 0 of 0 because of the check on entered. A single entry that ended is enough,
// which is why the summary prints the number of entries beside it.
ordered_json chains(const SimulationTally& tally) {
    ordered_json out = ordered_json::array();
    for (const auto& [head, chain] : tally.chains) {
        out.push_back({{"first", head},
                       {"entered", chain.entered},
                       {"endedReign", chain.endedReign},
                       {"alwaysEnds", chain.entered > 0 && chain.endedReign == chain.entered}});
    }
    return out;
}

std::string fixed(double x, int decimals) {
    char buffer[64];
    // The size passed bounds the write, so a very long number is cut at 63 characters.
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
    return buffer;
}

std::string percent(double fraction) {
    return fixed(fraction * 100, 1) + "%";
}

std::string names(const ordered_json& list) {
    if (list.empty()) return "none";
    std::string out;
    for (const auto& name : list) out += (out.empty() ? "" : ", ") + name.get<std::string>();
    return out;
}

std::string padded(std::string text, std::size_t width) {
    // The width counts bytes, and text that already fills it is returned whole, never cut.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

// One line per bar: its answers, a row of # scaled to the largest bar, its reigns.
std::string histogramText(const ordered_json& bars) {
    constexpr double kWidth = 40;
    std::uint64_t largest = 0;
    for (const auto& bar : bars) largest = std::max(largest, bar["reigns"].get<std::uint64_t>());
    std::string out;
    for (const auto& bar : bars) {
        const auto reigns = bar["reigns"].get<std::uint64_t>();
        const auto from = bar["from"].get<std::uint32_t>(), to = bar["to"].get<std::uint32_t>();
        const std::string range =
            from == to ? std::to_string(from) : std::to_string(from) + "-" + std::to_string(to);
        // Rounding up gives each bar with reigns at least one mark: 1 against a largest of 200 is
        // 0.2 cells, drawn as 1. The largest bar gets 40, two less than its column, which leaves a
        // gap before the count.
        const auto cells = static_cast<std::size_t>(
            largest ? std::ceil(kWidth * static_cast<double>(reigns) / static_cast<double>(largest))
                    : 0);
        out += "  " + padded(range, 10) + padded(std::string(cells, '#'), 42) +
               std::to_string(reigns) + "\n";
    }
    return out;
}

}  // namespace

std::string limitText(double limit) {
    char buffer[64];
    // Writes up to six significant digits without trailing zeros, so 100 stays "100" and 0.5 stays
    // "0.5".
    std::snprintf(buffer, sizeof buffer, "%g", limit);
    return buffer;
}

ordered_json simulationFigures(const SimulationTally& tally, const SimulationOptions& options,
                               const std::string& gameName) {
    // The reigns asked for, including stalled ones, which have no length; the count inside
    // "reignLength" can therefore be smaller.
    const std::uint64_t reigns = options.games;
    // Keys are written in the order given here. Any policy but cautious is named random, so a
    // further policy needs its own name in this list.
    ordered_json figures = {
        {"game", gameName},
        {"games", reigns},
        {"seed", options.seed},
        {"policy", options.policy == SimulationPolicy::cautious ? "cautious" : "random"},
        {"maxAnswers", options.maxAnswers},
        {"answers", tally.answers},
        {"endings", endings(tally, reigns)},
        {"otherEndings",
         {{"gameOverWithoutLimit", tally.otherEndings},
          {"unfinished", tally.unfinished},
          {"stalled", tally.stalled}}},
        {"reignLength", reignLengths(tally.reignLengths)},
        {"cards", cards(tally)},
        {"fallbackCard", tally.fallbackCard},
        {"neverReached", neverReached(tally)},
        {"answerEffects", answerEffects(tally)},
        {"followUpChains", chains(tally)},
    };
    return figures;
}

// Expects an object built by simulationFigures: keys are read from a const object, where
// operator[] requires them to exist, and get throws if a value has an unsuitable type.
std::string simulationSummary(const ordered_json& f) {
    std::string out = "simulate: " + std::to_string(f["games"].get<std::uint64_t>()) +
                      " reigns of " + f["game"].get<std::string>() + ", policy " +
                      f["policy"].get<std::string>() + ", seed " +
                      std::to_string(f["seed"].get<std::uint64_t>()) + ": " +
                      std::to_string(f["answers"].get<std::uint64_t>()) + " answers\n";
    out += "Endings:\n";
    const auto games = f["games"].get<std::uint64_t>();
    for (const auto& e : f["endings"]) {
        const std::string what =
            e["name"].get<std::string>() + " (" + e["value"].get<std::string>() + ") at " +
            e["limit"].get<std::string>() + " " + limitText(e["at"].get<double>());
        out += "  " + padded(what, 40) + std::to_string(e["reigns"].get<std::uint64_t>()) + "  " +
               percent(e["share"].get<double>()) + "\n";
    }
    const auto& other = f["otherEndings"];
    // Prints nothing for a count of 0. The share is worked out here because the figures hold only
    // counts for these endings, and it is guarded against a run of 0 games.
    const auto line = [&](const std::string& what, const char* key) {
        const auto n = other[key].get<std::uint64_t>();
        if (n == 0) return;
        out += "  " + padded(what, 40) + std::to_string(n) + "  " +
               percent(games ? static_cast<double>(n) / static_cast<double>(games) : 0) + "\n";
    };
    line("game over without a limit", "gameOverWithoutLimit");
    line("cut after " + std::to_string(f["maxAnswers"].get<std::uint32_t>()) + " answers",
         "unfinished");
    line("stalled: no card to answer", "stalled");

    const auto& length = f["reignLength"];
    // Without any reign length, both this line and the histogram are left out.
    if (length.contains("mean")) {
        out += "Reign length in answers: mean " + fixed(length["mean"].get<double>(), 2) +
               ", median " + fixed(length["median"].get<double>(), 1) + ", 10th percentile " +
               std::to_string(length["p10"].get<std::uint32_t>()) + ", 90th percentile " +
               std::to_string(length["p90"].get<std::uint32_t>()) + " (shortest " +
               std::to_string(length["min"].get<std::uint32_t>()) + ", longest " +
               std::to_string(length["max"].get<std::uint32_t>()) + ")\n";
        out += histogramText(length["histogram"]);
    }
    out += "Cards drawn:\n";
    for (const auto& c : f["cards"])
        out += "  " + padded(c["card"].get<std::string>(), 40) +
               std::to_string(c["draws"].get<std::uint64_t>()) + "  " +
               percent(c["share"].get<double>()) + "\n";
    const auto& never = f["neverReached"];
    out += "Never reached (the fallback card " +
           (f["fallbackCard"].get<std::string>().empty() ? std::string("none")
                                                         : f["fallbackCard"].get<std::string>()) +
           " apart):\n";
    out += "  cards: " + names(never["cards"]) + "\n";
    out += "  items: " + names(never["items"]) + "\n";
    out += "  quests never started: " + names(never["questsStarted"]) + "\n";
    out += "  quests never finished: " + names(never["questsFinished"]) + "\n";
    out += "  history events: " + names(never["historyEvents"]) + "\n";
    out += "  achievement stages: " + names(never["achievements"]) + "\n";
    out += "Mean effect of each answer:\n";
    for (const auto& a : f["answerEffects"]) {
        std::string effects;
        for (const auto& [value, mean] : a["meanEffect"].items()) {
            const double x = mean.get<double>();
            // Unchanged values are skipped, and an answer that changes none gets "no change"
            // below. The test is on the mean rounded to four places, not on the two printed: 0.004
            // still appears, as +0.00. The plus sign is added by hand because the format writes
            // only a minus.
            if (x == 0) continue;
            effects +=
                (effects.empty() ? "" : ", ") + value + " " + (x > 0 ? "+" : "") + fixed(x, 2);
        }
        out += "  " +
               padded(a["card"].get<std::string>() + " " + a["answer"].get<std::string>(), 40) +
               (effects.empty() ? "no change" : effects) + "\n";
    }
    // Gathered before the heading is written, since the heading's line ends in "none" when no
    // chain qualifies. Chains that ended only some reigns appear in the figures alone.
    std::string always;
    for (const auto& c : f["followUpChains"])
        if (c["alwaysEnds"].get<bool>())
            always += "  " + c["first"].get<std::string>() + " (entered " +
                      std::to_string(c["entered"].get<std::uint64_t>()) + " times)\n";
    out += "Follow-up chains that always end the reign:" +
           (always.empty() ? std::string(" none\n") : "\n" + always);
    return out;
}

}  // namespace corvel
