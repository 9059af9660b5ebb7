#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

class valueManager;

// Lists of conditions compiled into one flat array of steps, for a caller that checks the
// same lists over and over (the deck checks every card before each draw). Each value type a
// step reads is a slot holding the amount of the type's first registered value; `load` fills
// the slots once per pass instead of each condition walking the registry.
//
// allMet gives what EventScript::AreConditinsForResultMet gives for the compiled list: the
// cases in which the value manager decides by the first value of the type (standard, and
// compareValues with a known compare type) are evaluated from the slots; every other case,
// including those that hand the decision on to the next value of the type or log, is asked
// of valueManager::getConditionMet with the compiled condition itself. The steps keep copies
// of the thresholds and a pointer to their condition, so a compiled list must live and stay as
// it was compiled; a caller whose lists change clears and compiles them again. The steps are
// small and their condition pointers lie apart, as only the steps handed on read them: a pass
// over a large deck touches as few cache lines as it can.
class CompiledConditions {
public:
    // The steps of one compiled list.
    struct Range {
        std::uint32_t begin = 0;
        std::uint32_t end = 0;
    };

    // Forgets every list and slot.
    void clear();
    Range add(const std::vector<EventScript::condition>& conditions);
    // The slots from the manager's registry as it is now (none without a manager), and the
    // verdicts of the shared lists from them. Amounts are read here, so call it again after
    // values changed.
    void load(const valueManager* manager);
    // In list order up to the first condition that does not hold, as the uncompiled check.
    // Inline: the deck asks it for every card, and most lists are empty or standard.
    bool allMet(Range range) const {
        if (range.begin == range.end) return true;
        // The uncompiled check fails every non-empty list without a manager.
        if (!loaded_) return false;
        for (std::uint32_t i = range.begin; i < range.end; ++i) {
            const Step& step = steps_[i];
            const bool holds = step.kind == Kind::standard ? inBounds(step) : met(i);
            if (!holds) return false;
        }
        return true;
    }
    // Whether every step of the list is decided from the slots: checking such a list asks
    // nothing of the manager and logs nothing, so all of its steps may be checked, and a list
    // checked once holds for every list equal to it.
    bool decidedBySlots(Range range) const;
    // The id of a list decidedBySlots, checked once at each load for every list that shares
    // it: lists equal step for step (thresholds bit for bit) share one id. Many cards of a deck
    // carry the same conditions, so a pass over the deck reads one verdict a card.
    std::uint32_t share(Range range);
    // Whether the shared list held at the last load.
    bool holds(std::uint32_t shared) const { return verdicts_[shared] != 0; }
    // allMet for a list decidedBySlots, with every step checked and no branch on any outcome:
    // the deck's cards pass and fail their conditions in no order a branch could predict.
    bool allHold(Range range) const {
        if (!loaded_) return range.begin == range.end;
        bool holds = true;
        for (std::uint32_t i = range.begin; i < range.end; ++i) {
            const Step& step = steps_[i];
            holds &= step.kind == Kind::standard ? inBounds(step) : amountsCompared(step);
        }
        return holds;
    }

private:
    enum class Kind : std::uint8_t { standard, compareValues, delegated };
    struct Step {
        Kind kind = Kind::delegated;
        // An E_ConditionCompareType, narrowed so that the step stays small.
        std::uint8_t compareType = 0;
        std::uint16_t left = 0;
        std::uint16_t right = 0;
        float valueMin = 0;
        float valueMax = 0;
    };
    struct Slot {
        valueDefinitions::values type{};
        bool present = false;
        float amount = 0;
    };

    std::uint16_t slotFor(valueDefinitions::values type);
    // The amounts of the slots' types from the registry; the slots start absent.
    void loadSlots(const valueManager& manager);
    // The step for one condition: delegated unless the slots can decide it.
    Step compile(const EventScript::condition& c);
    // The step at `index`, which is not a standard one.
    bool met(std::uint32_t index) const;
    // A standard step: the first value of its type present and within the bounds, both
    // inclusive.
    bool inBounds(const Step& step) const {
        const Slot& left = slots_[step.left];
        // Non-short-circuit: the amount of an absent value is read but decides nothing.
        return left.present & (step.valueMin <= left.amount) & (left.amount <= step.valueMax);
    }
    // A compareValues step: both values present and their amounts compared.
    bool amountsCompared(const Step& step) const;

    std::vector<Step> steps_;
    // The condition of each step, by the step's index.
    std::vector<const EventScript::condition*> sources_;
    std::vector<Slot> slots_;
    bool loaded_ = false;  // a manager was found by the last load
    // The shared lists by id, their verdicts of the last load, and the ids by the lists' steps.
    std::vector<Range> shared_;
    std::vector<std::uint8_t> verdicts_;
    std::unordered_map<std::string, std::uint32_t> sharedIds_;
};

}  // namespace corvel
