#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace corvel {

// A story record as its stored text reads, handed from a component that goes (a scene reload at
// game over) to the next one on the same thread, which takes it instead of parsing the text
// again. Only the text decides: the state is taken when the store holds exactly the text it was
// kept with, so any other change of the entry (a script's set, a deletion, a wipe, another
// world's writes) finds no match and the text is parsed as before. The state must be what the
// text reads as, whoever reads it: no references into a world.
template <class State>
class RecordHandOver {
public:
    void keep(std::string text, State state) {
        text_ = std::move(text);
        state_ = std::move(state);
    }
    // The state kept with this text, or none; nothing stays kept either way.
    std::optional<State> take(std::string_view text) {
        std::optional<State> taken;
        if (state_ && text == text_) taken = std::move(state_);
        state_.reset();
        text_.clear();
        return taken;
    }

private:
    std::string text_;
    std::optional<State> state_;
};

}  // namespace corvel
