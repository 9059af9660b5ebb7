/*
 * Decodes a terminal's byte stream into keys, holding unfinished input between calls. Each feed
 * appends the new bytes to pending_, scans it from the start and erases what was consumed, so an
 * arrow sequence split over two reads still gives one key. A complete sequence with another final
 * byte is dropped whole.
 */
#include "TerminalKeys.hpp"

#include <cctype>

namespace corvel {

namespace {

constexpr char kEscape = '\x1b';

bool arrowKey(char final, TerminalKey& key) {
    switch (final) {
        case 'A':
            key = TerminalKey::Up;
            return true;
        case 'B':
            key = TerminalKey::Down;
            return true;
        case 'C':
            key = TerminalKey::Right;
            return true;
        case 'D':
            key = TerminalKey::Left;
            return true;
        default:
            return false;
    }
}

}  // namespace

std::vector<TerminalKey> TerminalKeyDecoder::feed(std::string_view bytes) {
    std::vector<TerminalKey> keys;
    pending_.append(bytes);
    std::size_t i = 0;
    while (i < pending_.size()) {
        const char c = pending_[i];
        if (c != kEscape) {
            if (c == ' ') keys.push_back(TerminalKey::Space);
            if (c == 'q' || c == 'Q') keys.push_back(TerminalKey::Quit);
            ++i;
            continue;
        }
        if (i + 1 >= pending_.size()) break;  // the rest of the sequence is still to come
        const char introducer = pending_[i + 1];
        if (introducer != '[' && introducer != 'O') {
            // Only the escape is dropped; the byte after it is read again on its own, so ESC then
            // 'q' gives Quit.
            ++i;  // a lone escape
            continue;
        }
        // Parameters (digits and ';', as in "ESC [ 1 ; 5 D") come before the final byte.
        std::size_t end = i + 2;
        while (end < pending_.size() &&
               (std::isdigit(static_cast<unsigned char>(pending_[end])) || pending_[end] == ';'))
            ++end;
        // Leaves i on the escape, so the erase below keeps the whole sequence for the next feed.
        if (end >= pending_.size()) break;
        TerminalKey key{};
        if (arrowKey(pending_[end], key)) keys.push_back(key);
        i = end + 1;
    }
    pending_.erase(0, i);
    return keys;
}

}  // namespace corvel
