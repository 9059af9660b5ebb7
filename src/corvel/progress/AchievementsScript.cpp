/*
 * Counts achievements per kind, keeps the counters in the store and shows the stage each has
 * reached. Either counting call rereads all counters, changes and saves the configs of the given
 * kind, and announces a stage when the new counter equals its target. The stage objects and the
 * progress text are derived from the counters in memory, so they are refreshed after a change. The
 * hook component at the end reaches the script through the static instance, which is set in awake
 * and cleared in onDestroy.
 */
#include "corvel/progress/AchievementsScript.hpp"

#include <limits>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/text/TextReplacement.hpp"

namespace corvel {

thread_local AchievementsScript* AchievementsScript::instance = nullptr;

namespace {

// The kind marry gives "achievement_marry", so renaming an enumerator would leave its saved
// counter behind under the old key.
std::string storeKey(AchievementsScript::achievementTyp typ) {
    return "achievement_" + memberName(typ);
}

// Tests for equality, not for reaching: a counter raised from 3 to 7 passes a target of 5 without
// matching it, so that stage is shown but not announced.
bool isStageTarget(const AchievementsScript::achievementConfig& ac, std::int32_t count) {
    for (const AchievementsScript::achievementStage& stage : ac.achievementStages)
        if (stage.achievementTarget == count) return true;
    return false;
}

}  // namespace

void AchievementsScript::achievementConfig::load() {
    achievementCnt = SecureKeystash::GetInt(storeKey(typ));
}

void AchievementsScript::achievementConfig::save() const {
    SecureKeystash::SetInt(storeKey(typ), achievementCnt);
}

void AchievementsScript::awake() {
    instance = this;
}

void AchievementsScript::start() {
    load();
    activateScenenodes();
    TranslatableContent::start();
}

void AchievementsScript::onDestroy() {
    // A newer script may have registered itself in awake already; its registration must survive
    // the end of this one.
    if (instance == this) instance = nullptr;
}

void AchievementsScript::load() {
    for (achievementConfig& ac : achievements) ac.load();
    countAndShowAchieventProgesss();
}

// Goes through all stages and keeps the last index that fits: targets 1, 10 and 50 with a counter
// of 12 give 1. This is the highest target only while the stages ascend.
int AchievementsScript::getAchievementStageReached(const achievementConfig& ac) {
    int reached = -1;
    for (std::size_t i = 0; i < ac.achievementStages.size(); ++i)
        if (ac.achievementStages[i].achievementTarget <= ac.achievementCnt)
            reached = static_cast<int>(i);
    return reached;
}

void AchievementsScript::countAndShowAchieventProgesss() {
    std::size_t started = 0;
    // One occurrence is enough to count here, whatever the stage targets are.
    for (const achievementConfig& ac : achievements)
        if (ac.achievementCnt >= 1) ++started;
    if (Text* text = achievementProgressText.get())
        text->text = std::to_string(started) + "/" + std::to_string(achievements.size());
}

void AchievementsScript::activateScenenodes() {
    for (const achievementConfig& ac : achievements) {
        const int reached = getAchievementStageReached(ac);
        for (std::size_t j = 0; j < ac.achievementStages.size(); ++j) {
            SceneObject* node = ac.achievementStages[j].achievementScenenode.get();
            // With no stage reached the index is -1, so each stage object is hidden.
            const bool shown = static_cast<int>(j) == reached;
            if (node && node->activeSelf() != shown) node->SetActive(shown);
        }
    }
}

void AchievementsScript::showAchievementAnimation(const achievementConfig& ac) {
    // The stage is worked out from the counter, so callers change the counter first.
    const int reached = getAchievementStageReached(ac);
    Animator* animator = achievementAnimator.get();
    if (!animator || reached < 0) return;
    const achievementStage& stage = ac.achievementStages[static_cast<std::size_t>(reached)];
    if (Text* text = anim_descriptionText.get())
        text->text = TextReplacement::TranslateAndReplace(stage.description);
    if (Text* text = anim_titleText.get())
        text->text = TextReplacement::TranslateAndReplace(stage.title);
    if (Image* image = anim_achievementImage.get()) image->sprite = stage.sprite;
    animator->SetTrigger(triggerOnAchievement);
}

void AchievementsScript::addAchievement(achievementTyp typ) {
    // Loaded once before the loop, so two configs of one kind both go from 4 to 5 and store 5,
    // rather than counting twice.
    load();
    // By index: an announcement's placeholders may reach other components, never this list.
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        achievementConfig& ac = achievements[i];
        if (ac.typ != typ) continue;
        // A counter at the end of its range stays there, and does not land on a target again.
        const bool counted = ac.achievementCnt < std::numeric_limits<std::int32_t>::max();
        if (counted) ++ac.achievementCnt;
        ac.save();
        if (counted && isStageTarget(ac, ac.achievementCnt)) showAchievementAnimation(ac);
        activateScenenodes();
        countAndShowAchieventProgesss();
    }
}

void AchievementsScript::setAchievementCounter(achievementTyp typ,
                                               std::int32_t newAchievementCounter) {
    load();
    for (std::size_t i = 0; i < achievements.size(); ++i) {
        achievementConfig& ac = achievements[i];
        if (ac.typ != typ) continue;
        // A lower or equal number changes nothing on screen and cannot announce a stage again; the
        // counter is still written back.
        if (ac.achievementCnt < newAchievementCounter) {
            ac.achievementCnt = newAchievementCounter;
            if (isStageTarget(ac, newAchievementCounter)) showAchievementAnimation(ac);
            activateScenenodes();
            countAndShowAchieventProgesss();
        }
        ac.save();
    }
}

std::vector<std::string> AchievementsScript::getTranslatableTerms() {
    std::vector<std::string> terms;
    for (const achievementConfig& ac : achievements) {
        for (const achievementStage& stage : ac.achievementStages) {
            terms.push_back(stage.description);
            terms.push_back(stage.title);
        }
    }
    return terms;
}

void addAchievement::add_Achievement() {
    if (AchievementsScript* achievements = AchievementsScript::instance)
        achievements->addAchievement(achievement);
}

void addAchievement::set_AchievementCounter(std::int32_t newAchievementCounter) {
    if (AchievementsScript* achievements = AchievementsScript::instance)
        achievements->setAchievementCounter(achievement, newAchievementCounter);
}

}  // namespace corvel
