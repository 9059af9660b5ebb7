/*
 * Builds small game folders on disk and checks what content loading makes of them: resolved
 * references, log lines, error counts or the text of a thrown ContentError. Most tests go the same
 * way: write JSON into a temporary folder, read it with GameFolder::load, install the result into
 * a World, then load a scene and look at its objects. Faults that stop a file from being read at
 * all come out of load as an exception, while bad entries in readable files are logged and the
 * rest still loads. The log is captured before install, so that the lines install writes are in
 * it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "corvel/content/GameFolder.hpp"
#include "corvel/content/SceneBuilder.hpp"
#include "corvel/content/TypeBuilder.hpp"
#include "corvel/platform/TextEncoding.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// A data asset and a component that point at templates, assets and scene objects.
class Emblem : public Asset {
public:
    Ref<Sprite> picture;
    TemplateRef panel;
    // Boost.Describe makes the listed members available by name. The JSON files below use the same
    // names as keys, and a key with no such member, "shine" for example, is expected to be logged
    // as an unknown field.
    BOOST_DESCRIBE_CLASS(Emblem, (), (picture, panel), (), ())
};

class Holder : public Component {
public:
    Ref<Text> label;         // inside the template
    Ref<ValueScript> money;  // in the scene, "/Values/Money"
    Ref<Emblem> emblem;
    BOOST_DESCRIBE_CLASS(Holder, (), (label, money, emblem), (), ())
};

// A game folder that lives as long as the object. Its path depends only on the process id, so two
// of these alive at once in one process would share a folder and the second would wipe the first;
// tests that need several make them one after another.
class TempGame {
public:
    TempGame()
        : dir_(fs::temp_directory_path() / ("corvel-content-" + std::to_string(::getpid()))) {
        // A process that ended without running the destructor can leave a folder behind, and its
        // id can be given out again; old files there would be loaded along with the new ones.
        fs::remove_all(dir_);
        // A usable default, so a test need only add scenes/Main.json. Tests about game.json write
        // it again, which replaces this text.
        write("game.json", R"({ "name": "t", "firstScene": "Main" })");
    }
    ~TempGame() { fs::remove_all(dir_); }
    void write(const std::string& name, const std::string& text) {
        // For "game.json" the parent is the folder itself, so the write in the constructor is also
        // what creates it after remove_all.
        fs::create_directories((dir_ / name).parent_path());
        // The stream is a temporary, closed at the end of the statement, so the text is in the
        // file before a later load reads it. Opening it this way also empties an existing file.
        std::ofstream(dir_ / name) << text;
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

// The two test types are registered beside the platform and value types. The names given here are
// the ones the files use: "Holder" as a component's "type", "Emblem" as the folder under assets.
Registry testRegistry() {
    Registry r;
    registerPlatformTypes(r);
    registerValuesTypes(r);
    addType<Emblem>(r, "Emblem");
    addType<Holder>(r, "Holder");
    return r;
}

TEST(ContentLoad, TemplatesResolveOwnPathsAtOnceAndScenePathsWhenPlaced) {
    TempGame game;
    game.write("scenes/Main.json", R"({ "objects": [
        { "name": "Values", "children": [ { "name": "Money", "components": [
            { "type": "ValueScript", "valueType": "money" } ] } ] } ] })");
    // The "name" here must lose to the file's name: the placed copy is expected to be called
    // "Card". "Title" is a path inside the template, while "/Values/Money" lies in a scene that is
    // not loaded yet at install.
    game.write("templates/Card.json", R"({ "name": "ignored", "components": [
        { "type": "Holder", "label": "Title", "money": "/Values/Money", "emblem": "Crest" } ],
        "children": [ { "name": "Title", "components": [ { "type": "Text", "text": "Hi" } ] } ] })");
    // Crest names the template Card and Card names the asset Crest, so neither file can be fully
    // resolved before the other is known.
    game.write("assets/Emblem/Crest.json", R"({ "picture": "crest", "panel": "Card" })");
    game.write("sprites/crest.svg", "<svg/>");
    const Registry registry = testRegistry();
    const GameFolder folder = GameFolder::load(game.dir());

    World world;
    const auto& log = world.log().capture();
    EXPECT_EQ(folder.install(world, registry), 0);
    // The scene has to be there before the template is placed, since placing is when
    // "/Values/Money" is looked up.
    ASSERT_TRUE(world.loadSceneNow("Main"));
    // The streamed part is evaluated only when the check fails, which means the log has a first
    // line to show.
    EXPECT_TRUE(log.empty()) << log.front().text;

    const SceneObject* original = world.resources().findTemplate("Card");
    ASSERT_NE(original, nullptr);
    const auto* crest = world.resources().findAssetOf<Emblem>("Crest");
    ASSERT_NE(crest, nullptr);
    EXPECT_EQ(crest->picture->name, "crest");
    EXPECT_EQ(crest->panel.root, original);

    SceneObject& copy = world.instantiate(*original);
    const auto* holder = copy.GetComponent<Holder>();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(copy.name, "Card");
    // The copy's label must be the Text of its own "Title" child. A plain copy of the reference
    // would still point into the original.
    EXPECT_EQ(holder->label.get(), copy.find("Title")->GetComponent<Text>());
    EXPECT_EQ(holder->money.get(), world.find("Values/Money")->GetComponent<ValueScript>());
    EXPECT_EQ(holder->emblem.get(), crest);
    // The original keeps pointing at its own child.
    EXPECT_EQ(original->GetComponent<Holder>()->label.get(),
              original->find("Title")->GetComponent<Text>());
}

TEST(ContentLoad, BadEntriesAreReportedWithFileAndPathAndSkipped) {
    TempGame game;
    game.write("scenes/Main.json", "{}");
    game.write("templates/Card.json", R"({ "components": [
        { "type": "Holder", "label": "Nope", "emblem": "Missing" } ] })");
    // Two separate faults in one file: a template that does not exist and a key the class lacks.
    // Both must be reported, so the first must not end the reading of the file.
    game.write("assets/Emblem/Crest.json", R"({ "panel": "NoSuchTemplate", "shine": 1 })");
    game.write("assets/Gizmo/Thing.json", "{}");
    const Registry registry = testRegistry();
    const GameFolder folder = GameFolder::load(game.dir());
    World world;
    const auto& log = world.log().capture();
    // One for each line compared below: one for the unknown class, two for Card and two for Crest.
    EXPECT_EQ(folder.install(world, registry), 5);
    std::vector<std::string> lines;
    for (const auto& line : log) lines.push_back(line.text);
    // The order is that of the log, not of the keys in the files: Card has "label" before "emblem"
    // and Crest has "panel" before "shine", yet both pairs are logged the other way round.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "assets/Gizmo/Thing.json: unknown data asset class 'Gizmo'",
                         "templates/Card.json: components[0].emblem: no asset named 'Missing' of "
                         "the field's class",
                         "templates/Card.json: components[0].label: no object at 'Nope'",
                         "assets/Emblem/Crest.json: shine: unknown field 'shine'",
                         "assets/Emblem/Crest.json: panel: no template named 'NoSuchTemplate'",
                     }));
    // What could load did.
    EXPECT_NE(world.resources().findTemplate("Card")->GetComponent<Holder>(), nullptr);
}

// Worlds that share one install: each logs what the install logged and counts its errors,
// finds the same templates and assets, and places copies that point into its own scene.
TEST(ContentLoad, WorldsOnASharedInstallSeeItsResourcesAndItsLines) {
    TempGame game;
    game.write("scenes/Main.json", R"({ "objects": [
        { "name": "Values", "children": [ { "name": "Money", "components": [
            { "type": "ValueScript", "valueType": "money" } ] } ] } ] })");
    game.write("templates/Card.json", R"({ "components": [
        { "type": "Holder", "money": "/Values/Money", "emblem": "Crest", "shine": 1 } ] })");
    game.write("assets/Emblem/Crest.json", R"({ "panel": "Card" })");
    const Registry registry = testRegistry();
    const GameFolder folder = GameFolder::load(game.dir());
    const SharedInstall shared = folder.installShared(registry);
    // Only "shine" counts. The scene path "/Values/Money" has nothing to resolve to without a
    // scene, and that is no error.
    EXPECT_EQ(shared.errors, 1);
    const SceneObject* original = shared.resources->findTemplate("Card");
    ASSERT_NE(original, nullptr);
    // The World of the first pass is destroyed before the second begins, so finding the same
    // original again also shows that the shared resources outlast a World that used them.
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        World world(WorldOptions{}, shared.resources);
        const auto& log = world.log().capture();
        // The third argument hands over the finished install. The return value is still 1, so a
        // caller that checks it sees the same result as with an install of its own.
        EXPECT_EQ(folder.install(world, registry, shared), 1);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], (LogLine{LogLevel::Error,
                                   "templates/Card.json: components[0].shine: unknown field "
                                   "'shine'"}));
        ASSERT_TRUE(world.loadSceneNow("Main"));
        EXPECT_EQ(world.resources().findTemplate("Card"), original);
        const auto* holder = world.instantiate(*original).GetComponent<Holder>();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->money.get(), world.find("Values/Money")->GetComponent<ValueScript>());
        EXPECT_EQ(holder->emblem.get(), world.resources().findAssetOf<Emblem>("Crest"));
    }
    // The original waits for its next placing, its scene reference unresolved.
    EXPECT_EQ(original->GetComponent<Holder>()->money.get(), nullptr);
}

// Later loads of a scene (each game over) copy its first build: what they make must be what
// a build makes, references into the new objects and survivors included.
TEST(ContentLoad, ASceneLoadedAgainIsBuiltAfreshEveryTime) {
    TempGame game;
    game.write("scenes/Main.json", R"({ "objects": [
        { "name": "Values", "children": [ { "name": "Money", "components": [
            { "type": "ValueScript", "valueType": "money" } ] } ] },
        { "name": "H", "components": [ { "type": "Holder", "money": "Values/Money" } ] },
        { "name": "Keep", "dontDestroyOnLoad": true } ] })");
    // Refers to what survived from Main, so each load finds the survivors of its own time.
    game.write("scenes/Other.json", R"({ "objects": [
        { "name": "H", "components": [ { "type": "Holder", "money": "Values/Money" } ] } ] })");
    game.write("scenes/Broken.json", R"({ "objects": [ { "name": "B", "shine": 1 } ] })");
    const Registry registry = testRegistry();
    const GameFolder folder = GameFolder::load(game.dir());
    World world;
    const auto& log = world.log().capture();
    folder.install(world, registry);
    // Counts the root objects of a name, where find would give just one of them. It reads the
    // world anew at each call.
    const auto roots = [&world](const std::string& name) {
        return std::count_if(world.roots().begin(), world.roots().end(),
                             [&](const auto& root) { return root->name == name; });
    };
    // Kept outside the loop so that it still refers to the previous load's object when the next
    // load has finished. It must then read as null; in the first pass it is null because nothing
    // was assigned.
    Ref<ValueScript> before;
    for (int load = 1; load <= 3; ++load) {
        SCOPED_TRACE(load);
        ASSERT_TRUE(world.loadSceneNow("Main"));
        auto* money = world.find("Values/Money")->GetComponent<ValueScript>();
        EXPECT_EQ(before.get(), nullptr);  // the last load's objects are gone
        // A copy of the first build that kept its old references would point at a destroyed or
        // foreign Money here.
        EXPECT_EQ(world.find("H")->GetComponent<Holder>()->money.get(), money);
        EXPECT_EQ(roots("Keep"), load);  // each load adds one, the earlier ones survive
        EXPECT_TRUE(world.find("Keep")->dontDestroyOnLoad);
        before = money;
    }
    // A survivor whose name two loads share is found anew each time.
    world.find("Keep")->name = "Values";
    world.createObject("Money", world.find("Values")).AddComponent<ValueScript>();
    // Both passes load the same file, but "Values/Money" means another object each time: the end
    // of the first pass retires the old survivor by renaming it and puts a new one in its place. A
    // reference remembered from the first load would fail in the second pass.
    for (int load = 0; load < 2; ++load) {
        world.loadSceneNow("Other");
        EXPECT_EQ(world.find("H")->GetComponent<Holder>()->money.get(),
                  world.find("Values/Money")->GetComponent<ValueScript>());
        // Renamed before the new "Values" is made, as otherwise two roots would answer to the same
        // path.
        world.find("Values")->name = "Old";
        // Without this flag the object would go with the next scene load, and "Values/Money" would
        // find nothing.
        world.createObject("Values").dontDestroyOnLoad = true;
        world.createObject("Money", world.find("Values")).AddComponent<ValueScript>();
    }
    // Errors come with every load.
    const std::size_t linesBefore = log.size();
    for (int load = 0; load < 2; ++load) world.loadSceneNow("Broken");
    ASSERT_EQ(log.size(), linesBefore + 2);
    EXPECT_EQ(log.back().text, "scenes/Broken.json: objects[0].shine: unknown field 'shine'");
}

TEST(ContentLoad, FilesThatCanNotLoadStopWithFileLineAndColumn) {
    // The error is only the start of the expected message, so a case can fix the file and position
    // and leave the parser's own wording open.
    struct Case {
        std::string file, text, error;
    };
    // Columns count from 1. In the Card case the brace after the comma is the 16th character. In
    // the second nesting case 21 characters come before the brackets and the outer object is level
    // 1, so the 1000th bracket is level 1001, at column 21 + 1000 = 1021; the four brackets in the
    // string do not count. In the last case two characters and 100,000 x's put the bad byte at
    // column 100,003.
    const std::vector<Case> cases = {
        {"scenes/Main.json", "{ \"objects\": [\n  { \"name\": \"A\" }\n  { \"name\": \"B\" } ] }",
         "scenes/Main.json:3:3: "},
        {"templates/Card.json", "{ \"name\": \"A\", }", "templates/Card.json:1:16: "},
        {"game.json", R"({ "firstScene": "Main" })", "game.json: name: "},
        {"game.json", R"({ "name": "../up", "firstScene": "Main" })", "game.json: name: "},
        {"game.json", R"({ "name": "t", "firstScene": "Elsewhere" })", "game.json: firstScene: "},
        {"game.json", R"({ "name": "t", "firstScene": "Main", "menuScene": "Elsewhere" })",
         "game.json: menuScene: no scene 'scenes/Elsewhere.json'"},
        {"game.json", R"({ "name": "t", "firstScene": "Main", "menuScene": 3 })",
         "game.json: menuScene: "},
        {"game.json", R"({ "name": "t", "firstScene": "Main", "store": { "scrambleKey": "x" } })",
         "game.json: store.scrambleKey: expected a number"},
        // Numbers beyond a double, in every kind of file.
        {"scenes/Main.json", "{ \"objects\": [\n  { \"name\": 1e400 } ] }",
         "scenes/Main.json:2:13: the number 1e400 is beyond the range of a double"},
        {"scenes/Main.json", "8e308", "scenes/Main.json:1:1: the number 8e308 is beyond the range"},
        {"templates/Card.json", "{ \"a\": -1e999 }", "templates/Card.json:1:8: the number -1e999 "},
        {"assets/Emblem/Crest.json", "[1E+400]",
         "assets/Emblem/Crest.json:1:2: the number 1E+400 "},
        {"game.json", R"({ "name": "t", "firstScene": "Main", "x": 2e308 })",
         "game.json:1:43: the number 2e308 "},
        // Nesting: the parser stops at the first level too deep, brackets in strings aside.
        {"scenes/Main.json", std::string(50'000, '[') + std::string(50'000, ']'),
         "scenes/Main.json:1:1001: nesting deeper than 1000 levels"},
        {"scenes/Main.json", "{\"a\": \"[[[[\\\"\", \"b\": " + std::string(1000, '[') + "{} }",
         "scenes/Main.json:1:1021: nesting deeper than 1000 levels"},
        // Parser messages quote what they read: within bounds and as valid UTF-8.
        {"scenes/Main.json", "{\"" + std::string(100'000, 'x') + "\xff\": 1}",
         "scenes/Main.json:1:100003: syntax error while parsing object key - invalid string: "
         "ill-formed UTF-8 byte; last read: '\"xxx"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file + " " + c.text);
        TempGame game;
        // Written first so that cases about other files do not fail for want of the first scene. A
        // case about Main.json itself replaces it in the next line.
        game.write("scenes/Main.json", "{}");
        game.write(c.file, c.text);
        try {
            GameFolder::load(game.dir());
            // Reached only if load did not throw. It records the failure without leaving the test,
            // so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.substr(0, c.error.size()), c.error) << message.substr(0, 200);
            // The case with a key of 100,000 characters is the one that needs this: the message
            // may quote only a piece of what was read.
            EXPECT_LT(message.size(), 400u);
            // A message that validUtf8 leaves unchanged was well formed already, even where the
            // file held the byte 0xff.
            EXPECT_EQ(validUtf8(message), message);
        }
    }
}

// Files are parsed on several threads; the fault reported is still the one met first in the
// order files are taken in: scenes, the first scene's presence, templates, assets, by name.
TEST(ContentLoad, OfManyBrokenFilesTheFirstInOrderIsReported) {
    TempGame game;
    game.write("scenes/Main.json", "{}");
    // Starting at 1000 keeps the numbers at four digits, so the order by name is also the order by
    // number: Card1000 to Card1199.
    for (int i = 0; i < 200; ++i)
        game.write("templates/Card" + std::to_string(1000 + i) + ".json", R"({ "name": "C" })");
    // The later of the two broken templates is written first, so the order of writing cannot be
    // what makes Card1017 the one reported.
    game.write("templates/Card1150.json", "{ broken");
    game.write("templates/Card1017.json", "{ \"name\": }");
    game.write("assets/Emblem/Crest.json", "[");
    const auto loadError = [&game]() -> std::string {
        try {
            GameFolder::load(game.dir());
        } catch (const ContentError& e) {
            return e.what();
        }
        return "loaded";
    };
    // Repeated because the threads may finish in a different order from run to run; the reported
    // file must not change with it.
    for (int run = 0; run < 5; ++run)
        EXPECT_EQ(loadError().substr(0, 26), "templates/Card1017.json:1:");
    // The templates are still broken, but the check for the first scene comes before them, so its
    // message takes over.
    game.write("game.json", R"({ "name": "t", "firstScene": "Elsewhere" })");
    EXPECT_EQ(loadError().substr(0, 21), "game.json: firstScene");
}

TEST(ContentLoad, RepeatedKeysWarnWithFileAndPathAndTheLastValueCounts) {
    TempGame game;
    // There is no scene "Menu", so load succeeds only if the second value is the one used.
    game.write("game.json", R"({ "name": "t", "firstScene": "Menu", "firstScene": "Main" })");
    game.write("scenes/Main.json", R"({ "objects": [ { "name": "Values", "children": [
        { "name": "Money", "components": [ { "type": "ValueScript", "valueType": "money" } ] },
        { "name": "Old", "active": true, "name": "People", "active": false } ] } ] })");
    game.write("templates/Card.json", R"({ "components": [ { "type": "Text", "text": "a",
        "fontSize": 3, "text": "b" } ] })");
    game.write("assets/Emblem/Crest.json", R"({ "panel": "Card", "panel": null })");
    const Registry registry = testRegistry();
    const GameFolder folder = GameFolder::load(game.dir());
    World world;
    const auto& log = world.log().capture();
    // Repeated keys are warnings, and the returned count covers errors only.
    EXPECT_EQ(folder.install(world, registry), 0);
    ASSERT_TRUE(world.loadSceneNow("Main"));
    // The game.json line is expected although the capture starts after load has read that file.
    // The scene's lines come last, since the scene is loaded after install.
    EXPECT_EQ(log, (std::vector<LogLine>{
                       {LogLevel::Warning,
                        "game.json: firstScene: the key 'firstScene' is repeated; the last value "
                        "counts"},
                       {LogLevel::Warning,
                        "templates/Card.json: components[0].text: the key 'text' is repeated; "
                        "the last value counts"},
                       {LogLevel::Warning,
                        "assets/Emblem/Crest.json: panel: the key 'panel' is repeated; the last "
                        "value counts"},
                       {LogLevel::Warning,
                        "scenes/Main.json: objects[0].children[1].name: the key 'name' is "
                        "repeated; the last value counts"},
                       {LogLevel::Warning,
                        "scenes/Main.json: objects[0].children[1].active: the key 'active' is "
                        "repeated; the last value counts"},
                   }));
    const SceneObject* people = world.find("Values/People");
    ASSERT_NE(people, nullptr);
    EXPECT_FALSE(people->activeSelf());
    EXPECT_EQ(world.find("Values/Old"), nullptr);
    EXPECT_EQ(world.resources().findTemplate("Card")->GetComponent<Text>()->text, "b");
    // The last value is null, which clears the reference: an earlier "Card" must not show through.
    EXPECT_EQ(world.resources().findAssetOf<Emblem>("Crest")->panel.root, nullptr);
}

TEST(ContentLoad, ObjectsNestedTooDeepAreAnErrorAndTheOuterOnesLoad) {
    TempGame game;
    std::string tree = R"({ "name": "L1" })";
    // Wraps the tree from the inside out, adding kMaxObjectDepth objects around "L1", one level
    // more than allowed. The names do not follow the depth: with a limit of 3 the nesting would be
    // L2, L3, L4, L1, and L1 is the object that is cut.
    for (int level = kMaxObjectDepth + 1; level > 1; --level)
        tree = R"({ "name": "L)" + std::to_string(level) + R"(", "children": [ )" + tree + " ] }";
    game.write("scenes/Main.json", R"({ "objects": [ )" + tree + " ] }");
    const GameFolder folder = GameFolder::load(game.dir());
    World world;
    const auto& log = world.log().capture();
    EXPECT_EQ(folder.install(world, testRegistry()), 0);
    ASSERT_TRUE(world.loadSceneNow("Main"));
    std::string path = "objects[0]";
    // "objects[0]" is level 1 and each step adds one, so kMaxObjectDepth steps name the first
    // object beyond the limit.
    for (int level = 1; level <= kMaxObjectDepth; ++level) path += ".children[0]";
    EXPECT_EQ(log,
              (std::vector<LogLine>{
                  {LogLevel::Error, "scenes/Main.json: " + path + ": objects nest deeper than " +
                                        std::to_string(kMaxObjectDepth) + " levels"}}));
    const SceneObject* deepest = world.roots().front().get();
    // One step fewer than in the path above, which ends at the last object allowed. It must exist
    // and have no children.
    for (int level = 1; level < kMaxObjectDepth; ++level) deepest = deepest->children()[0].get();
    EXPECT_TRUE(deepest->children().empty());
}

TEST(ContentLoad, StoreSettingsComeFromGameJson) {
    TempGame game;
    game.write("scenes/Main.json", "{}");
    // The default game.json has no "store", so the key must equal that of a default
    // KeystashSettings.
    EXPECT_EQ(GameFolder::readInfo(game.dir()).store.key, KeystashSettings{}.key);
    game.write("game.json",
               R"({ "name": "t", "firstScene": "Main", "referenceResolution": [720, 1280],
        "store": { "scrambleKey": 99, "checksumSuffix": "_abc" } })");
    // Read again after the file was replaced; the result must hold the new values, with
    // "scrambleKey" arriving in store.key and the two-number array as a Vector2.
    const GameInfo info = GameFolder::readInfo(game.dir());
    EXPECT_EQ(info.store.key, 99);
    EXPECT_EQ(info.store.checksumSuffix, "_abc");
    EXPECT_EQ(info.referenceResolution, (Vector2{720, 1280}));
}

}  // namespace
}  // namespace corvel
