/*
 * Turns the figures of a balance run into the text of one HTML page. Each section helper reads its
 * own part of the JSON and returns a finished fragment, and simulationReport joins the fragments
 * in reading order, so no state is shared between them. The bar sections collect rows first and
 * leave scaling and escaping to horizontalBars; the other sections escape their text as they write
 * it. Keys are read from const JSON with operator[], which has no fallback for a missing key, so
 * the figures must carry every key named here, except where a section tests for it first.
 */
#include "corvel/authoring/SimulationReport.hpp"

#include "corvel/authoring/SimulationFigures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <vector>

// Sections: text helpers; plots; the page.

namespace corvel {

using nlohmann::ordered_json;

namespace {

// ---- text helpers ----

std::string escaped(const std::string& text) {
    // Works byte by byte on the input and never on its own output, so an inserted & is not escaped
    // again: a<b & c becomes a&lt;b &amp; c. Bytes of multi-byte UTF-8 characters match none of
    // the cases and pass through whole. The apostrophe stays as it is, so an attribute holding
    // such text must use double quotes.
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// Fixed-point text rounded to the given decimals: 12.36 with 1 gives 12.4. snprintf bounds the
// result to the buffer, so an enormous number is cut short instead of overrunning it.
std::string number(double x, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, x);
    return buffer;
}

// For whole, non-negative counts. A JSON value that is not a number makes get throw.
std::string count(const ordered_json& n) {
    return std::to_string(n.get<std::uint64_t>());
}

// ---- plots ----

struct Bar {
    // Label and note hold plain text; horizontalBars escapes both, so a caller that escaped them
    // too would show the entities on the page.
    std::string label;
    double amount = 0;
    std::string note;  // written after the bar
};

// Horizontal layout in pixels: labels end just left of 260, the longest bar fills the next 420,
// and horizontalBars adds 120 more so that the note behind a full bar has room. The drawing is
// thus 800 wide.
constexpr int kLabelWidth = 260;
constexpr int kBarArea = 420;
constexpr int kRowHeight = 22;

// One horizontal bar per row, scaled to the largest amount.
std::string horizontalBars(const std::vector<Bar>& bars) {
    // Starting from 0 keeps largest at 0 for an empty list or for all-zero amounts, which the
    // width computation below relies on to avoid dividing by zero.
    double largest = 0;
    for (const Bar& bar : bars) largest = std::max(largest, bar.amount);
    // The 4 extra pixels are a margin of 2 above the first row and 2 below the last, matching the
    // start of y.
    const int height = kRowHeight * static_cast<int>(bars.size()) + 4;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(kLabelWidth + kBarArea + 120) + "\" height=\"" +
                      std::to_string(height) + "\" role=\"img\">\n";
    int y = 2;
    for (const Bar& bar : bars) {
        // Amounts of 30 and 120 give widths of 105 and 420. The note follows its own bar's end,
        // not a fixed column.
        const double width = largest > 0 ? bar.amount / largest * kBarArea : 0;
        // Within a row of 22, the bar of height 16 starts 3 down and so leaves 3 below; both texts
        // share the baseline at 15, which keeps them level with the bar.
        svg += "<text x=\"" + std::to_string(kLabelWidth - 6) + "\" y=\"" + std::to_string(y + 15) +
               "\" text-anchor=\"end\">" + escaped(bar.label) + "</text><rect x=\"" +
               std::to_string(kLabelWidth) + "\" y=\"" + std::to_string(y + 3) + "\" width=\"" +
               number(width, 1) + "\" height=\"16\" fill=\"#4a7ab5\"/><text x=\"" +
               number(kLabelWidth + width + 6, 1) + "\" y=\"" + std::to_string(y + 15) + "\">" +
               escaped(bar.note) + "</text>\n";
        y += kRowHeight;
    }
    return svg + "</svg>\n";
}

// The reign-length histogram: one column per bin, answers along the bottom.
std::string histogram(const ordered_json& bins) {
    // The plot grows to the right with the number of bins, at 28 pixels each: ten bins give a
    // width of 40 + 280 + 10 = 330. The margin on the left holds the one axis label, the largest
    // count.
    constexpr int plotHeight = 200, columnWidth = 28, margin = 40;
    std::uint64_t largest = 0;
    for (const auto& bin : bins) largest = std::max(largest, bin["reigns"].get<std::uint64_t>());
    const int width = margin + columnWidth * static_cast<int>(bins.size()) + 10;
    // The 50 pixels under the base line hold the bin labels, at 14 below it, and the caption, at
    // 40 below it.
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) +
                      "\" height=\"" + std::to_string(plotHeight + 50) +
                      "\" role=\"img\">\n<line x1=\"" + std::to_string(margin) + "\" y1=\"" +
                      std::to_string(plotHeight) + "\" x2=\"" + std::to_string(width) + "\" y2=\"" +
                      std::to_string(plotHeight) + "\" stroke=\"#333\"/>\n" + "<text x=\"" +
                      std::to_string(margin - 4) + "\" y=\"12\" text-anchor=\"end\">" +
                      std::to_string(largest) + "</text>\n";
    int x = margin;
    for (const auto& bin : bins) {
        const auto reigns = bin["reigns"].get<std::uint64_t>();
        // The tallest column reaches 190 of the 200 pixels, leaving a little air at the top. With
        // a largest count of 10, a bin of 5 reigns is 95 high. When every bin is zero the guard
        // gives flat columns instead of a division by zero.
        const double h =
            largest ? static_cast<double>(reigns) / static_cast<double>(largest) * (plotHeight - 10)
                    : 0;
        // A bin covering a single length reads as one number, such as 3, and a wider one as a
        // range, such as 3–5. The range shows only in the hover title; the axis has room for just
        // the first length.
        const std::string range = bin["from"] == bin["to"]
                                      ? count(bin["from"])
                                      : count(bin["from"]) + "–" + count(bin["to"]);
        // SVG counts y downwards, so a column standing on the base line starts at plotHeight - h:
        // one 95 high starts at 105.
        svg += "<rect x=\"" + std::to_string(x + 2) + "\" y=\"" + number(plotHeight - h, 1) +
               "\" width=\"" + std::to_string(columnWidth - 4) + "\" height=\"" + number(h, 1) +
               "\" fill=\"#4a7ab5\"><title>" + range + " answers: " + std::to_string(reigns) +
               " reigns</title></rect>\n<text x=\"" + std::to_string(x + columnWidth / 2) +
               "\" y=\"" + std::to_string(plotHeight + 14) +
               "\" text-anchor=\"middle\" font-size=\"10\">" + count(bin["from"]) + "</text>\n";
        x += columnWidth;
    }
    svg += "<text x=\"" + std::to_string(margin) + "\" y=\"" + std::to_string(plotHeight + 40) +
           "\">answers per reign (first answer of each bar)</text>\n";
    return svg + "</svg>\n";
}

// ---- the page ----

std::string listOrNone(const ordered_json& names) {
    // Says "none" outright, so that an empty list reads as a good result and not as a section that
    // failed to fill.
    if (names.empty()) return "<p>none</p>\n";
    std::string out = "<ul>";
    for (const auto& name : names) out += "<li>" + escaped(name.get<std::string>()) + "</li>";
    return out + "</ul>\n";
}

std::string endingsSection(const ordered_json& f) {
    std::vector<Bar> bars;
    // Total for the shares of the other endings below, which the figures give as bare counts; the
    // limit endings already bring their own share.
    const auto games = f["games"].get<std::uint64_t>();
    // The share is a fraction, so 0.25 shows as 25.0%. Rows keep the order of the figures.
    for (const auto& e : f["endings"])
        bars.push_back(
            {e["name"].get<std::string>() + " at " + e["limit"].get<std::string>() + " " +
                 limitText(e["at"].get<double>()),
             e["reigns"].get<double>(),
             count(e["reigns"]) + " (" + number(e["share"].get<double>() * 100, 1) + "%)"});
    const auto& other = f["otherEndings"];
    // Pairs each key of otherEndings with its label; the order here is the order of the rows. A
    // kind missing from this table would not appear in the report.
    const std::pair<const char*, const char*> kinds[] = {
        {"gameOverWithoutLimit", "game over without a limit"},
        {"unfinished", "cut at the answer limit"},
        {"stalled", "stalled"}};
    for (const auto& [key, label] : kinds) {
        const auto n = other[key].get<std::uint64_t>();
        // Kinds that never happened get no row, so an ordinary run shows only its limit endings.
        if (n == 0) continue;
        // With 3 of 200 games the note reads 3 (1.5%). The test on games keeps the division
        // defined for a run without any.
        bars.push_back(
            {label, static_cast<double>(n),
             std::to_string(n) + " (" +
                 number(games ? 100.0 * static_cast<double>(n) / static_cast<double>(games) : 0,
                        1) +
                 "%)"});
    }
    return "<h2>Endings</h2>\n" + horizontalBars(bars);
}

std::string lengthSection(const ordered_json& length) {
    std::string out = "<h2>Reign length</h2>\n";
    // The mean stands for the whole group of statistics: without it neither the other numbers nor
    // the histogram is read, so the figures may leave them out when there are no lengths.
    if (!length.contains("mean")) return out + "<p>No reign ended.</p>\n";
    out += "<p>In answers: mean " + number(length["mean"].get<double>(), 2) + ", median " +
           number(length["median"].get<double>(), 1) + ", 10th percentile " + count(length["p10"]) +
           ", 90th percentile " + count(length["p90"]) + ", shortest " + count(length["min"]) +
           ", longest " + count(length["max"]) + ".</p>\n";
    return out + histogram(length["histogram"]);
}

std::string cardsSection(const ordered_json& cards) {
    std::vector<Bar> bars;
    // Bars are scaled to the most drawn card, while the percentage in the note is the share from
    // the figures, so the longest bar need not mean 100%.
    for (const auto& c : cards)
        bars.push_back(
            {c["card"].get<std::string>(), c["draws"].get<double>(),
             count(c["draws"]) + " (" + number(c["share"].get<double>() * 100, 1) + "%)"});
    return "<h2>Cards drawn</h2>\n" + horizontalBars(bars);
}

std::string neverSection(const ordered_json& never) {
    // Keys in neverReached with their headings, in page order. Each part gets its heading even
    // when its list is empty, and listOrNone then fills in the text.
    const std::pair<const char*, const char*> parts[] = {
        {"cards", "Cards"},
        {"items", "Items"},
        {"questsStarted", "Quests never started"},
        {"questsFinished", "Quests never finished"},
        {"historyEvents", "History events"},
        {"achievements", "Achievement stages"}};
    std::string out = "<h2>Never reached</h2>\n";
    for (const auto& [key, title] : parts)
        out += "<h3>" + std::string(title) + "</h3>\n" + listOrNone(never[key]);
    return out;
}

// Rises in green, falls in red; the stronger, the deeper.
std::string effectCell(double mean, double largest) {
    // An answer that leaves a value alone gets a blank cell, so the real effects stand out. The
    // test is for exactly zero; a tiny mean still gets a sign and a colour.
    if (mean == 0) return "<td></td>";
    // Strength runs from 0 to 1 and lowers the two channels that are not the main colour from 255
    // to 115 at most. A mean of -1.5 with a largest of 3 has strength 0.5 and fade 185, giving
    // rgb(255,185,185) and the text -1.50. Only the plus sign is added by hand, since number
    // writes the minus itself.
    const double strength = largest > 0 ? std::min(1.0, std::abs(mean) / largest) : 0;
    const int fade = static_cast<int>(255 - strength * 140);
    const std::string colour =
        mean > 0 ? "rgb(" + std::to_string(fade) + ",255," + std::to_string(fade) + ")"
                 : "rgb(255," + std::to_string(fade) + "," + std::to_string(fade) + ")";
    return "<td style=\"background:" + colour + "\">" + (mean > 0 ? "+" : "") + number(mean, 2) +
           "</td>";
}

std::string effectsSection(const ordered_json& effects) {
    std::string out = "<h2>Mean effect of each answer</h2>\n";
    // Must come before the header is built, because front() on an empty array is undefined.
    if (effects.empty()) return out + "<p>No answer was given.</p>\n";
    // One maximum for the whole table, taken over absolute means, so that equal colours mean equal
    // strength across cards and values alike.
    double largest = 0;
    for (const auto& a : effects)
        for (const auto& [value, mean] : a["meanEffect"].items())
            largest = std::max(largest, std::abs(mean.get<double>()));
    out += "<table><tr><th>card</th><th>answer</th><th>times</th>";
    // The first answer alone supplies the column headings, and the rows below write their cells in
    // their own order. The table lines up only if each answer lists the same values in the same
    // order, including those with a mean of zero.
    for (const auto& [value, mean] : effects.front()["meanEffect"].items())
        out += "<th>" + escaped(value) + "</th>";
    out += "</tr>\n";
    for (const auto& a : effects) {
        out += "<tr><td>" + escaped(a["card"].get<std::string>()) + "</td><td>" +
               escaped(a["answer"].get<std::string>()) + "</td><td>" + count(a["times"]) + "</td>";
        for (const auto& [value, mean] : a["meanEffect"].items())
            out += effectCell(mean.get<double>(), largest);
        out += "</tr>\n";
    }
    return out + "</table>\n";
}

std::string chainsSection(const ordered_json& chains) {
    std::string out = "<h2>Follow-up chains</h2>\n";
    if (chains.empty()) return out + "<p>No follow-up card was drawn.</p>\n";
    out += "<table><tr><th>first card</th><th>entered</th><th>ended the reign</th><th></th></tr>\n";
    // The verdict in the last column comes from the figures as a flag and is not worked out here
    // from the two counts.
    for (const auto& c : chains)
        out += "<tr><td>" + escaped(c["first"].get<std::string>()) + "</td><td>" +
               count(c["entered"]) + "</td><td>" + count(c["endedReign"]) + "</td><td>" +
               (c["alwaysEnds"].get<bool>() ? "<strong>always ends the reign</strong>" : "") +
               "</td></tr>\n";
    return out + "</table>\n";
}

}  // namespace

