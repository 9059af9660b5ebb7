#include <charconv>
#include <cstring>

#include "corvel/cards/CardStack.hpp"

// The stored text of the deck's count tables, changed in place from save to save.

namespace corvel {

namespace {

// The text around the counts, as toJsonText writes drawCnts and blockCount: both name their
// list "cnt" and their inner lists "drawCnt".
constexpr const char* kTableOpen = "{\"cnt\":[";
constexpr const char* kRowOpen = "{\"drawCnt\":[";
constexpr const char* kRowClose = "]}";
constexpr const char* kTableClose = "]}";

struct Digits {
    char text[16];
    std::size_t length;
};

Digits digitsOf(std::int32_t count) {
    Digits d{};
    d.length =
        static_cast<std::size_t>(std::to_chars(d.text, d.text + sizeof d.text, count).ptr - d.text);
    return d;
}

}  // namespace

void CardStack::CountTableText::save(PrefsStore& store, const std::string& key,
                                     const std::vector<cardCount>& table) {
    bool ours = false;
    std::string& text = store.ownedString(key, *this, ours);
    if (!ours || !written_ || !sameShape(table)) {
        rewrite(text, table);
        written_ = true;
        store.handOverOwnedString(key);
        return;
    }
    edits_.clear();
    std::size_t flat = 0;
    for (const cardCount& row : table) {
        const std::vector<std::int32_t>& counts = row.drawCnt;
        // Most rows are as they were: compared whole first.
        if (!counts.empty() && std::memcmp(counts.data(), shown_.data() + flat,
                                           counts.size() * sizeof(std::int32_t)) != 0) {
            for (std::size_t c = 0; c < counts.size(); ++c)
                if (counts[c] != shown_[flat + c]) replace(text, flat + c, counts[c]);
        }
        flat += counts.size();
    }
    // Without edits the backend holds the text as it stands. The edits go as a copy, so that
    // their list keeps its storage from save to save.
    if (!edits_.empty()) store.handOverOwnedString(key, edits_);
}

bool CardStack::CountTableText::sameShape(const std::vector<cardCount>& table) const {
    if (table.size() != rowSizes_.size()) return false;
    for (std::size_t g = 0; g < table.size(); ++g)
        if (table[g].drawCnt.size() != rowSizes_[g]) return false;
    return true;
}

void CardStack::CountTableText::rewrite(std::string& text, const std::vector<cardCount>& table) {
    text.clear();
    shown_.clear();
    digitsAt_.clear();
    rowSizes_.clear();
    text += kTableOpen;
    for (std::size_t g = 0; g < table.size(); ++g) {
        if (g > 0) text += ',';
        text += kRowOpen;
        const std::vector<std::int32_t>& counts = table[g].drawCnt;
        for (std::size_t c = 0; c < counts.size(); ++c) {
            if (c > 0) text += ',';
            digitsAt_.push_back(text.size());
            shown_.push_back(counts[c]);
            const Digits d = digitsOf(counts[c]);
            text.append(d.text, d.length);
        }
        text += kRowClose;
        rowSizes_.push_back(counts.size());
    }
    text += kTableClose;
}

void CardStack::CountTableText::replace(std::string& text, std::size_t flat, std::int32_t count) {
    const Digits now = digitsOf(count);
    const std::size_t was = digitsOf(shown_[flat]).length;
    text.replace(digitsAt_[flat], was, now.text, now.length);
    edits_.push_back({digitsAt_[flat], was, std::string(now.text, now.length)});
    shown_[flat] = count;
    // The digits of every later count move with the text after them.
    if (now.length > was)
        for (std::size_t i = flat + 1; i < digitsAt_.size(); ++i) digitsAt_[i] += now.length - was;
    else if (now.length < was)
        for (std::size_t i = flat + 1; i < digitsAt_.size(); ++i) digitsAt_[i] -= was - now.length;
}

}  // namespace corvel
