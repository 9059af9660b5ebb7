// A template naming a base: the merged tree the scene builder sees, and where its errors point.

#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/TemplateBase.hpp"

namespace corvel {
namespace {

using Templates = std::map<std::string, TemplateFile, std::less<>>;

// Builds a set of two templates. The map keys are the names a "base" refers to, while the file
// paths are what error messages and locate show.
Templates withBase(const char* base, const char* derived) {
    return {{"Card", {"templates/Card.json", Json::parse(base)}},
            {"Tax", {"templates/Tax.json", Json::parse(derived)}}};
}

// The paths in the tests count on this layout: EventScript is component 0, Animator is component
// 1, and Title is child 0 with one Text.
const char* kBaseCard = R"({ "name": "Card",
    "components": [
      { "type": "EventScript", "maxDraws": 100,
        "textFields": { "titleText": { "textField": "Title", "textContent": "?" } },
        "conditions": [ { "value": "money" }, { "value": "people" } ] },
      { "type": "Animator", "parameters": [ { "name": "CardPos", "type": "Float" } ] } ],
    "children": [ { "name": "Title", "components": [ { "type": "Text", "fontSize": 30 } ] } ] })";

TEST(TemplateBase, TheDerivedFileOverridesAddsAndMergesByName) {
    struct Case {
        const char* what;
        const char* derived;
        const char* path;  // JSON pointer into the merged tree
        const char* expected;
    };
    // Components are matched by type and children by name; what finds no partner is appended. So
    // Image lands at index 2, after the base's two. Of two Animators the first merges into the
    // base's one at index 1, and only the second becomes index 2. Records merge member by member,
    // while an array of plain values such as the conditions is taken whole from the derived file.
    const Case cases[] = {
        {"a field overrides", R"({"base": "Card", "components": [{"type": "EventScript",
            "maxDraws": 1}]})",
         "/components/0/maxDraws", "1"},
        {"a component is added", R"({"base": "Card", "components": [{"type": "Image"}]})",
         "/components/2/type", R"("Image")"},
        {"a second component of a type is added",
         R"({"base": "Card", "components": [{"type": "Animator"}, {"type": "Animator"}]})",
         "/components/2/type", R"("Animator")"},
        {"a nested record merges member by member",
         R"({"base": "Card", "components": [{"type": "EventScript",
            "textFields": {"titleText": {"textContent": "Treasurer"}}}]})",
         "/components/0/textFields/titleText",
         R"({"textField": "Title", "textContent": "Treasurer"})"},
        {"an array is replaced",
         R"({"base": "Card", "components": [{"type": "EventScript",
            "conditions": [{"value": "year"}]}]})",
         "/components/0/conditions", R"([{"value": "year"}])"},
        {"a child merges by name", R"({"base": "Card", "children": [{"name": "Title",
            "components": [{"type": "Text", "text": "Hi"}]}]})",
         "/children/0/components/0", R"({"type": "Text", "fontSize": 30, "text": "Hi"})"},
        {"a child is added", R"({"base": "Card", "children": [{"name": "Answer"}]})",
         "/children/1/name", R"("Answer")"},
        {"the base member is gone", R"({"base": "Card"})", "/components/1/type", R"("Animator")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        const MergedTemplate merged = mergeTemplate("Tax", withBase(kBaseCard, c.derived), errors);
        EXPECT_TRUE(errors.empty());
        // The key only steers the merge, so it must not be left for the scene builder to meet as a
        // field.
        EXPECT_FALSE(merged.json.contains("base"));
        // If the merge did not produce the path, at throws and the case fails there.
        EXPECT_EQ(merged.json.at(Json::json_pointer(c.path)), Json::parse(c.expected));
    }
}

TEST(TemplateBase, BasesChainAndTheMergedPartsNameTheFileTheyWereWrittenIn) {
    // Tax lists Image first and EventScript second, unlike the base, so its own indices differ
    // from the merged ones. The merged order is EventScript 0, Animator 1, Image 2.
    Templates templates = withBase(kBaseCard, R"({"base": "Card", "components": [
        {"type": "Image"}, {"type": "EventScript", "maxDraws": 1}]})");
    templates["Rare"] = {"templates/Rare.json", Json::parse(R"({"base": "Tax",
        "components": [{"type": "EventScript", "cardPropability": 0.1}]})")};
    std::vector<std::string> errors;
    const MergedTemplate merged = mergeTemplate("Rare", templates, errors);
    EXPECT_TRUE(errors.empty());
    // The value 1 comes from Tax and replaces Card's 100. Rare says nothing about maxDraws, so the
    // middle of the chain must survive the last merge.
    EXPECT_EQ(merged.json["components"][0]["maxDraws"], 1);
    EXPECT_EQ(merged.json["components"][0]["cardPropability"], 0.1);
    EXPECT_EQ(merged.json["components"][2]["type"], "Image");

    // locate takes a path in the merged tree and answers with the file that wrote the part. Rare
    // wrote this one itself, so no base is named in brackets.
    EXPECT_EQ(merged.locate("components[0].cardPropability"),
              "templates/Rare.json: components[0].cardPropability");
    // Written in the middle template, at its own index.
    EXPECT_EQ(merged.locate("components[0].maxDraws"),
              "templates/Rare.json (base templates/Tax.json): components[1].maxDraws");
    // Nothing above Card touches this value, so the answer goes back through two bases to the file
    // at the start of the chain.
    EXPECT_EQ(merged.locate("children[0].components[0].fontSize"),
              "templates/Rare.json (base templates/Card.json): children[0].components[0].fontSize");
    // Below what any file wrote (a reference inside a value): the nearest known part.
    EXPECT_EQ(merged.locate("components[2].sprite.x"),
              "templates/Rare.json (base templates/Tax.json): components[0].sprite.x");
}

