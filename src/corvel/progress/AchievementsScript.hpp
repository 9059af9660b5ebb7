#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "corvel/platform/Animator.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/text/TranslatableContent.hpp"

namespace corvel {

// Long-term achievements: a counter per kind, kept in the scrambled store under
// "achievement_" + the kind's name, and stages reached by the counter. Landing exactly on a
// stage's target announces it; the object of each kind's highest reached stage is shown and
// the objects of its other stages are hidden.
class AchievementsScript : public TranslatableContent {
public:
    // The names are part of the stored keys.
    enum achievementTyp : std::int32_t { marry = 0, rule_years = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(achievementTyp, marry, rule_years)

    struct achievementStage {
        std::int32_t achievementTarget = 0;
        Ref<SceneObject> achievementScenenode;
        std::string title;
        std::string description;
        Ref<Sprite> sprite;

        BOOST_DESCRIBE_CLASS(achievementStage, (),
                             (achievementTarget, achievementScenenode, title, description, sprite),
                             (), ())
    };

    struct achievementConfig {
        achievementTyp typ = marry;
        // Read from the store; never the value the scene gives.
        std::int32_t achievementCnt = 0;
        // In ascending target order.
        std::vector<achievementStage> achievementStages;

        void load();
        void save() const;

        BOOST_DESCRIBE_CLASS(achievementConfig, (), (typ, achievementCnt, achievementStages), (),
                             ())
    };

    static thread_local AchievementsScript* instance;

    Ref<Animator> achievementAnimator;
    std::string triggerOnAchievement = "show";
    Ref<Text> anim_titleText;
    Ref<Text> anim_descriptionText;
    Ref<Image> anim_achievementImage;
    Ref<Text> achievementProgressText;
    std::vector<achievementConfig> achievements;

    // Counts one occurrence of typ.
    void addAchievement(achievementTyp typ);
    // Raises the counter of typ to the number; never lowers it.
    void setAchievementCounter(achievementTyp typ, std::int32_t newAchievementCounter);
    // The index of the last stage whose target the counter has reached, or -1.
    static int getAchievementStageReached(const achievementConfig& ac);

    void load();
    void countAndShowAchieventProgesss();
    void activateScenenodes();
    void showAchievementAnimation(const achievementConfig& ac);

    std::vector<std::string> getTranslatableTerms() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(AchievementsScript, (TranslatableContent),
                         (achievementAnimator, triggerOnAchievement, anim_titleText,
                          anim_descriptionText, anim_achievementImage, achievementProgressText,
                          achievements, addAchievement),
                         (), ())
};

// Counts an achievement from event hooks; does nothing in a scene without achievements.
class addAchievement : public Component {
public:
    AchievementsScript::achievementTyp achievement = AchievementsScript::marry;

    void add_Achievement();
    void set_AchievementCounter(std::int32_t newAchievementCounter);

    BOOST_DESCRIBE_CLASS(addAchievement, (), (achievement, add_Achievement, set_AchievementCounter),
                         (), ())
};

}  // namespace corvel