std::string simulationReport(const ordered_json& f) {
    const std::string title = "Balance of " + f["game"].get<std::string>();
    // The charset declaration matters: names are copied as raw bytes and the histogram titles hold
    // a UTF-8 dash. The styles align cells to the right for numbers and set the first two columns
    // and the headings to the left for names.
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>" +
                       escaped(title) +
                       "</title>\n<style>body{font-family:sans-serif;margin:2em;max-width:70em}"
                       "svg text{font-size:13px}table{border-collapse:collapse}"
                       "td,th{border:1px solid #ccc;padding:2px 8px;text-align:right}"
                       "td:first-child,td:nth-child(2),th{text-align:left}</style></head><body>\n";
    page += "<h1>" + escaped(title) + "</h1>\n<p>" + count(f["games"]) + " reigns, policy " +
            escaped(f["policy"].get<std::string>()) + ", seed " + count(f["seed"]) + ", " +
            count(f["answers"]) + " answers; reigns cut after " + count(f["maxAnswers"]) +
            " answers.</p>\n";
    // Each section returns closed markup, so sections can be moved or added here without touching
    // their neighbours.
    page += endingsSection(f);
    page += lengthSection(f["reignLength"]);
    page += cardsSection(f["cards"]);
    page += neverSection(f["neverReached"]);
    page += effectsSection(f["answerEffects"]);
    page += chainsSection(f["followUpChains"]);
    return page + "</body></html>\n";
}

}  // namespace corvel
