/*
 * Drives the timeline through its public calls and compares its memory, the JSON it stores, its
 * log lines and its notifications with exact expectations. The Launch helper builds a small scene
 * in code. Two launches on one PrefsStore act as a game and its relaunch, so what the second one
 * knows of the first came through the store. Recording needs an order: the scene is adopted,
 * frames run so that the timeline finds its time value, the value is set, and then the event is
 * added. The last test takes the same path through a real game folder and a session restart.
 */
#include "corvel/story/Timeline.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/TypeInfo.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/HistoryEvent.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

constexpr float kDt = 0.02f;
using V = valueDefinitions::values;

// One launch of a scene with a translation manager, a "years" value (the time value) and a
// timeline, on a store that outlives it, so a second launch is a relaunch. The catalog holds
// the named events.
class Launch {
public:
    // The events go into the world's resources before the scene is adopted, because the stored
    // history is linked to them by key while the scene starts. The log capture begins before
    // either step, so lines written during startup are in it too.
    explicit Launch(std::shared_ptr<PrefsStore> store,
                    const std::vector<std::string>& events = {"Coronation", "Plague", "War"},
                    bool withTimeValue = true)
        : world(WorldOptions{std::move(store), 0, {}}), log(world.log().capture()) {
        eventType.name = "HistoryEvent";
        for (const std::string& name : events) {
            auto event = std::make_unique<HistoryEvent>();
            event->name = name;
            event->title = name + " title";
            event->description = name + " text";
            world.resources().addAsset(std::move(event), eventType);
        }
        auto translation = std::make_unique<SceneObject>("Translation");
        translation->AddComponent<TranslationManager>();
        auto values = std::make_unique<SceneObject>("Values");
        values->AddComponent<valueManager>();
        if (withTimeValue) {
            auto years = std::make_unique<SceneObject>("Years");
            ValueScript& value = years->AddComponent<ValueScript>();
            value.valueType = V::years;
            value.limits.min = -100;
            value.limits.max = 1000;
            // The random range holds just 0, so a draw from it can't make the years differ between
            // runs.
            value.limits.randomMin = 0;
            value.limits.randomMax = 0;
            values->addChild(std::move(years));
        }
        auto history = std::make_unique<SceneObject>("History");
        Timeline& added = history->AddComponent<Timeline>();
        added.timeValue = V::years;
        std::vector<std::unique_ptr<SceneObject>> roots;
        roots.push_back(std::move(translation));
        roots.push_back(std::move(values));
        roots.push_back(std::move(history));
        // When this returns, Timeline::instance is set and the stored history is loaded: tests
        // read both straight after construction. The time value is not looked up until a frame
        // runs, which is why tests that record call frames(2) first.
        world.adoptRoots(std::move(roots));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kDt);
    }
    // The instance is static, so launches must not overlap. Tests with a relaunch put the first
    // Launch in a block of its own, which ends it before the second is built.
    Timeline& timeline() { return *Timeline::instance; }
    // The "Values/Years" object is missing when withTimeValue is false, so neither this nor
    // record() may be used in such a launch.
    ValueScript& years() { return *world.find("Values/Years")->GetComponent<ValueScript>(); }
    // Null for a key that is not in the catalog. Such a lookup also logs an information line,
    // which would show up in take().
    HistoryEvent* event(const std::string& name) {
        return timeline().GetEventFromCatalogByKey(name);
    }
    // Records an event at the given time value.
    void record(const std::string& name, float time, const std::string& text = {}) {
        // The value has to be set first, because AddHistoryEvent takes the year from it at the
        // moment of the call.
        years().setValue(time);
        timeline().AddHistoryEvent(event(name), text);
    }
    // The lines logged since the last take.
    std::vector<LogLine> take() {
        // Returns copies, since `log` refers to the world's own list, which goes on growing.
        // `taken` is the index of the first line not yet handed out.
        std::vector<LogLine> out(log.begin() + static_cast<std::ptrdiff_t>(taken), log.end());
        taken = log.size();
        return out;
    }

    ObjectType eventType;
    // Members are initialised in the order they are declared: `log` is bound to a list owned by
    // `world`, so it must come after it. `eventType` stands before both and so is destroyed after
    // the world whose assets were added with it.
    World world;
    const std::vector<LogLine>& log;
    std::size_t taken = 0;
};

// The raw JSON under the timeline's key. SecureKeystash is reached statically, so tests call this
// while a World on the store is alive.
std::string storedHistory() {
    return SecureKeystash::GetString(Timeline::jsonKey);
}

