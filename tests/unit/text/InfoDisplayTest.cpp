// The change display: slots filled at once, the show trigger after the collection time, the
// panel cleared after the display time.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/Animator.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/text/InfoDisplay.hpp"

namespace corvel {
namespace {

constexpr float kDt = 0.1f;
const Color kPositive{0, 1, 0, 1};
const Color kNegative{1, 0, 0, 1};

// Adds the changes planned for a frame from inside its update, the way an answer does.
class ChangeSource : public Component {
public:
    std::map<int, std::vector<float>> plan;  // by frame number
    Sprite* sprite = nullptr;
    void update() override {
        const auto due = plan.find(static_cast<int>(world().time().frameCount));
        if (due == plan.end()) return;
        for (float number : due->second) InfoDisplay::instance->addDisplay(sprite, number);
    }
};

// A panel with an animator and three slots, each an image with its text on a child object.
class InfoDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto panel = std::make_unique<SceneObject>("Panel");
        auto& animator = panel->AddComponent<Animator>();
        animator.parameters = {{"show", AnimatorParameterType::Trigger, 0}};
        auto& display = panel->AddComponent<InfoDisplay>();
        display.anim = &animator;
        display.emptySprite = empty;
        for (int i = 0; i < 3; ++i) {
            auto slot = std::make_unique<SceneObject>("Slot" + std::to_string(i));
            auto label = std::make_unique<SceneObject>("Label");
            displaySlot s;
            s.img = &slot->AddComponent<Image>();
            s.txt = &label->AddComponent<Text>();
            display.changeDisplaySlots.push_back(s);
            slot->addChild(std::move(label));
            panel->addChild(std::move(slot));
        }
        world.adopt(std::move(panel));
        source = &world.createObject("Source").AddComponent<ChangeSource>();
        source->sprite = money;
        this->animator = &animator;
        this->display = &display;
        world.frame(kDt);
        ASSERT_EQ(InfoDisplay::instance, &display);
    }

    // "<text> <+|-|no colour> <sprite>" for a shown slot, "-" for a hidden one.
    std::vector<std::string> slots() const {
        std::vector<std::string> out;
        for (const displaySlot& s : display->changeDisplaySlots) {
            if (!s.img->gameObject().activeSelf()) {
                EXPECT_EQ(s.img->sprite.get(), empty);
                EXPECT_EQ(s.txt->text, "");
                out.push_back("-");
                continue;
            }
            const Color& c = s.img->color;
            EXPECT_EQ(s.txt->color, c);
            const char* sign = c == kPositive ? "+" : c == kNegative ? "-" : "?";
            out.push_back(s.txt->text + " " + sign + " " +
                          (s.img->sprite ? s.img->sprite->name : "none"));
        }
        return out;
    }
    using Slots = std::vector<std::string>;
    // Runs frames up to and including `frame`.
    void runTo(int frame) {
        while (world.time().frameCount < frame) world.frame(kDt);
    }
    // The first frame, up to `last`, after which the show trigger is set.
    int frameOfShow(int last) {
        while (world.time().frameCount < last) {
            world.frame(kDt);
            if (animator->isTriggerSet("show")) return static_cast<int>(world.time().frameCount);
        }
        return -1;
    }

    World world;
    Sprite* empty = &world.resources().addSprite("empty", {});
    Sprite* money = &world.resources().addSprite("money", {});
    Animator* animator = nullptr;
    InfoDisplay* display = nullptr;
    ChangeSource* source = nullptr;
};

TEST_F(InfoDisplayTest, SlotsStartEmpty) {
    EXPECT_EQ(slots(), (Slots{"-", "-", "-"}));
    EXPECT_TRUE(display->valuesToDisplay.empty());
}