TEST(TemplateBase, AMissingOrCyclicBaseIsAnErrorAndTheTemplateStandsAlone) {
    struct Case {
        const char* what;
        Templates templates;
        const char* error;
    };
    // Every case asks for Tax. The error belongs to the file whose "base" can not be followed: in
    // the cycle Tax may name Card, and it is Card's way back to Tax that closes the loop, so
    // Card.json is the file named.
    const Case cases[] = {
        {"missing",
         {{"Tax", {"templates/Tax.json", Json::parse(R"({"base": "Crad", "name": "Tax"})")}}},
         "templates/Tax.json: base: no template named 'Crad'"},
        {"not a name",
         {{"Tax", {"templates/Tax.json", Json::parse(R"({"base": 3, "name": "Tax"})")}}},
         "templates/Tax.json: base: a base is the name of a template"},
        {"itself",
         {{"Tax", {"templates/Tax.json", Json::parse(R"({"base": "Tax", "name": "Tax"})")}}},
         "templates/Tax.json: base: the bases come back to where they started: Tax -> Tax"},
        {"a cycle",
         {{"Tax", {"templates/Tax.json", Json::parse(R"({"base": "Card", "name": "Tax"})")}},
          {"Card", {"templates/Card.json", Json::parse(R"({"base": "Tax", "tag": "c"})")}}},
         "templates/Card.json: base: the bases come back to where they started: Tax -> Card -> "
         "Tax"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        const MergedTemplate merged = mergeTemplate("Tax", c.templates, errors);
        // Comparing the whole list also proves that the fault is reported once and that following
        // a cycle ends.
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
        // The template's own members are kept although its base could not be used.
        EXPECT_EQ(merged.json["name"], "Tax");
        EXPECT_FALSE(merged.json.contains("base"));
    }
}

// Goes the whole way from files on disk through GameFolder to the world's log, where the tests
// above call the merge directly.
TEST(TemplateBase, ContentErrorsOfADerivedTemplateNameTheFileAndPathToFix) {
    testsupport::TempDir dir;
    const auto write = [&](const std::string& name, const std::string& text) {
        // An ofstream does not create folders, so the parent is made first; for one that already
        // exists this does nothing.
        std::filesystem::create_directories((dir.path() / name).parent_path());
        std::ofstream(dir.path() / name) << text;
    };
    write("game.json", R"({ "name": "t", "firstScene": "Main" })");
    write("scenes/Main.json", R"({ "objects": [] })");
    write("templates/Card.json", R"({ "components": [ { "type": "Text", "fontSize": 30 } ],
        "children": [ { "name": "Title", "components": [ { "type": "Text" } ] } ] })");
    // The misspelt field stands in the second component of this file, but that Text merges into
    // Card's at index 0. The error must still say components[1], the place where an author finds
    // it.
    write("templates/Tax.json", R"({ "base": "Card", "components": [ { "type": "Image" },
        { "type": "Text", "fontSise": 20 } ] })");
    write("templates/Odd.json", R"({ "base": "Nowhere" })");

    Registry registry;
    // Done before install, which is handed this registry to look up component types such as Text
    // and Image.
    registerPlatformTypes(registry);
    const GameFolder folder = GameFolder::load(dir.path());
    World world;
    // Capturing starts before install, so the errors it logs are in the list.
    const auto& log = world.log().capture();
    // The result is the number of problems, one for each of the two lines expected below.
    EXPECT_EQ(folder.install(world, registry), 2);
    std::vector<std::string> lines;
    for (const auto& line : log) lines.push_back(line.text);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "templates/Odd.json: base: no template named 'Nowhere'",
                         "templates/Tax.json: components[1].fontSise: unknown field 'fontSise'"}));
    // An unknown field does not cost the author the template: Tax is still installed, with the
    // Title child that only its base declares.
    const SceneObject* tax = world.resources().findTemplate("Tax");
    ASSERT_NE(tax, nullptr);
    EXPECT_NE(tax->find("Title"), nullptr);
    // The base's Text merged with Tax's, plus the added Image. Without the match by type there
    // would be three.
    EXPECT_EQ(tax->components().size(), 2u);
}

}  // namespace
}  // namespace corvel
