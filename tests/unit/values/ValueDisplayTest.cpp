// The display side of values: gliding, icons by thresholds and their configuration check,
// and the previews of an answer's changes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/values/MathExtension.hpp"
#include "corvel/values/ValueChangePreview.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

// The glide test's expected numbers rest on this frame length: the shown amount moves by 1 per
// frame, and by 0.5 when the time scale is 0.5.
constexpr float kDt = 0.1f;

class ValueDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The sink goes in before the manager is created, so anything logged while that object
        // awakes is captured as well.
        world.log().addSink([this](const LogLine& line) { lines.push_back(line); });
        world.createObject("Values").AddComponent<valueManager>();
    }

    // A money value of limits -100..100 starting at 0, configured before it enters the
    // scene; it starts with the next frame.
    ValueScript& makeValue(const std::function<void(ValueScript&)>& configure = {}) {
        // The object is built outside the world so that configure can fill in fields before any of
        // the value's start-up code has run.
        auto object = std::make_unique<SceneObject>("Money");
        auto& vs = object->AddComponent<ValueScript>();
        vs.valueType = valueDefinitions::money;
        // The two zeros are the bounds of the random start amount. Equal bounds leave one possible
        // result, which keeps the tests repeatable; a test that wants another start sets both, as
        // the glide test does with 50.
        vs.limits = {-100, 100, 0, 0, true};
        if (configure) configure(vs);
        // Moving the unique_ptr hands over ownership but leaves the object where it is, so vs
        // stays usable until the world destroys the object. The parent must already exist, which
        // is why SetUp creates "Values" first.
        world.adopt(std::move(object), world.find("Values"));
        return vs;
    }
    Image& makeImage(const std::string& name) {
        return world.createObject(name).AddComponent<Image>();
    }
    Text& makeText(const std::string& name) {
        return world.createObject(name).AddComponent<Text>();
    }
    // The world's resources own the sprite. Tests compare these pointers, so two sprites differ by
    // address and their empty content does not matter.
    Sprite* sprite(const std::string& name) { return &world.resources().addSprite(name, {}); }
    // The lines logged since the last call.
    std::vector<std::string> logTexts() {
        // Each entry carries its level in front, as in "warning: ...", so one comparison checks
        // both severity and wording.
        std::vector<std::string> out;
        for (const LogLine& line : lines)
            out.push_back(std::string(logLevelName(line.level)) + ": " + line.text);
        lines.clear();
        return out;
    }

    World world;
    std::vector<LogLine> lines;
};

TEST(MathExtensionTest, LinearInterpolateStepsTowardsTheTargetAndLandsOnIt) {
    struct Case {
        float actual, target, step, result;
    };
    // A step moves by at most its own size towards the target and does not overshoot: 49.5 to 50
    // with step 1 gives 50, and -10 to -20 with step 2.5 gives -12.5. The step is passed as a
    // positive size in both directions, and a step of 0 leaves 3 at 3.
    const Case cases[] = {
        {0, 50, 1, 1},   {48, 50, 1, 49}, {49, 50, 1, 50},       {49.5f, 50, 1, 50},
        {50, 50, 1, 50}, {50, 0, 1, 49},  {0.5f, 0, 1, 0},       {-10, -20, 2.5f, -12.5f},
        {3, 5, 0, 3},    {5, 5, 0, 5},    {0, 1000, 1e6f, 1000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.actual) + " to " + std::to_string(c.target));
        // Exact comparison is fine here because the amounts in the table, such as 49.5 and -12.5,
        // have exact binary forms.
        EXPECT_EQ(MathExtension::linearInterpolate(c.actual, c.target, c.step), c.result);
    }
}