class TimelineTest : public ::testing::Test {
protected:
    // Each test gets a new fixture and so an empty store. Launches share it by pointer, which is
    // how its content survives the end of one of them.
    std::shared_ptr<PrefsStore> store = std::make_shared<PrefsStore>(makeMemoryBackend());
};

TEST_F(TimelineTest, TheYearIsTheTimeValueRoundedWithHalvesToEven) {
    struct Case {
        float time;
        std::int32_t year;
    };
    const Case cases[] = {{3.5f, 4},  {2.5f, 2}, {0.5f, 0},  {1.5f, 2},   {2.49f, 2},
                          {2.51f, 3}, {7, 7},    {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}};
    Launch launch(store);
    launch.frames(2);
    for (const Case& c : cases) {
        SCOPED_TRACE("time value " + std::to_string(c.time));
        launch.record("Coronation", c.time);
        ASSERT_FALSE(launch.timeline().history.events.empty());
        EXPECT_EQ(launch.timeline().history.events.back().year, c.year);
    }
    // Events of negative years count as recorded, although they get no slot: all ten cases are in
    // the history.
    EXPECT_EQ(launch.timeline().GetHistoryEventsCount(),
              static_cast<std::int32_t>(std::size(cases)));
    // The highest rounded time value seen; a negative year has no slot.
    EXPECT_EQ(launch.timeline().getMaxYear(), 7);
    EXPECT_FALSE(launch.timeline().GetEventOfYear(-2).has_value());
    // One slot for each year from 0 to 7. The lower and negative values that follow 7 don't shrink
    // the list.
    EXPECT_EQ(launch.timeline().displayedHistory.size(), 8u);
    EXPECT_TRUE(launch.take().empty());
}

TEST_F(TimelineTest, ALaterEventOfTheSameYearTakesTheSlotAndBothStayRecorded) {
    {
        Launch launch(store);
        launch.frames(2);
        launch.record("Coronation", 3, "first");
        // 3.4 rounds to 3, the year Coronation already holds, so both events compete for one slot.
        launch.record("War", 3.4f, "second");
        launch.record("Plague", 5);
        Timeline& t = launch.timeline();
        EXPECT_EQ(t.GetHistoryEventsCount(), 3);
        EXPECT_EQ(t.GetHistoryEventsCount(launch.event("Coronation")), 1);
        EXPECT_EQ(t.GetHistoryEventsCount(launch.event("War")), 1);
        ASSERT_TRUE(t.GetEventOfYear(3).has_value());
        EXPECT_EQ(t.GetEventOfYear(3)->timelineKey, "War");
        EXPECT_EQ(t.GetEventOfYear(3)->addText, "second");
        // Years without an event are fillers.
        ASSERT_TRUE(t.GetEventOfYear(4).has_value());
        EXPECT_FALSE(t.GetEventOfYear(4)->historyEvent);
        // Year 5 is the highest reached, so year 6 has no slot at all, unlike year 4, which has an
        // empty one.
        EXPECT_FALSE(t.GetEventOfYear(6).has_value());
    }
    // Rebuilt from the stored history: the later entry wins again.
    Launch relaunch(store);
    EXPECT_EQ(relaunch.timeline().GetHistoryEventsCount(), 3);
    ASSERT_TRUE(relaunch.timeline().GetEventOfYear(3).has_value());
    EXPECT_EQ(relaunch.timeline().GetEventOfYear(3)->timelineKey, "War");
    // Events of the first launch no longer exist here. The link is made anew by key and points at
    // this launch's own War object.
    EXPECT_EQ(relaunch.timeline().GetEventOfYear(3)->historyEvent.get(), relaunch.event("War"));
}

