#pragma once

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TerminalKeys.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/services/SecondChance.hpp"

namespace corvel {

// One row of a terminal screen; an alert row is red on a terminal with colour.
struct TerminalRow {
    std::string text;
    bool alert = false;
};

// What the end-of-reign screen shows; taken as the game ends, before the scene reloads.
struct ReignEnd {
    int reign = 0;
    int answers = 0;
    bool sinceLaunch = false;         // the reign began before the launch; its answers are not kept
    std::vector<std::string> causes;  // which value reached which limit
    std::vector<TerminalRow> values;  // as they stood
    bool eitherEndEnds = false;       // every bar ends the reign at both ends
    std::optional<int> score, best, played;
    std::string ruler;               // who reigned, as the scene names them
    std::vector<std::string> best3;  // the best results so far, ranked
    float shownFor = 0;              // seconds
};

// A game played with the keyboard in a terminal: keys go to the swipe detector as the arrow
// keys of a desktop would, and the screen is drawn as text from the card on show, the values
// and their previews, and the story state. A screen fits 80 columns by 24 rows. When a reign
// ends, the game waits on a screen that says what ended it, with the score, the best score
// and the reigns played, until a key is pressed.
class TerminalGame {
public:
    // With `colour`, bars close to an end that ends the reign are drawn in red.
    TerminalGame(const GameFolder& game, SessionOptions options, bool colour = false);

    // Quit is not a game key; the caller ends the game. On the end of a reign any key goes on
    // to the next reign once the screen has been on show for a moment; otherwise keys are
    // played in turn, one frame apart, as the card on show takes them.
    void press(TerminalKey key);
    // Runs frames for that much game time at the session's frame time.
    void run(float seconds);
    // Runs until the card on show takes answers again (at least `minimum` seconds, at most a
    // few more), so a scripted player sees the outcome of each key.
    void settle(float minimum);
    // While the end of a reign is on show, only counts the time it is on show.
    void frame(float dt);
    // False while a screen would show a game that is not ready: before the first card of a
    // reign is on the table, for a second at most.
    bool showable() const;
    // The rows of the screen, without a line break after the last.
    std::string screen() const;
    // The game asked to quit (a quit button): no frame runs any more; the caller ends it.
    bool quitRequested() const { return session_->quitRequested(); }
    // Ends the game (GameSession::quit); the game cannot go on afterwards.
    std::string quit();

private:
    void watchGameOver();
    void noteGameOver(const GameStateManager& manager);
    bool takesKeys() const;
    void playQueuedKey();
    int reign() const;
    std::string header() const;
    std::vector<TerminalRow> playRows() const;
    std::vector<TerminalRow> endRows() const;
    std::string helpRow() const;
    std::string rendered(const std::vector<TerminalRow>& rows) const;

    const GameFolder& game_;
    bool colour_;
    // The terminal shows no ads: a limit ends the reign at once.
    SecondChance::HostWithoutPanels noPanels_;
    std::unique_ptr<GameSession> session_;
    Ref<GameStateManager> watched_;
    std::deque<TerminalKey> keys_;
    bool pressedLastFrame_ = false;
    // Ended since the launch; the reign number when the game keeps no count of its own.
    int endedSinceLaunch_ = 0;
    // The reign on show was stored by an earlier launch.
    bool resumed_ = false;
    float untilShown_;  // seconds of a reign before it is shown, card or not
    std::optional<ReignEnd> ended_;
};

}  // namespace corvel