TEST_F(ValueDisplayTest, ShownAmountGlidesAtLerpSpeedInScaledTimeAndStopsOnTheAmount) {
    Text& text = makeText("MoneyText");
    ValueScript& vs = makeValue([&](ValueScript& v) {
        v.limits.randomMin = v.limits.randomMax = 50;
        v.UserInterface.textValue = &text;
        v.UserInterface.formatter = "0.0";
    });
    // The amount is already drawn when the object enters the scene, before any frame. The shown
    // amount still begins at 0, so the first frame below expects 1 and not 50.
    ASSERT_EQ(vs.value, 50);
    // Fifty frames reach the amount, and the ten after that show that the glide stays on 50 and
    // does not run past it.
    for (int frame = 1; frame <= 60; ++frame) {
        world.frame(kDt);
        const float expected = static_cast<float>(std::min(frame, 50));
        ASSERT_EQ(vs.UserInterface.lerpedValue, expected) << "frame " << frame;
        ASSERT_EQ(text.text, std::to_string(std::min(frame, 50)) + ".0") << "frame " << frame;
    }
    // Down again, at half speed under a time scale of 0.5.
    vs.setValue(49);
    // Half the scaled time halves the step, so 50 needs two frames to reach 49, by way of 49.5.
    world.time().timeScale = 0.5f;
    world.frame(kDt);
    EXPECT_EQ(vs.UserInterface.lerpedValue, 49.5f);
    EXPECT_EQ(text.text, "49.5");
    world.frame(kDt);
    EXPECT_EQ(vs.UserInterface.lerpedValue, 49);
    // With no scaled time passing the step is 0: the amount drops to 0 while the shown amount is
    // held at 49.
    world.time().timeScale = 0;
    vs.setValue(0);
    world.frame(kDt);
    EXPECT_EQ(vs.UserInterface.lerpedValue, 49);

    // Without gliding the amount shows at once.
    vs.UserInterface.lerpEnable = false;
    // The time scale is still 0, so the jump from 49 to 0 shows that the direct path does not
    // depend on elapsed time.
    world.frame(kDt);
    EXPECT_EQ(vs.UserInterface.lerpedValue, 0);
    EXPECT_EQ(text.text, "0.0");
}

TEST_F(ValueDisplayTest, IconsFollowTheLastThresholdReachedAndStayBelowTheFirst) {
    Sprite* low = sprite("low");
    Sprite* mid = sprite("mid");
    Sprite* high = sprite("high");
    Image& a = makeImage("IconA");
    Image& b = makeImage("IconB");
    ValueScript& vs = makeValue([&](ValueScript& v) {
        v.UserInterface.valueDependingIcons.baseIcons = {&a, &b};
        // Each icon applies from its threshold up to the next one, so 10 shows mid while 9.99
        // still shows low. Two targets are set to show that a change reaches both.
        v.UserInterface.valueDependingIcons.valueIcon = {{0, low}, {10, mid}, {30, high}};
    });
    // An amount of 0 at start equals the initial oldValueForIcon: nothing is set yet.
    world.frame(kDt);
    EXPECT_EQ(a.overrideSprite.get(), nullptr);

    struct Step {
        float amount;
        Sprite* shown;
    };
    // The rows build on each other. The row for -1 expects mid only because 29.5 came before it
    // and left that icon in place, so reordering the rows changes what is expected.
    const Step steps[] = {
        {10, mid},    {9.99f, low}, {30, high}, {100, high},
        {29.5f, mid}, {-1, mid},  // below every threshold: no candidate, the icons stay
        {0, low},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.amount);
        vs.setValue(step.amount);
        world.frame(kDt);
        EXPECT_EQ(a.overrideSprite.get(), step.shown);
        EXPECT_EQ(b.overrideSprite.get(), step.shown);
        // The remembered amount moves on even when no threshold matched, as at -1 where the sprite
        // stays the same.
        EXPECT_EQ(vs.oldValueForIcon, step.amount);
    }
    EXPECT_EQ(logTexts(), std::vector<std::string>{});

    // A target that is gone is reported each time the icons change; the others still change.
    world.destroy(b.gameObject());
    // The amount stays at 0 during this frame, so no icon change is due. The single warning
    // expected below belongs to the change to 10.
    world.frame(kDt);
    vs.setValue(10);
    world.frame(kDt);
    EXPECT_EQ(a.overrideSprite.get(), mid);
    EXPECT_EQ(logTexts(), std::vector<std::string>{
                              "warning: One or more target images (icons) are not defined for "
                              "the value dependent replacement at the valueScript for 'money'."});
    // The target is still gone, but the amount did not change, so nothing is reported: the warning
    // follows a change of icons and not each frame.
    world.frame(kDt);
    EXPECT_EQ(logTexts(), std::vector<std::string>{});
}

