#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "corvel/platform/Component.hpp"

// Shared by the engine layer's tests; a namespace of its own keeps these classes apart from
// other tests' helpers in the same binary.
namespace corvel::enginetest {

using Lines = std::vector<std::string>;

// What happened, in order, as text lines the tests compare with an expected sequence.
class Journal {
public:
    void note(std::string line) { lines_.push_back(std::move(line)); }
    // Everything noted since the last take.
    Lines take() { return std::exchange(lines_, {}); }

private:
    Lines lines_;
};

// Notes every lifecycle call as "<label>.<call>". The actions run inside the call, so a test
// can act on the world from within a frame the way a game component would.
class Recorder : public Component {
public:
    using Action = std::function<void(Recorder&)>;

    Recorder(Journal& journal, std::string label) : label(std::move(label)), journal_(&journal) {}

    std::string label;
    Action onAwake, onStart, onUpdate, onLateUpdate, onDestroyed;

    void awake() override { note("awake", onAwake); }
    void start() override { note("start", onStart); }
    void update() override { note("update", onUpdate); }
    void lateUpdate() override { note("lateUpdate", onLateUpdate); }
    void onEnable() override { note("enable", {}); }
    void onDisable() override { note("disable", {}); }
    void onDestroy() override { note("destroy", onDestroyed); }

private:
    void note(const char* call, const Action& action) {
        journal_->note(label + "." + call);
        // A copy, so an action may replace or clear itself.
        if (Action run = action) run(*this);
    }

    Journal* journal_;
};

}  // namespace corvel::enginetest
