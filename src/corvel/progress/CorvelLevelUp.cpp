/*
 * Keeps level and xp, and lets a bar catch up with them. AddXp raises the totals, has
 * computeLevelChange spend the xp on as many levels as it covers, then saves and fires its event.
 * The bar routine is not called from there: on a later frame it sees that XpAll has outgrown what
 * it has shown and fills at its own pace. The real level and the shown level therefore differ
 * while the bar runs, and LevelUpDisplay mirrors the shown one through the static instance.
 */
#include "corvel/progress/CorvelLevelUp.hpp"

#include <cmath>
#include <limits>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

thread_local CorvelLevelUp* CorvelLevelUp::instance = nullptr;

namespace {

// The editor's range of the fill speed; content outside it (NaN included) is held at its ends.
float usableFillSpeed(float speed) {
    // Written as a negated comparison because NaN fails every comparison and so ends up at 0.01 as
    // well.
    if (!(speed >= 0.01f)) return 0.01f;
    return speed > 10 ? 10 : speed;
}

void warnLevelUp(const std::string& text) {
    logWarning("Corvel warning (CorvelLevelUp): " + text);
}

}  // namespace

void CorvelLevelUp::awake() {
    load();
    TestXpCostList();
    // XpNextLevel is not stored, so it is looked up for the loaded level. The bar routine is
    // started after that because it takes the loaded totals as already shown.
    stats.XpNextLevel = GetXpForNextLevel(stats.actualLevel);
    uiLevelNumber = stats.actualLevel;
    startRoutine(barRoutine());
    instance = this;
}

void CorvelLevelUp::onDestroy() {
    if (instance == this) instance = nullptr;
}

void CorvelLevelUp::load() {
    stats.actualLevel = SecureKeystash::GetInt(prefsKey + "_actualLevel");
    stats.XpActual = SecureKeystash::GetFloat(prefsKey + "_actualXp");
    stats.XpAll = SecureKeystash::GetFloat(prefsKey + "_allXp");
    if (stats.actualLevel <= 0) {
        stats.actualLevel = 1;
        SecureKeystash::SetInt(prefsKey + "_actualLevel", 1);
    }
}

void CorvelLevelUp::save() {
    SecureKeystash::SetInt(prefsKey + "_actualLevel", stats.actualLevel);
    SecureKeystash::SetFloat(prefsKey + "_actualXp", stats.XpActual);
    SecureKeystash::SetFloat(prefsKey + "_allXp", stats.XpAll);
    if (!levelSave.saveToValue || !valueManager::instance) return;
    if (ValueScript* value = valueManager::instance->getFirstFittingValue(levelSave.value))
        value->setValue(static_cast<float>(stats.actualLevel));
}

void CorvelLevelUp::TestXpCostList() const {
    const std::string where = " (" + gameObject().name + ").";
    const std::vector<C_XpPerLevel>& costs = stats.xpCosts;
    if (costs.empty()) {
        logError("The xp cost list for levelling up contains no elements" + where);
        return;
    }
    if (costs.front().fromLevel != 0) {
        logError(
            "The xp cost list for levelling up doesn't contain a cost definition from level 0 "
            "on. Please supply xp costs from level 0 in the first element" +
            where);
        return;
    }
    // Starting from -1 lets a first row from level 0 pass; fromLevel values 0, 10, 5 are warned
    // about at index 2.
    std::int32_t previousLevel = -1;
    std::int32_t previousCost = -1;
    for (std::size_t i = 0; i < costs.size(); ++i) {
        const C_XpPerLevel& row = costs[i];
        const std::string index = std::to_string(i);
        if (row.fromLevel <= previousLevel)
            logWarning("The xp cost list is not sorted nicely. It decreases/stays from " +
                       int32Text(previousLevel) + " to " + int32Text(row.fromLevel) + " at index " +
                       index + where);
        if (row.xpCost <= 0) logWarning("The xp cost is <= 0. At index " + index + where);
        if (row.xpCost < previousCost)
            logWarning("The xp cost list is configured strange. The xp cost decreases from " +
                       int32Text(previousCost) + " to " + int32Text(row.xpCost) + " at index " +
                       index + where);
        previousLevel = row.fromLevel;
        previousCost = row.xpCost;
    }
}

float CorvelLevelUp::GetXpForNextLevel(std::int32_t actLevel) const {
    const std::vector<C_XpPerLevel>& costs = stats.xpCosts;
    // Reported by the list check; there is no row to read.
    if (costs.empty()) return 0;
    std::size_t used = 0;
    // Stops at the first row above the level: rows from 0, 5 and 10 give index 1 at level 7. Rows
    // behind that one are not looked at, so the order matters; a first row above the level is used
    // all the same.
    for (std::size_t i = 0; i < costs.size() && costs[i].fromLevel <= actLevel; ++i) used = i;
    const float cost = static_cast<float>(costs[used].xpCost);
    if (cost <= 0) logError("XP cost for level up <= 0.");
    return cost;
}

void CorvelLevelUp::AddXp(float xp) {
    if (!std::isfinite(xp)) {
        warnLevelUp("the experience " + floatText(xp) + " is not a number; it is ignored.");
        return;
    }
    if (!(xp > 0)) return;
    // Both sums are checked before either is stored, so a refused gain leaves the stats as they
    // were.
    const float all = stats.XpAll + xp;
    const float actual = stats.XpActual + xp;
    if (!std::isfinite(all) || !std::isfinite(actual)) {
        warnLevelUp("the experience " + floatText(xp) +
                    " would carry the totals beyond the float range; it is ignored.");
        return;
    }
    stats.XpAll = all;
    stats.XpActual = actual;
    // Levels are settled before saving, so the store gets a level and leftover xp that belong
    // together. OnLevelUp therefore fires before the save and OnXpIncrease after it.
    computeLevelChange();
    save();
    events.OnXpIncrease.Invoke();
}