TEST_F(ValueDisplayTest, IconConfigurationIsCheckedOnceAtStart) {
    const std::string mismatch = "warning: ValueScript: depending icons are not fitting. ";
    const std::string order =
        "warning: ValueScript: value depending icon order not fitting. First minValue should "
        "start with 0 and then ascend for each element. e.g. 0 - 10 - 30 -. Order at the "
        "valueScript for 'money' is: ";
    struct Case {
        int targets;
        std::vector<float> thresholds;
        std::vector<std::string> lines;
    };
    // Unequal counts are fine as long as neither side is empty: one target with three icons
    // passes, 0 against 3 or 2 against 0 is reported, and both empty is silent. The first
    // threshold has some tolerance, since 0.01 and -0.5 pass while 0.5 and -1 do not. Equal
    // neighbours such as 10 - 10 count as not ascending. When both checks fail, the count is
    // reported before the order.
    const Case cases[] = {
        {1, {0, 10, 30}, {}},
        {0, {}, {}},
        {1, {0.01f, 10}, {}},
        {1, {-0.5f, 10}, {}},
        {0,
         {0, 10, 30},
         {mismatch +
          "Number of target icons are 0 but source icons are 3 at the valueScript for 'money'."}},
        {2,
         {},
         {mismatch +
          "Number of target icons are 2 but source icons are 0 at the valueScript for 'money'."}},
        {1, {0, 10, 10}, {order + "0 - 10 - 10 - ."}},
        {1, {0.5f, 10, 30}, {order + "0.5 - 10 - 30 - ."}},
        {1, {-2, 0, 10}, {order + "-2 - 0 - 10 - ."}},
        {1, {-1, 10}, {order + "-1 - 10 - ."}},
        {1, {0, 30, 10}, {order + "0 - 30 - 10 - ."}},
        {0,
         {0, 10, 10},
         {mismatch +
              "Number of target icons are 0 but source icons are 3 at the valueScript for 'money'.",
          order + "0 - 10 - 10 - ."}},
    };
    Sprite* icon = sprite("icon");
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.thresholds) + " with " + std::to_string(c.targets) +
                     " targets");
        std::vector<Ref<Image>> targets;
        for (int i = 0; i < c.targets; ++i) targets.emplace_back(&makeImage("Icon"));
        // The check runs when a value starts, so every case needs a fresh value that is configured
        // before it enters the scene.
        ValueScript& vs = makeValue([&](ValueScript& v) {
            v.UserInterface.valueDependingIcons.baseIcons = targets;
            for (float t : c.thresholds)
                v.UserInterface.valueDependingIcons.valueIcon.push_back({t, icon});
        });
        world.frame(kDt);
        EXPECT_EQ(logTexts(), c.lines);
        // A second frame with the same faulty configuration must add no lines, which separates a
        // check at start from one made each frame.
        world.frame(kDt);
        EXPECT_EQ(logTexts(), std::vector<std::string>{});
        // The messages name only the type 'money', so a value left over from an earlier case could
        // not be told apart from the current one.
        world.destroy(vs.gameObject());
    }
}

