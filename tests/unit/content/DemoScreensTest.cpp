// The demo's menus and screens as a player reaches them: the menu with its first-launch welcome,
// the intro video before the game, the settings slider that keeps its value, and the inventory
// screen that uses a consumable.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DemoSessionTest.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/platform/VideoPlayer.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/Inventory_UIItemList.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {
namespace {

class DemoScreens : public testsupport::DemoSessionTest {
protected:
    SceneObject& object(const std::string& path) const {
        SceneObject* found = session->world().find(path);
        EXPECT_NE(found, nullptr) << path;
        return *found;
    }
    template <class T>
    T& component(const std::string& path) const {
        return *object(path).GetComponent<T>();
    }
    // A press as the window gives it: the button's hook runs, then the frame that loads.
    void press(const std::string& path) {
        component<Button>(path).Press();
        session->frames(2);
    }
};

TEST_F(DemoScreens, TheMenuWelcomesOnceAndLeadsToTheGameAndTheSettings) {
    press("Nav/Menu");
    ASSERT_EQ(session->world().activeSceneName(), "Menu");
    EXPECT_TRUE(object("Welcome").activeSelf());
    press("Welcome/Card/Ok");
    EXPECT_FALSE(object("Welcome").activeSelf());
    press("Settings");
    EXPECT_EQ(session->world().activeSceneName(), "Settings");
    press("Options/SettingsScreen/Sheet/Paper/Close");
    EXPECT_EQ(session->world().activeSceneName(), "Menu");
    EXPECT_FALSE(object("Welcome").activeSelf());  // shown once
    press("Start");
    EXPECT_EQ(session->world().activeSceneName(), "Intro");
    press("Skip");
    EXPECT_EQ(session->world().activeSceneName(), "Main");
    session->restart();
    session->frames(3);
    press("Nav/Menu");
    EXPECT_FALSE(object("Welcome").activeSelf());
    press("Quit");
    EXPECT_TRUE(session->quitRequested());
}

TEST_F(DemoScreens, TheIntroPlaysItsVideoToTheEndAndThenTheGameStarts) {
    press("Nav/Menu");
    press("Start");
    ASSERT_EQ(session->world().activeSceneName(), "Intro");
    const auto& player = component<VideoPlayer>("Video");
    EXPECT_TRUE(player.isPlaying);
    EXPECT_NEAR(player.length, 4.0f, 0.01f);  // the clip's own length, read from the file
    session->frames(190);                     // 3.8 s of 0.02 s frames
    EXPECT_EQ(session->world().activeSceneName(), "Intro");
    session->frames(15);
    EXPECT_EQ(session->world().activeSceneName(), "Main");
}

// The Settings scene and the panel beside the card are one panel under one key: a volume
// chosen in either is the volume of both, from the first frame of every launch.
TEST_F(DemoScreens, TheVolumeKeepsItsValueAcrossRelaunchesInBothPlacesOfTheSettings) {
    const std::string sceneSlider = "Options/SettingsScreen/Sheet/Paper/Volume/Slider";
    const std::string panelSlider = "Settings/SettingsPanel/Sheet/Paper/Volume/Slider";
    press("Nav/Menu");
    press("Settings");
    EXPECT_TRUE(object("Options/SettingsScreen/Sheet").activeSelf());
    component<Slider>(sceneSlider).setValue(4);
    session->frames(30);
    for (int launch = 0; launch < 3; ++launch) {
        session->restart();
        session->frames(3);
        EXPECT_FLOAT_EQ(component<Slider>(panelSlider).value, 4);
        EXPECT_FLOAT_EQ(session->world().audio().masterVolume(), 0.4f);
        press("Nav/Menu");
        press("Settings");
        EXPECT_FLOAT_EQ(component<Slider>(sceneSlider).value, 4);
    }
    component<Slider>(sceneSlider).setValue(7);
    session->frames(30);
    press("Options/SettingsScreen/Sheet/Paper/Close");
    press("Start");
    press("Skip");  // the intro
    EXPECT_FLOAT_EQ(component<Slider>(panelSlider).value, 7);
    int sliderEntries = 0;
    for (const auto& [key, value] : session->world().store().entries())
        sliderEntries += key == "volume" || key.starts_with("slider_");
    EXPECT_EQ(sliderEntries, 1);
}

TEST_F(DemoScreens, AConsumableIsUsedFromTheInventoryScreen) {
    Inventory& inventory = *Inventory::instance;
    InventoryItem* tickets = inventory.GetItemFromCatalogByKey("FestivalTickets");
    ASSERT_NE(tickets, nullptr);
    inventory.AddItemAmount(tickets, 2);
    ValueScript& people = component<ValueScript>("Values/People");
    people.setValue(50);
    press("Nav/Items");
    const auto& rows = component<Inventory_UIItemList>("Screens/Items/List").listElements;
    ASSERT_EQ(rows.size(), 1u);
    SceneObject& row = *rows.front().get();
    EXPECT_EQ(row.find("Name")->GetComponent<Text>()->text, "Festival tickets");
    EXPECT_TRUE(row.find("Use")->GetComponent<Button>()->interactable);
    row.find("Use")->GetComponent<Button>()->Press();
    session->frames(1);
    EXPECT_FLOAT_EQ(people.value, 56);
    EXPECT_EQ(inventory.GetItemCount(tickets), 1);
    // With the people content the tickets wait: the rebuilt row's button is off.
    people.setValue(90);
    inventory.AddItemAmount(tickets, 0);
    session->frames(1);
    const auto& rebuilt = component<Inventory_UIItemList>("Screens/Items/List").listElements;
    ASSERT_EQ(rebuilt.size(), 1u);
    EXPECT_FALSE(rebuilt.front()->find("Use")->GetComponent<Button>()->interactable);
    press("Screens/Items/Close");
    EXPECT_FALSE(object("Screens/Items").activeSelf());
}

}  // namespace
}  // namespace corvel