// Pays for levels one at a time: level 1 with 250 xp and costs of 100 ends at level 3 with 50
// left. At maxLevel the loop stops, and XpActual can go on growing past the cost.
void CorvelLevelUp::computeLevelChange() {
    while (stats.XpActual >= stats.XpNextLevel &&
           static_cast<float>(stats.actualLevel) != stats.maxLevel) {
        // A level without a positive cost is never completed (its error was logged when the
        // cost was looked up), and the level stays inside its range.
        if (!(stats.XpNextLevel > 0) ||
            stats.actualLevel == std::numeric_limits<std::int32_t>::max())
            return;
        // A float near 1000000000 moves in steps of 64, so taking a cost of 10 from that much xp
        // changes nothing.
        const float remaining = stats.XpActual - stats.XpNextLevel;
        if (remaining == stats.XpActual) {
            // The cost is below the float resolution of the xp: levelling would never end.
            warnLevelUp("the xp cost " + floatText(stats.XpNextLevel) + " is too small for " +
                        floatText(stats.XpActual) + " xp; levelling stops at level " +
                        int32Text(stats.actualLevel) + ".");
            return;
        }
        ++stats.actualLevel;
        stats.XpActual = remaining;
        // Handlers see the new level and the reduced xp, while XpNextLevel still holds the cost
        // just paid.
        events.OnLevelUp.Invoke();
        stats.XpNextLevel = GetXpForNextLevel(stats.actualLevel);
    }
}

float CorvelLevelUp::barTarget() const {
    if (!(stats.XpNextLevel > 0)) return 0;
    // Can exceed 1 at maxLevel: 250 xp over a cost of 100 gives 2.5.
    const float fraction = stats.XpActual / stats.XpNextLevel;
    return std::isfinite(fraction) ? fraction : 0;
}

void CorvelLevelUp::actualizeUI() {
    if (Slider* bar = uiConfig.xpBar.get()) bar->setValue(fillingPercentage);
    if (Image* fill = uiConfig.imageFill.get()) fill->fillAmount = fillingPercentage;
    uiConfig.actualLevelNumber.setText(int32Text(stats.actualLevel));
    uiConfig.delayedUILevelNumber.setText(int32Text(uiLevelNumber));
}

Routine CorvelLevelUp::barRoutine() {
    uiLevelNumber = stats.actualLevel;
    // Xp present at the start counts as shown, so only later gains are animated.
    float shownXp = stats.XpAll;
    fillingPercentage = barTarget();
    bool filling = false;
    // The step comes from the first frame that has a frame time: the frame of creation has
    // none in the first scene of a launch, nor does any frame under a time scale of 0.
    float step = 0;
    while (true) {
        // Set once and then kept: a speed of 0.5 and a frame of 0.02 seconds add 0.01 on each
        // later frame too.
        if (step == 0 && world().time().deltaTime > 0)
            step = usableFillSpeed(uiConfig.xpBarFillSpeed) * world().time().deltaTime;
        if (stats.XpAll > shownXp) {
            if (!filling) {
                filling = true;
                events.OnUiStartBarFilling.Invoke();
            }
            // While the shown level lags, the bar fills to 1 and restarts from 0 for each level;
            // XpActual matters only once the levels agree.
            if (uiLevelNumber < stats.actualLevel) {
                fillingPercentage += step;
                if (fillingPercentage >= 1) {
                    ++uiLevelNumber;
                    events.OnUiLevelUp.Invoke();
                    fillingPercentage = 1;
                    actualizeUI();
                    // A delay that is not a number would hold the bar for ever.
                    const float delay = uiConfig.levelIncreaseFillDelay;
                    co_await waitSeconds(std::isnan(delay) ? 0 : delay);
                    fillingPercentage = 0;
                    actualizeUI();
                    co_await nextFrame();
                    continue;
                }
            } else {
                const float target = barTarget();
                // While step is still 0 the sum equals the old filling. That is waiting for a
                // frame time, not lost resolution, hence the test for a positive step below.
                const float next = fillingPercentage + step;
                // A step lost in the float resolution of a large target jumps there.
                if (next >= target || (step > 0 && next == fillingPercentage)) {
                    fillingPercentage = target;
                    // Marks the gain as shown, so the next pass fires OnUiStopBarFilling. If more
                    // xp has arrived by then, the filling goes on without a second start event.
                    shownXp = stats.XpAll;
                } else {
                    fillingPercentage = next;
                }
            }
        } else if (filling) {
            filling = false;
            events.OnUiStopBarFilling.Invoke();
        }
        actualizeUI();
        co_await nextFrame();
    }
}

void LevelUpDisplay::update() {
    const CorvelLevelUp* levelUp = CorvelLevelUp::instance;
    if (!levelUp) return;
    if (Slider* bar = xpBar.get()) bar->setValue(levelUp->getXpBarFilling());
    if (Text* text = delayedUILevelNumber.get())
        text->text = int32Text(levelUp->getUiIncreasingLevelNumber());
}

}  // namespace corvel
