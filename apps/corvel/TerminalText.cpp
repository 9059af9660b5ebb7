/*
 * Measures, cuts and wraps UTF-8 text by counting the bytes that start a code point. Both wrapped
 * and firstRows shorten through clipped, so a cut is marked the same way in each.
 */
#include "TerminalText.hpp"

#include <algorithm>
#include <sstream>

namespace corvel {

namespace {

constexpr std::string_view kCut = "...";

bool continuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::size_t columns(std::string_view text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return !continuationByte(c); }));
}

std::string clipped(std::string_view text, std::size_t width) {
    if (columns(text) <= width) return std::string(text);
    if (width < kCut.size()) return std::string(kCut.substr(0, width));
    const std::size_t kept = width - kCut.size();
    std::size_t end = 0;
    // Each pass takes one code point whole. With width 10, kept is 7 and the dots fill the last
    // three columns.
    for (std::size_t seen = 0; end < text.size() && seen < kept; ++seen) {
        ++end;
        while (end < text.size() && continuationByte(text[end])) ++end;
    }
    return std::string(text.substr(0, end)) + std::string(kCut);
}

std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> out;
    std::istringstream paragraphs(text);
    std::string paragraph;
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word;
        std::string line;
        while (words >> word) {
            if (!line.empty() && columns(line) + 1 + columns(word) > width) {
                out.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + clipped(word, width);
        }
        // Pushed even when empty, so a blank line in the text stays a blank row; an empty text
        // gives no rows.
        out.push_back(line);
    }
    return out;
}

std::vector<std::string> firstRows(std::vector<std::string> lines, std::size_t rows,
                                   std::size_t width) {
    if (lines.size() <= rows) return lines;
    lines.resize(rows);
    // At width 10, "abcdefgh" with the mark added has 12 columns, so it becomes "abcdefg...".
    if (rows > 0) lines.back() = clipped(lines.back() + " " + std::string(kCut), width);
    return lines;
}

}  // namespace corvel