// One value with a preview image and text under a look of two sprite sets.
class PreviewTest : public ValueDisplayTest {
protected:
    void SetUp() override {
        ValueDisplayTest::SetUp();
        auto& look = world.createObject("Look").AddComponent<ValueChangePreview>();
        look.noChanges = none;
        valueChangeSpriteSet first;
        first.valueRises = rises;
        first.valueFalls = falls;
        first.valueUnclear = unclear;
        // The size follows the magnitude of the change along this curve: 5 lies halfway and gives
        // 1.0, -2.5 gives 0.75, and 40 lies past the last key and keeps 1.5.
        first.spriteSize.keys = {{0, 0.5f}, {10, 1.5f}};
        // The second set is a copy, so the two differ only in the rise sprite and in whether the
        // text is shown.
        valueChangeSpriteSet second = first;
        second.valueRises = rises2;
        second.showTextValue = false;
        look.spriteSets = {first, second};
        preview = &look;
        image = &makeImage("Preview");
        text = &makeText("PreviewText");
        vs = &makeValue([&](ValueScript& v) {
            v.UserInterface.valueChangePreview.valueChangeImage = image;
            v.UserInterface.valueChangePreview.valueChangeText = text;
        });
        // One frame lets the look and the value start, so each test begins with running objects.
        world.frame(kDt);
    }
    Vector3 scale() const { return image->gameObject().transform.localScale; }

    // These initialisers use the world of the base class, which is complete before members of this
    // class are built. SetUp can therefore rely on the sprites being there.
    Sprite* none = sprite("none");
    Sprite* rises = sprite("rises");
    Sprite* falls = sprite("falls");
    Sprite* unclear = sprite("unclear");
    Sprite* rises2 = sprite("rises2");
    ValueChangePreview* preview = nullptr;
    Image* image = nullptr;
    Text* text = nullptr;
    ValueScript* vs = nullptr;
};

