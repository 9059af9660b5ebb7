#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "TerminalKeys.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/Object.hpp"

namespace corvel {

// A game played with the keyboard in a terminal: keys go to the swipe detector as the arrow
// keys of a desktop would, and the screen is drawn as text from the card on show, the values
// and their previews, the reign and the latest log lines.
class TerminalGame {
public:
    TerminalGame(const GameFolder& game, SessionOptions options);

    // Quit is not a game key; the caller ends the game.
    void press(TerminalKey key);
    // Runs frames for that much game time at the session's frame time.
    void run(float seconds);
    // Runs until the card on show takes answers again (at least `minimum` seconds, at most a
    // few more), so a scripted player sees the outcome of each key.
    void settle(float minimum);
    void frame(float dt);
    std::string screen() const;
    // Ends the game (GameSession::quit); the game cannot go on afterwards.
    std::string quit();

private:
    void watchGameOver();
    std::string valueLines() const;
    std::string cardLines() const;
    std::string storyLines() const;

    const GameFolder& game_;
    std::deque<std::string> log_;
    std::unique_ptr<GameSession> session_;
    Ref<GameStateManager> watched_;
    int reign_ = 1;
    // The answer that ended the last reign, counted since the launch; 0 while none has ended.
    int endedWithAnswer_ = 0;
};

}  // namespace corvel
