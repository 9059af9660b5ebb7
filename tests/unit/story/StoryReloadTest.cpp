// A scene reload of the story records: the components of the new scene read the stored text
// as a first load would, whatever changed the text between the scenes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/TextEncoding.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;

constexpr float kDt = 0.02f;

// A key with what a text must escape, and one beyond ASCII.
const std::string kOddKey = "Odd \"key\" \\ \x01 \xc3\xbc";

Asset& define(World& world, const std::string& typeName, const std::string& key) {
    const ObjectType* type = builtinRegistry().find(typeName);
    EXPECT_NE(type, nullptr) << typeName;
    std::unique_ptr<Asset> asset(dynamic_cast<Asset*>(type->create().release()));
    asset->name = key;
    return world.resources().addAsset(std::move(asset), *type);
}

// One story record: the definitions of its catalog, the component that keeps it, a text stored
// before the first scene (a state written by an earlier version among others) and one that
// another writer sets, a change made through the component, and the component's state.
struct RecordCase {
    const char* name;
    const char* typeName;
    std::string key;
    std::vector<std::string> definitions;
    std::string seed;
    std::string foreign;
    std::function<Component&(SceneObject&)> add;
    std::function<void(Component&, World&)> change;
    std::function<std::string(Component&)> state;
};

std::vector<RecordCase> records() {
    const std::string book =
        R"({"nrOfQuests":2,"nrOfActiveQuests":1,"nrOfFinishedQuests":1,"quests":[)"
        R"({"questKey":"Gone","quest":"Gone","activeState":2,"loadedFromCatalog":true},)"
        R"({"questKey":"Kept","quest":null,"activeState":1,"loadedFromCatalog":true}],)"
        R"("activeQuests":[]})";
    const auto addBook = [](SceneObject& o) -> Component& { return o.AddComponent<Quests>(); };
    const auto activateOne = [](Component& c, World&) {
        static_cast<Quests&>(c).SetRandomQuestActive();
    };
    // Written out by hand: a key that is not UTF-8 is no JSON text.
    const auto bookState = [](Component& c) {
        const auto& quests = static_cast<Quests&>(c);
        const Quests::C_Quests& b = quests.questBook;
        std::string out = std::to_string(b.nrOfQuests) + "/" + std::to_string(b.nrOfActiveQuests) +
                          "/" + std::to_string(b.nrOfFinishedQuests);
        for (const Quests::C_QuestState& state : b.quests)
            out += " " + validUtf8(state.questKey) + "=" +
                   std::to_string(static_cast<int>(state.activeState)) +
                   (state.loadedFromCatalog ? "+" : "-") + (state.quest ? "linked" : "unlinked");
        for (const Quests::C_QuestState* state : quests.activeQuestStates())
            out += " active:" + validUtf8(state->questKey);
        return out;
    };
    return {
        {"Quests",
         "QuestDefinition",
         Quests::jsonKey,
         {"Kept", "New", kOddKey},
         book,
         R"({"nrOfQuests":1,"nrOfActiveQuests":0,"nrOfFinishedQuests":0,"quests":[)"
         R"({"questKey":"New","quest":null,"activeState":2,"loadedFromCatalog":true}],)"
         R"("activeQuests":[]})",
         addBook,
         activateOne,
         bookState},
        // A definition whose name is not UTF-8 is stored repaired, so it reads back as a state
        // of another key.
        {"QuestsWithANameThatIsNotUtf8",
         "QuestDefinition",
         Quests::jsonKey,
         {"Kept", "Bad \xff name"},
         book,
         R"({"quests":[]})",
         addBook,
         activateOne,
         bookState},
        {"Inventory",
         "InventoryItem",
         Inventory::jsonKey,
         {"Sword", kOddKey},
         R"({"items":[{"itemKey":"Sword","item":"Sword","amount":2,"loadedFromCatalog":true},)"
         R"({"itemKey":"Lost","item":null,"amount":1,"loadedFromCatalog":true}]})",
         R"({"items":[{"itemKey":"Sword","item":null,"amount":7,"loadedFromCatalog":false}]})",
         [](SceneObject& o) -> Component& { return o.AddComponent<Inventory>(); },
         [](Component& c, World& w) {
             auto* odd =
                 dynamic_cast<InventoryItem*>(w.resources().findAsset("InventoryItem", kOddKey));
             static_cast<Inventory&>(c).AddItemAmount(odd, 3);
         },
         [](Component& c) { return toJsonText(static_cast<Inventory&>(c).inventory); }},
        {"Timeline",
         "HistoryEvent",
         Timeline::jsonKey,
         {"Plague", kOddKey},
         R"({"events":[{"year":3,"addText":"in \"the\" south \u00fc","timelineKey":"Plague",)"
         R"("historyEvent":null,"loadedFromCatalog":false},{"year":5,"addText":"",)"
         R"("timelineKey":"Gone","historyEvent":"Gone","loadedFromCatalog":true}],)"
         R"("timelineEnd":5,"startYearOffset":2})",
         R"({"events":[],"timelineEnd":9,"startYearOffset":4})",
         [](SceneObject& o) -> Component& {
             Timeline& timeline = o.AddComponent<Timeline>();
             timeline.timeValue = V::years;
             return timeline;
         },
         [](Component& c, World& w) {
             auto* odd =
                 dynamic_cast<HistoryEvent*>(w.resources().findAsset("HistoryEvent", kOddKey));
             static_cast<Timeline&>(c).AddHistoryEvent(odd, kOddKey + " text");
             // Later years move the end of the display on, which is not saved.
             w.find("Values/Years")->GetComponent<ValueScript>()->setValue(12);
         },
         [](Component& c) { return toJsonText(static_cast<Timeline&>(c).history); }},
    };
}