TEST_F(TimelineTest, AFollowingHistoryCarriesTheYearsOfTheOneBefore) {
    struct Case {
        const char* name;
        std::string stored;  // the history before the launch; empty for none
        float time;
        std::int32_t offset;  // startYearOffset of the following history
    };
    const Case cases[] = {
        {"first reign ended in year 12", "", 12, 12},
        {"a reign that followed five years", R"({"events":[],"timelineEnd":0,"startYearOffset":5})",
         12, 17},
        // The end of a reign is the highest year reached, not the stored end.
        {"stored end above the time value", R"({"events":[],"timelineEnd":12,"startYearOffset":3})",
         0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so what the case before left behind has to go first.
        store->DeleteAll();
        {
            // This world exists only to give SecureKeystash a store to write to. It is gone before
            // the launch that reads the values.
            World setup(WorldOptions{store, 0, {}});
            if (!c.stored.empty()) SecureKeystash::SetString(Timeline::jsonKey, c.stored);
            SecureKeystash::SetFloat("years", c.time);
        }
        Launch launch(store);
        launch.frames(2);
        launch.record("Coronation", c.time);
        int cleared = 0;
        // The listener captures a local of this loop pass by reference, so it is removed again at
        // the end of the pass.
        launch.timeline().OnTimelineCleared.add(this, [&] { ++cleared; });
        launch.timeline().CreateNewFollowingHistory();
        EXPECT_EQ(cleared, 1);
        EXPECT_EQ(launch.timeline().GetHistoryEventsCount(), 0);
        // The new offset is the old one plus the highest year reached: 0 + 12 = 12, 5 + 12 = 17,
        // and 3 + 0 = 3 where the stored end of 12 is ignored.
        EXPECT_EQ(launch.timeline().history.startYearOffset, c.offset);
        const std::int32_t end = static_cast<std::int32_t>(c.time);
        // The time value is not reset by the change of reign, so the new, empty history already
        // ends at that year again.
        EXPECT_EQ(storedHistory(), R"({"events":[],"timelineEnd":)" + std::to_string(end) +
                                       R"(,"startYearOffset":)" + std::to_string(c.offset) + "}");
        launch.timeline().OnTimelineCleared.remove(this);
    }
}

TEST_F(TimelineTest, EveryStoredTextReadsBackAfterARelaunch) {
    {
        Launch launch(store);
        launch.frames(2);
        launch.record("Coronation", 1, "Crowned in year {value=years}");
        launch.record("War", 2);
        // Placeholders are resolved when the event is recorded, once.
        launch.years().setValue(9);
        // The end is still 2 although the value is now 9: no frame has run since, so the timeline
        // has not noticed the new year.
        EXPECT_EQ(
            storedHistory(),
            R"({"events":[{"year":1,"addText":"Crowned in year 1","timelineKey":"Coronation",)"
            R"("historyEvent":"Coronation","loadedFromCatalog":true},)"
            R"({"year":2,"addText":"","timelineKey":"War","historyEvent":"War",)"
            R"("loadedFromCatalog":true}],"timelineEnd":2,"startYearOffset":0})");
    }
    // "War" is no longer in the catalog: its entry is kept, unlinked and not shown.
    Launch relaunch(store, {"Coronation", "Plague"});
    Timeline& t = relaunch.timeline();
    ASSERT_EQ(t.history.events.size(), 2u);
    EXPECT_EQ(t.history.events[0].addText, "Crowned in year 1");
    EXPECT_EQ(t.history.events[0].historyEvent.get(), relaunch.event("Coronation"));
    EXPECT_TRUE(t.history.events[0].loadedFromCatalog);
    EXPECT_FALSE(t.history.events[1].loadedFromCatalog);
    EXPECT_FALSE(t.history.events[1].historyEvent);
    EXPECT_EQ(t.history.events[1].timelineKey, "War");
    // The stored end of 2 gives slots for years 0, 1 and 2. The unlinked War entry leaves year 2
    // as a filler.
    ASSERT_EQ(t.displayedHistory.size(), 3u);
    EXPECT_EQ(t.GetEventOfYear(1)->timelineKey, "Coronation");
    EXPECT_FALSE(t.GetEventOfYear(2)->historyEvent);
    // maxYear starts again at 0 and catches up with the time value one frame later.
    EXPECT_EQ(t.maxYear, 0);
    relaunch.frames(2);
    EXPECT_EQ(t.maxYear, 9);
    EXPECT_EQ(t.history.timelineEnd, 9);
    relaunch.record("Plague", 10);
    // The unlinked entry is written back with its key and a null event, so saving after a
    // definition has disappeared doesn't lose the entry.
    EXPECT_EQ(storedHistory(),
              R"({"events":[{"year":1,"addText":"Crowned in year 1","timelineKey":"Coronation",)"
              R"("historyEvent":"Coronation","loadedFromCatalog":true},)"
              R"({"year":2,"addText":"","timelineKey":"War","historyEvent":null,)"
              R"("loadedFromCatalog":false},)"
              R"({"year":10,"addText":"","timelineKey":"Plague","historyEvent":"Plague",)"
              R"("loadedFromCatalog":true}],"timelineEnd":10,"startYearOffset":0})");
    // Loading an entry whose key is unknown writes no line, unlike a direct lookup of such a key.
    EXPECT_TRUE(relaunch.take().empty());
}

TEST_F(TimelineTest, AStoredEndGivesOneSlotPerYearUpToIt) {
    {
        World setup(WorldOptions{store, 0, {}});
        // The entries carry only a year and a key. The other fields may be absent, and the link to
        // the definition is made from timelineKey alone.
        SecureKeystash::SetString(
            Timeline::jsonKey,
            R"({"events":[{"year":4,"timelineKey":"War"},{"year":11,"timelineKey":"Plague"}],)"
            R"("timelineEnd":10,"startYearOffset":0})");
    }
    Launch launch(store);
    Timeline& t = launch.timeline();
    ASSERT_EQ(t.displayedHistory.size(), 11u);
    for (std::int32_t year = 0; year <= 10; ++year) {
        SCOPED_TRACE(year);
        EXPECT_EQ(static_cast<bool>(t.GetEventOfYear(year)->historyEvent), year == 4);
    }
    // Beyond the stored end: recorded, but not placed.
    EXPECT_FALSE(t.GetEventOfYear(11).has_value());
    // Counting goes by the recorded events, not by the slots, so Plague in year 11 is included.
    EXPECT_EQ(t.GetHistoryEventsCount(), 2);
}

TEST_F(TimelineTest, EventsWithoutTheirTimeValueOrDefinitionAreLostWithALine) {
    Launch launch(store, {"War"}, /*withTimeValue=*/false);
    Timeline& t = launch.timeline();
    // Before the first frame the time value has not been looked up yet, and without one in
    // the scene it never is.
    for (int frame = 0; frame < 2; ++frame) {
        // The first pass runs before any frame, the second after one. Both lose the event and log
        // the same line.
        t.AddHistoryEvent(launch.event("War"), "x");
        launch.frames(1);
    }
    // The missing event is checked before the time value: neither is available here, yet only the
    // warning about null is logged. A default-constructed change holds no event and ends the same
    // way.
    t.AddHistoryEvent(nullptr, "x");
    t.AddHistoryEvent(C_TimelLineEventChange{});
    const std::vector<LogLine> expected = {
        {LogLevel::Info,
         "Could not generate history event because the time value 'years' is not available."},
        {LogLevel::Info,
         "Could not generate history event because the time value 'years' is not available."},
        {LogLevel::Warning,
         "History event could not be added because it is 'null'. Missing a proper configuration "
         "at a value script or an result of one of the datasheet objects (item, quest, etc.)?"},
        {LogLevel::Warning,
         "History event could not be added because it is 'null'. Missing a proper configuration "
         "at a value script or an result of one of the datasheet objects (item, quest, etc.)?"},
    };
    EXPECT_EQ(launch.take(), expected);
    EXPECT_EQ(t.GetHistoryEventsCount(), 0);
    // A refused event doesn't even create the key, so the next launch finds no history rather than
    // an empty one.
    EXPECT_FALSE(SecureKeystash::HasKey(Timeline::jsonKey));
}

TEST_F(TimelineTest, ChangesBeforeTheLoadAreRefusedAndNotWritten) {
    World world(WorldOptions{store, 0, {}});
    const auto& log = world.log().capture();
    SecureKeystash::SetString(Timeline::jsonKey,
                              R"({"events":[],"timelineEnd":4,"startYearOffset":2})");
    // Not in a scene, so it never loaded.
    Timeline unloaded;
    unloaded.ResetHistoryData();
    unloaded.CreateNewFollowingHistory();
    // Two calls give three lines, so one of them attempts more than one change, and each attempt
    // is refused by itself.
    ASSERT_EQ(log.size(), 3u);
    for (const LogLine& line : log) {
        EXPECT_EQ(line.level, LogLevel::Error);
        EXPECT_EQ(line.text,
                  "Timeline can not be altered bevore it is loaded. Your change is lost.");
    }
    EXPECT_EQ(storedHistory(), R"({"events":[],"timelineEnd":4,"startYearOffset":2})");
}

TEST_F(TimelineTest, DisplaysHearOfNewYearsAndOfTheClearUntilTheyLeave) {
    Launch launch(store);
    Timeline& t = launch.timeline();
    std::vector<std::string> heard;
    // Only the address matters: it is the key under which listeners are added and later removed.
    const int display = 0;
    t.OnTimelineChangeAction.add(&display, [&] { heard.push_back("changed"); });
    t.OnTimelineCleared.add(&display, [&] { heard.push_back("cleared"); });
    int hooked = 0;
    t.OnHistoryChanged.AddListener([&] { ++hooked; });
    launch.frames(2);
    // Two frames at the starting value of 0 notify once, not once per frame.
    EXPECT_EQ(heard, std::vector<std::string>{"changed"});
    heard.clear();
    // A year reached without an event is noticed once per frame.
    launch.years().setValue(2);
    launch.frames(1);
    // The first of these frames raises maxYear from 0 to 2 and notifies. The second finds nothing
    // new and stays silent.
    launch.frames(1);
    EXPECT_EQ(heard, std::vector<std::string>{"changed"});
    EXPECT_EQ(t.maxYear, 2);
    EXPECT_EQ(t.displayedHistory.size(), 3u);
    heard.clear();
    t.ResetHistoryData();
    // Raising the highest year notifies from inside the change it belongs to as well.
    EXPECT_EQ(heard, (std::vector<std::string>{"changed", "changed", "cleared"}));
    // Raised again from the time value.
    EXPECT_EQ(t.maxYear, 2);
    heard.clear();
    t.OnTimelineChangeAction.remove(&display);
    t.OnTimelineCleared.remove(&display);
    // Year 3 is above the highest year so far, so this would reach both a new-year and a change
    // notification if the display were still listening.
    launch.record("War", 3);
    EXPECT_TRUE(heard.empty());
    EXPECT_GT(hooked, 0);
}

TEST_F(TimelineTest, TheTermsAreTitleAndDescriptionOfEveryDefinition) {
    Launch launch(store, {"War", "Coronation"});
    // Coronation comes first although War was added first, so the order of the terms is not the
    // order of adding.
    EXPECT_EQ(
        launch.timeline().getTranslatableTerms(),
        (std::vector<std::string>{"Coronation title", "Coronation text", "War title", "War text"}));
    // The placeholder stays unresolved in the term, so a translation is made for the text as
    // written and not for one particular year. A change without an event still yields its text.
    const C_TimelLineEventChange change{nullptr, "Peace {value=years}"};
    EXPECT_EQ(change.GetTranslatableContent(), std::vector<std::string>{"Peace {value=years}"});
}

// The catalog of a game folder: definitions from assets/HistoryEvent, re-linked by key in
// the next launch.
TEST(TimelineContent, DefinitionsComeFromTheGameFolderAndRelinkAfterARestart) {
    const GameFolder game = GameFolder::load(std::filesystem::path(CORVEL_TEST_DIR) / "scenes" /
                                             "timelineyears" / "game");
    // Declared before the session, whose output function appends to it by reference, so it
    // outlives the session.
    std::vector<std::string> lines;
    SessionOptions options;
    options.store = ":memory:";
    options.dataDir = std::filesystem::temp_directory_path();
    options.output = [&](const std::string& line) { lines.push_back(line); };
    GameSession session(game, options);
    session.frames(2);
    Timeline& t = *Timeline::instance;
    ASSERT_EQ(t.catalog.size(), 2u);
    HistoryEvent* coronation = t.GetEventFromCatalogByKey("Coronation");
    ASSERT_NE(coronation, nullptr);
    EXPECT_EQ(coronation->title, "The coronation");
    EXPECT_EQ(t.getTranslatableTerms(),
              (std::vector<std::string>{"The coronation", "A new ruler takes the crown.", "War",
                                        "A new history event. There was no description added."}));
    EXPECT_EQ(t.GetEventFromCatalogByKey("Plague"), nullptr);
    // Lines are collected from the start of the session, so this also shows that loading the
    // folder and running two frames wrote nothing.
    EXPECT_EQ(lines, std::vector<std::string>{"info: The event with the key 'Plague' could not be "
                                              "found within the event catalog."});
    lines.clear();
    session.world().find("Values/Years")->GetComponent<ValueScript>()->setValue(3);
    t.AddHistoryEvent(C_TimelLineEventChange{coronation, "Long live the king"});
    EXPECT_EQ(lines, std::vector<std::string>{"info: Add Coronation"});

    session.restart();
    // The restart brings a new timeline and new definitions, so `t` and `coronation` must not be
    // used from here on. The in-memory store lasts through it, which is where the one event comes
    // from.
    Timeline& again = *Timeline::instance;
    ASSERT_EQ(again.history.events.size(), 1u);
    EXPECT_EQ(again.history.events[0].addText, "Long live the king");
    EXPECT_EQ(again.history.events[0].historyEvent.get(),
              again.GetEventFromCatalogByKey("Coronation"));
    ASSERT_TRUE(again.GetEventOfYear(3).has_value());
    EXPECT_EQ(again.GetEventOfYear(3)->historyEvent->title, "The coronation");
}

}  // namespace
}  // namespace corvel
