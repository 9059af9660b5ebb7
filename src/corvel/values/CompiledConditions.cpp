/*
 * Turns lists of conditions into flat steps that read amounts from slots, one slot for each value
 * type, and hands what the slots cannot decide to the value manager. A caller adds its lists,
 * shares those that are decidedBySlots, and then calls load, which fills the slots and works out
 * the verdicts in that order. Checks made afterwards answer slot steps from that snapshot. Ranges
 * and shared ids are plain positions in the arrays here, so clear makes every one handed out
 * before it meaningless.
 */
#include "corvel/values/CompiledConditions.hpp"

#include <limits>

#include "corvel/platform/Assert.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace {

using ConditionType = EventScript::E_ConditionType;
using CompareType = EventScript::E_ConditionCompareType;

// Steps store slot positions in 16 bits, which bounds how many slots can be addressed.
constexpr std::size_t kMaxSlots = std::numeric_limits<std::uint16_t>::max();

// The compare types the value manager decides by; any other hands the decision on.
bool knownCompareType(CompareType type) {
    // The two zeros are only placeholders: what counts is whether an answer comes back, not which
    // one.
    return valueManager::compareAmounts(type, 0, 0).has_value();
}

}  // namespace

void CompiledConditions::clear() {
    steps_.clear();
    sources_.clear();
    slots_.clear();
    loaded_ = false;
    shared_.clear();
    verdicts_.clear();
    sharedIds_.clear();
}

std::uint16_t CompiledConditions::slotFor(valueDefinitions::values type) {
    // Conditions on the same type share one slot, so load copies its amount once however many
    // steps read it.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].type == type) return static_cast<std::uint16_t>(i);
    slots_.push_back({type, false, 0});
    return static_cast<std::uint16_t>(slots_.size() - 1);
}

// The step starts as delegated, so each condition that matches neither branch, and each one past
// the slot limit, goes to the manager.
CompiledConditions::Step CompiledConditions::compile(const EventScript::condition& c) {
    Step step;
    // A new type needs two slots at most; past the limit the manager decides.
    if (slots_.size() + 2 > kMaxSlots) return step;
    if (c.type == ConditionType::standard) {
        step.kind = Kind::standard;
        step.left = slotFor(c.value);
        step.valueMin = c.valueMin;
        step.valueMax = c.valueMax;
    } else if (c.type == ConditionType::compareValues && knownCompareType(c.compareType)) {
        step.kind = Kind::compareValues;
        step.compareType = static_cast<std::uint8_t>(c.compareType);
        step.left = slotFor(c.value);
        step.right = slotFor(c.rValue);
    }
    return step;
}

CompiledConditions::Range CompiledConditions::add(
    const std::vector<EventScript::condition>& conditions) {
    // The range is half open: with 3 steps present, a list of 2 conditions gives 3 to 5. An empty
    // list gives begin equal to end, which counts as met.
    Range range{static_cast<std::uint32_t>(steps_.size()), 0};
    for (const EventScript::condition& c : conditions) {
        // Steps and sources grow together, because met finds a step's condition at the same index.
        steps_.push_back(compile(c));
        sources_.push_back(&c);
    }
    range.end = static_cast<std::uint32_t>(steps_.size());
    return range;
}

void CompiledConditions::load(const valueManager* manager) {
    // Only presence is reset. An old amount may remain in a slot, but an absent slot fails its
    // step whatever it holds.
    for (Slot& slot : slots_) slot.present = false;
    loaded_ = manager != nullptr;
    if (manager) loadSlots(*manager);
    // Must follow loadSlots, as allHold reads the slots. It also runs without a manager, so
    // verdicts of an earlier load do not linger.
    for (std::size_t k = 0; k < shared_.size(); ++k) verdicts_[k] = allHold(shared_[k]);
}

void CompiledConditions::loadSlots(const valueManager& manager) {
    // The first registered value of a type decides, as in the manager's own walk.
    for (const auto& ref : manager.values) {
        const ValueScript* vs = ref.get();
        if (!vs) continue;
        for (Slot& slot : slots_) {
            // The presence test keeps the first match: two values of one type with amounts 5 and 9
            // leave 5 in the slot.
            if (slot.type != vs->valueType || slot.present) continue;
            slot.present = true;
            slot.amount = vs->value;
        }
    }
}

bool CompiledConditions::decidedBySlots(Range range) const {
    for (std::uint32_t i = range.begin; i < range.end; ++i)
        if (steps_[i].kind == Kind::delegated) return false;
    return true;
}

std::uint32_t CompiledConditions::share(Range range) {
    CORVEL_ASSERT(decidedBySlots(range), "only lists the slots decide are shared");
    // The steps' fields one after the other (the padding of a step is left out).
    std::string key;
    // Every step adds the same fields with the same widths, so keys are equal only for equal
    // steps. Thresholds of 0 and -0 give different keys, which costs one more verdict but changes
    // no outcome.
    const auto append = [&key](const auto& field) {
        key.append(reinterpret_cast<const char*>(&field), sizeof field);
    };
    for (std::uint32_t i = range.begin; i < range.end; ++i) {
        const Step& step = steps_[i];
        append(step.kind);
        append(step.compareType);
        append(step.left);
        append(step.right);
        append(step.valueMin);
        append(step.valueMax);
    }
    // The id offered is the position the range would take in shared_. If the key is already known,
    // emplace leaves the map alone and the earlier id is returned.
    const auto [at, added] =
        sharedIds_.emplace(std::move(key), static_cast<std::uint32_t>(shared_.size()));
    if (added) {
        shared_.push_back(range);
        // The verdict reads as not held until the next load evaluates the list.
        verdicts_.push_back(0);
    }
    return at->second;
}

bool CompiledConditions::met(std::uint32_t index) const {
    const Step& step = steps_[index];
    if (step.kind == Kind::compareValues) return amountsCompared(step);
    const valueManager* manager = valueManager::instance;
    // A delegated step asks the manager at the moment of the check, whereas slot steps answer from
    // the amounts of the last load.
    return manager && manager->getConditionMet(*sources_[index], false);
}

bool CompiledConditions::amountsCompared(const Step& step) const {
    const Slot& left = slots_[step.left];
    const Slot& right = slots_[step.right];
    // A missing value on either side fails the step for every compare type, even one that tests
    // for inequality.
    if (!left.present || !right.present) return false;
    // Only known compare types are compiled.
    const auto type = static_cast<EventScript::E_ConditionCompareType>(step.compareType);
    return valueManager::compareAmounts(type, left.amount, right.amount).value_or(false);
}

}  // namespace corvel
