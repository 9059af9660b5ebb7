#include <gtest/gtest.h>

#include "corvel/cards/CorvelTypewriter.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

TEST(CorvelTypewriter, FinishingFromTheCharacterHookFiresTheEndOnce) {
    World world;
    Text& shown = world.createObject("Shown").AddComponent<Text>();
    auto& typewriter = world.createObject("Typewriter").AddComponent<CorvelTypewriter>();
    typewriter.text = "Typed at once";
    typewriter.startDelay = 0;
    typewriter.targetText.textField = &shown;
    int finished = 0;
    typewriter.OnTypeCharacter.AddListener([&] { typewriter.FinishTypewriting(); });
    typewriter.OnTypeFinished.AddListener([&] { ++finished; });
    for (int i = 0; i < 20; ++i) world.frame(0.1f);
    EXPECT_EQ(shown.text, "Typed at once");
    EXPECT_EQ(finished, 1);
    // What is written to it is its text; it draws none of it itself.
    EXPECT_EQ(typewriter.drawnText(), "");
}

}  // namespace
}  // namespace corvel
