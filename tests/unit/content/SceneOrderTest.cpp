// Sibling order (moving an object earlier) and the per-component instance number that
// settings sliders key their entry by.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "EngineTestSupport.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/platform/World.hpp"

namespace corvel::enginetest {
namespace {

// Copies the names in the order the parent holds its children, so one comparison checks the whole
// sibling order and a failure prints both lists.
std::vector<std::string> childNames(const SceneObject& parent) {
    std::vector<std::string> names;
    for (const auto& child : parent.children()) names.push_back(child->name);
    return names;
}

// Each case starts from A B C D and moves D, which stands at index 3. Moving it 2 places gives
// index 1, so A D B C; 4 places or the largest int64 stop at index 0, and zero or a negative count
// leaves the order alone.
TEST(SiblingOrder, MovesEarlierByPlacesAndStopsAtTheFirstPlace) {
    struct Case {
        std::int64_t places;
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {0, {"A", "B", "C", "D"}},
        {-3, {"A", "B", "C", "D"}},  // never later
        {2, {"A", "D", "B", "C"}},
        {3, {"D", "A", "B", "C"}},
        {4, {"D", "A", "B", "C"}},  // beyond the first place
        {std::numeric_limits<std::int64_t>::max(), {"D", "A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        World world;
        SceneObject& strip = world.createObject("Strip");
        for (const char* name : {"A", "B", "C", "D"}) world.createObject(name, &strip);
        // Taken before the move, because afterwards back() may be another object. The reference
        // follows D itself, not the last place.
        SceneObject& last = *strip.children().back();
        last.moveEarlier(c.places);
        EXPECT_EQ(childNames(strip), c.order);
        // The expected index is read off the expected order: in A D B C, D is found at 1. This
        // checks that siblingIndex agrees with the list of children.
        EXPECT_EQ(last.siblingIndex(),
                  static_cast<std::size_t>(std::find(c.order.begin(), c.order.end(), "D") -
                                           c.order.begin()));
    }
}

TEST(SiblingOrder, MovesARootAmongTheRoots) {
    World world;
    world.createObject("A");
    SceneObject& b = world.createObject("B");
    // B has no parent, so its siblings are the world's roots and it goes from index 1 to 0.
    b.moveEarlier(1);
    EXPECT_EQ(world.roots().front()->name, "B");
    EXPECT_EQ(b.siblingIndex(), 0u);
}

// Builds the same small scene in each world; components are created in the given order.
std::vector<std::int32_t> numbersOf(bool reversedCreation) {
    // Declared before the world so that it is destroyed after it; the Recorders in the world are
    // handed this journal.
    Journal journal;
    World world;
    world.setSceneSource({[](std::string_view) { return true; },
                          [&](World& w, const std::string&) {
                              SceneObject& panel = w.createObject("Panel");
                              SceneObject& first = w.createObject("Slider", &panel);
                              SceneObject& second = w.createObject("Slider", &panel);
                              // Only the order of the AddComponent calls changes. Both sliders are
                              // created in the same order either way, so their places under Panel
                              // stay the same.
                              if (reversedCreation) {
                                  second.AddComponent<Recorder>(journal, "2");
                                  first.AddComponent<Recorder>(journal, "1");
                              } else {
                                  first.AddComponent<Recorder>(journal, "1");
                                  second.AddComponent<Recorder>(journal, "2");
                              }
                          }});
    // EXPECT rather than ASSERT, since a gtest ASSERT can only be used in a function that returns
    // void.
    EXPECT_TRUE(world.loadSceneNow("Settings"));
    std::vector<std::int32_t> numbers;
    // Walks the children, not the creation order, so element 0 belongs to the first slider in both
    // variants.
    for (const auto& slider : world.find("Panel")->children())
        numbers.push_back(slider->GetComponent<Recorder>()->instanceNumber());
    return numbers;
}

TEST(InstanceNumber, FollowsThePlaceInTheSceneNotTheCreationOrder) {
    const std::vector<std::int32_t> numbers = numbersOf(false);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_NE(numbers[0], numbers[1]);  // equal names at different places
    EXPECT_GE(numbers[0], 0);
    EXPECT_GE(numbers[1], 0);
    EXPECT_EQ(numbersOf(true), numbers);
    // A further fresh world must give the same numbers, which a counter running on through the
    // process would not.
    EXPECT_EQ(numbersOf(false), numbers);
}

TEST(SaveSliderWithoutConstantKey, KeepsOneEntryAcrossRelaunches) {
    const GameFolder game = GameFolder::load(std::filesystem::path(CORVEL_TEST_DIR) / "scenes" /
                                             "settingsslider" / "game");
    SessionOptions options;
    options.store = ":memory:";
    options.output = [](const std::string&) {};
    GameSession session(game, options);
    // Asks the session for its world at each call, so no reference is held across a restart.
    auto sliderEntries = [&] {
        std::vector<std::string> keys;
        for (const auto& [key, value] : session.world().store().entries())
            if (key.starts_with("slider_")) keys.push_back(key);
        return keys;
    };
    session.frames(2);
    const std::vector<std::string> first = sliderEntries();
    ASSERT_EQ(first.size(), 1u);
    for (int launch = 0; launch < 3; ++launch) {
        session.restart();
        session.frames(30);
        // If a relaunch gave the slider another number, its entry would get another key and the
        // list would no longer equal the first one.
        EXPECT_EQ(sliderEntries(), first);
    }
}

}  // namespace
}  // namespace corvel::enginetest