TEST_F(InfoDisplayTest, ChangesCloseTogetherShowAtOnceAndClearTogether) {
    // Frames of 0.1 s: three changes within 0.2 s from frame 5 on.
    source->plan = {{5, {5}}, {6, {-3}}, {7, {0}}};
    runTo(5);
    EXPECT_EQ(slots(), (Slots{"5 + money", "-", "-"}));
    runTo(6);
    EXPECT_EQ(slots(), (Slots{"5 + money", "-3 - money", "-"}));
    runTo(7);
    EXPECT_EQ(slots(), (Slots{"5 + money", "-3 - money", "0 + money"}));
    // "show" 0.5 s after the first change.
    EXPECT_EQ(frameOfShow(30), 10);
    // The panel clears 2.5 s after the first change, and not before.
    runTo(29);
    EXPECT_EQ(slots(), (Slots{"5 + money", "-3 - money", "0 + money"}));
    runTo(30);
    EXPECT_EQ(slots(), (Slots{"-", "-", "-"}));
    EXPECT_TRUE(display->valuesToDisplay.empty());

    // The cycle starts over with the next change.
    animator->ResetTrigger("show");
    source->plan = {{40, {-2.5f}}};
    runTo(40);
    EXPECT_EQ(slots(), (Slots{"-2.5 - money", "-", "-"}));
    EXPECT_EQ(frameOfShow(60), 45);
    runTo(64);
    EXPECT_EQ(slots(), (Slots{"-2.5 - money", "-", "-"}));
    runTo(65);
    EXPECT_EQ(slots(), (Slots{"-", "-", "-"}));
}

TEST_F(InfoDisplayTest, EntriesBeyondTheSlotsOrDuringTheDisplayAreClearedWithTheOthers) {
    // Five changes, three slots: three on show, all five cleared together.
    source->plan = {{5, {1, 2, 3, 4, 5}}};
    runTo(5);
    EXPECT_EQ(slots(), (Slots{"1 + money", "2 + money", "3 + money"}));
    EXPECT_EQ(display->valuesToDisplay.size(), 5u);
    runTo(29);
    EXPECT_EQ(display->valuesToDisplay.size(), 5u);
    runTo(30);
    EXPECT_EQ(slots(), (Slots{"-", "-", "-"}));
    EXPECT_TRUE(display->valuesToDisplay.empty());

    // Added while on show (from frame 45 to 65): in a free slot at once, cleared with the
    // rest, without a show of its own.
    animator->ResetTrigger("show");
    source->plan = {{40, {-1}}, {55, {6}}};
    EXPECT_EQ(frameOfShow(50), 45);
    animator->ResetTrigger("show");
    runTo(55);
    EXPECT_EQ(slots(), (Slots{"-1 - money", "6 + money", "-"}));
    runTo(64);
    EXPECT_EQ(slots(), (Slots{"-1 - money", "6 + money", "-"}));
    runTo(65);
    EXPECT_EQ(slots(), (Slots{"-", "-", "-"}));
    EXPECT_FALSE(animator->isTriggerSet("show"));
}

TEST_F(InfoDisplayTest, NumbersInTheirDefaultFormColouredBySign) {
    const std::pair<float, std::string> cases[] = {
        {0, "0 + none"},      {-2.5f, "-2.5 - none"},          {90, "90 + none"},
        {0.1f, "0.1 + none"}, {1234.5678f, "1234.568 + none"}, {-1e-8f, "-1E-08 - none"},
    };
    for (const auto& [number, shown] : cases) {
        display->clearDisplay();
        display->addDisplay(nullptr, number);
        EXPECT_EQ(slots(), (Slots{shown, "-", "-"}));
    }
}

TEST_F(InfoDisplayTest, WithoutAnAnimatorTheCycleStillClears) {
    display->anim = nullptr;
    source->plan = {{5, {7}}};
    runTo(29);
    EXPECT_EQ(slots(), (Slots{"7 + money", "-", "-"}));
    runTo(30);
    EXPECT_EQ(slots(), (Slots{"-", "-", "-"}));
    EXPECT_FALSE(animator->isTriggerSet("show"));
}

TEST_F(InfoDisplayTest, TheInstanceGoesWithTheDisplay) {
    world.destroy(display->gameObject());
    source->plan.clear();
    world.frame(kDt);
    EXPECT_EQ(InfoDisplay::instance, nullptr);
}

}  // namespace
}  // namespace corvel