// What happens to the stored text between the scenes.
enum class Between { nothing, setAgain, setOther, deleted, wiped, otherWorld };

struct ReloadCase {
    RecordCase record;
    Between between;
};

void PrintTo(const ReloadCase& c, std::ostream* os) {
    *os << c.record.name << "/" << static_cast<int>(c.between);
}

class StoryReloadTest : public ::testing::TestWithParam<ReloadCase> {
protected:
    // A world with the record's catalog and a translation manager, as a scene would have.
    std::unique_ptr<World> launch() {
        auto w = std::make_unique<World>(WorldOptions{store, 3, {}});
        for (const std::string& key : record().definitions) define(*w, record().typeName, key);
        w->createObject("Translation").AddComponent<TranslationManager>();
        SceneObject& values = w->createObject("Values");
        values.AddComponent<valueManager>();
        testsupport::addValueUnder(*w, &values, "Years", V::years, 4);
        return w;
    }
    Component& add(World& w) {
        SceneObject& object = w.createObject("Record");
        return record().add(object);
    }
    const RecordCase& record() const { return GetParam().record; }

    std::shared_ptr<PrefsStore> store = std::make_shared<PrefsStore>(makeMemoryBackend());
};

TEST_P(StoryReloadTest, TheNextSceneReadsTheStoredTextAsAFirstLoadWould) {
    std::unique_ptr<World> world = launch();
    SecureKeystash::SetString(record().key, record().seed);
    Component& first = add(*world);
    world->frame(kDt);
    record().change(first, *world);
    world->frame(kDt);
    // Another world on the store, with the record loaded before this scene goes.
    std::unique_ptr<World> other;
    Component* theirs = nullptr;
    if (GetParam().between == Between::otherWorld) {
        other = launch();
        theirs = &add(*other);
        other->frame(kDt);
    }
    // The scene goes, as at a game over.
    world->destroy(first.gameObject());
    world->frame(kDt);

    switch (GetParam().between) {
        case Between::nothing:
            break;
        case Between::setAgain:
            SecureKeystash::SetString(record().key, SecureKeystash::GetString(record().key));
            break;
        case Between::setOther:
            SecureKeystash::SetString(record().key, record().foreign);
            break;
        case Between::deleted:
            store->DeleteKey(SecureKeystash::entryOf(record().key).valueKey);
            break;
        case Between::wiped:
            store->DeleteAll();
            break;
        case Between::otherWorld:
            record().change(*theirs, *other);
            other->frame(kDt);
            break;
    }
    const std::string text = SecureKeystash::GetString(record().key);

    Component& next = add(*world);
    // The same text for one that nothing is handed on to: it parses it.
    SecureKeystash::SetString(record().key, text);
    Component& parsed = add(*world);
    EXPECT_EQ(record().state(next), record().state(parsed));
}

std::vector<ReloadCase> reloadCases() {
    std::vector<ReloadCase> cases;
    for (const RecordCase& record : records())
        for (Between between : {Between::nothing, Between::setAgain, Between::setOther,
                                Between::deleted, Between::wiped, Between::otherWorld})
            cases.push_back({record, between});
    return cases;
}

std::string caseName(const ::testing::TestParamInfo<ReloadCase>& info) {
    static const char* const betweenNames[] = {"Nothing", "SetAgain", "SetOther",
                                               "Deleted", "Wiped",    "OtherWorld"};
    return std::string(info.param.record.name) + "_" +
           betweenNames[static_cast<int>(info.param.between)];
}

INSTANTIATE_TEST_SUITE_P(Cases, StoryReloadTest, ::testing::ValuesIn(reloadCases()), caseName);

}  // namespace
}  // namespace corvel
