#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "corvel/cards/CardStack.hpp"

namespace corvel {

// What the developer overlay shows of the running game: the values with their limits, the card
// on show, the follow-up queue and the chances of the next draw. Read without changing the game.
struct OverlayReport {
    struct ValueRow {
        std::string name;
        float value = 0, min = 0, max = 0;
    };
    struct QueueRow {
        std::string card;  // empty: its position lies outside the deck
        int delay = 0;     // answers still to go
        int waited = 0;
    };

    std::vector<ValueRow> values;
    bool hasDeck = false;
    std::string shownCard;     // empty: no card on show
    std::string followUpCard;  // empty: none pending
    std::vector<QueueRow> queue;
    CardStack::E_drawRule rule = CardStack::E_drawRule::none;
    // Likeliest first; equal chances keep the deck order.
    std::vector<CardStack::DrawChance> chances;
};

// The report of the current world's value manager and deck.
OverlayReport readOverlayReport();

// The file a card template is loaded from.
std::string templateFile(const std::string& templateName);

// The report as text: everything above the cards, then the cards from firstCard on as far as
// they fit, then the sum of all chances.
struct OverlayText {
    std::vector<std::string> lines;
    std::size_t firstCard = 0;  // clamped, so that the last page is full
    std::size_t cardsShown = 0;
};
// At most maxLines lines.
OverlayText overlayText(const OverlayReport& report, std::size_t firstCard, std::size_t maxLines);

}  // namespace corvel