TEST_F(PreviewTest, TheLookFollowsTheChangeItsCertaintyAndTheSelectedSet) {
    struct Change {
        float amount;
        bool randomIndependant;
    };
    struct Case {
        const char* name;
        std::vector<Change> changes;
        Sprite* sprite;
        float size;
        const char* text;
    };
    // Size 0 is how an element is hidden. An uncertain change gives away neither its direction nor
    // its amount: it gets the unclear sprite at plain size 1 with no text. Two certain changes to
    // the same value end up there too.
    const Case cases[] = {
        {"no change", {}, none, 0, ""},
        {"certain rise", {{5, true}}, rises, 1.0f, "5"},
        {"certain fall, rounded half away", {{-2.5f, true}}, falls, 0.75f, "-3"},
        {"zero counts as a rise", {{0, true}}, rises, 0.5f, "0"},
        {"beyond the curve", {{40, true}}, rises, 1.5f, "40"},
        {"uncertain", {{5, false}}, unclear, 1, ""},
        {"two previews", {{5, true}, {-3, true}}, unclear, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this clear, the change left by the previous case would count as a first preview
        // and turn a certain one into an unclear one.
        vs->clearPreviewValues();
        for (const auto& change : c.changes)
            vs->setPreviewValues(change.amount, change.randomIndependant);
        world.frame(kDt);
        EXPECT_EQ(image->sprite.get(), c.sprite);
        // Only x and y follow the size; z stays at 1 even when the element is hidden.
        EXPECT_EQ(scale(), (Vector3{c.size, c.size, 1}));
        EXPECT_EQ(text->text, c.text);
    }

    // The later change replaces the earlier one in the record.
    vs->clearPreviewValues();
    vs->setPreviewValues(5, true);
    vs->setPreviewValues(-3, true);
    EXPECT_TRUE(vs->nextValueChange.valueWasSetForChange);
    EXPECT_FALSE(vs->nextValueChange.randomIndependant);
    EXPECT_EQ(vs->nextValueChange.valueChange, -3);

    // Clearing resets the record and the elements at once.
    world.frame(kDt);
    // The frame above has put the unclear sprite on the image. No frame runs before the checks
    // below, so the neutral look they expect comes from the clear itself.
    vs->clearPreviewValues();
    EXPECT_FALSE(vs->nextValueChange.valueWasSetForChange);
    EXPECT_TRUE(vs->nextValueChange.randomIndependant);
    EXPECT_EQ(vs->nextValueChange.valueChange, 0);
    EXPECT_EQ(image->sprite.get(), none);
    EXPECT_EQ(text->text, "");

    // The second set: its own rise sprite, and no text.
    preview->setSpriteSet(1);
    vs->setPreviewValues(5, true);
    world.frame(kDt);
    EXPECT_EQ(image->sprite.get(), rises2);
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(logTexts(), std::vector<std::string>{});
}

TEST_F(PreviewTest, ASpriteSetOutsideTheListIsRefused) {
    const std::string start = "error: The selection of sprite set ";
    // Selecting 1 first makes a refusal visible: a refused index that fell back to 0 would be
    // caught by the check in the loop.
    preview->setSpriteSet(1);
    // With two sets, 2 is the first index past the end and -1 lies just below the start.
    for (int index : {2, -1}) {
        preview->setSpriteSet(index);
        EXPECT_EQ(preview->selectedSpriteset, 1);
        EXPECT_EQ(logTexts(),
                  std::vector<std::string>{
                      start + std::to_string(index) +
                      " is not possible. The index of the sprite sets on 'ValueChangePreview' are "
                      "defined from 0 to 1."});
    }
    // Emptying the list does not touch the selection, which stays at 1 and now names no set. That
    // is why the warning at the end speaks of sprite set 1 although 0 was the last index asked
    // for.
    preview->spriteSets.clear();
    preview->setSpriteSet(0);
    EXPECT_EQ(logTexts(), std::vector<std::string>{
                              start + "0 is not possible. There are no sprite sets defined on "
                                      "'ValueChangePreview'."});

    // Previews under a selection that names no set stay hidden, reported once.
    vs->setPreviewValues(5, true);
    world.frame(kDt);
    // The second frame meets the same condition again, so a report made in every frame would show
    // up as a second line.
    world.frame(kDt);
    EXPECT_EQ(scale(), (Vector3{0, 0, 1}));
    EXPECT_EQ(image->sprite.get(), nullptr);
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(logTexts(), std::vector<std::string>{
                              "warning: Corvel warning (ValueChangePreview): sprite set 1 is not "
                              "defined, so the previews of changes stay hidden."});
}

TEST_F(PreviewTest, OnlyTheFirstLookIsUsed) {
    // The error is expected before any frame runs, so the look registers itself as soon as the
    // component is added.
    auto& second = world.createObject("Look2").AddComponent<ValueChangePreview>();
    EXPECT_EQ(logTexts(), std::vector<std::string>{"error: Multiple 'ValueChangePreview' "
                                                   "configurations, this is error prone."});
    EXPECT_EQ(ValueChangePreview::instance, preview);
    // Destroying the look that was refused must not clear the instance held by the first. Only the
    // end of the registered look, further down, leaves it null.
    world.destroy(second.gameObject());
    world.frame(kDt);
    EXPECT_EQ(ValueChangePreview::instance, preview);
    world.destroy(preview->gameObject());
    world.frame(kDt);
    EXPECT_EQ(ValueChangePreview::instance, nullptr);

    // Without a look the preview stays hidden, reported once.
    vs->setPreviewValues(5, true);
    // The value had a look when it started, so the missing one is noticed while a preview is due.
    // Two frames show that it is reported once.
    world.frame(kDt);
    world.frame(kDt);
    EXPECT_EQ(scale(), (Vector3{0, 0, 1}));
    EXPECT_EQ(text->text, "");
    EXPECT_EQ(logTexts(), std::vector<std::string>{
                              "warning: Corvel warning (ValueScript): 'money' has a preview "
                              "element but the scene has no 'ValueChangePreview'."});
}

}  // namespace
}  // namespace corvel
