// Placeholder replacement: every keyword, the warnings, the replacement precedence, and the
// display component that keeps a text field filled.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/text/TextReplacement.hpp"
#include "corvel/text/TextReplacementDisplay.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using V = valueDefinitions::values;
using Lines = std::vector<std::string>;

// An empty log is an expectation too: that input must not log anything.
struct Case {
    std::string input;
    std::string output;
    Lines log;  // every line, in order
};

// A value manager with values added under it; every log line is kept as "level: text".
class PlaceholderWorld : public ::testing::Test {
protected:
    // The sink is added after the members are built, so lines from creating the manager are not
    // kept. Members of derived fixtures are built after this body runs, and their lines are.
    PlaceholderWorld() {
        world.log().addSink([this](const LogLine& line) {
            log.push_back(std::string(logLevelName(line.level)) + ": " + line.text);
        });
    }

    // Looks the parent up by the name given to the manager's object below, so a value can later be
    // found by a path such as "Values/Money".
    ValueScript& addValue(const std::string& objectName, V type, float amount) {
        return testsupport::addValueUnder(world, world.find("Values"), objectName, type, amount);
    }
    // Hands over the lines and leaves the log empty, so each check sees only what was logged since
    // the one before.
    Lines takeLog() { return std::exchange(log, {}); }

    World world;
    Lines log;
    // Its initializer uses the world, so it has to be declared after it.
    valueManager& manager = world.createObject("Values").AddComponent<valueManager>();
};

class TextReplacementTest : public PlaceholderWorld {
protected:
    void SetUp() override {
        // 42.5 has an exact binary form, so format=0 meets a true half and shows the rounding
        // rule: 43. The -0.25 below does the same for one decimal and gives -0.3.
        addValue("Money", V::money, 42.5f);
        addValue("Years", V::years, 7);
        addValue("People", V::people, 12345.678f);
        addValue("Health", V::health, -0.25f);
        addValue("Savings", V::money, 90);  // a second money value: the first one counts
        // Gives the new components one frame to start up before a test looks for their values.
        world.frame(0.02f);
        GameDictionary::SetEntry("party", "green");
        // The key has no space because spaces are taken out of a placeholder's body: {dict =
        // player name} asks for "playername".
        GameDictionary::SetEntry("playername", "Ada");
        // A text that looks like a placeholder itself, to show when replaced text is replaced
        // again.
        GameDictionary::SetEntry("motto", "{value=years}");
        // Drops what the set-up logged; expectCases compares the whole log and would otherwise
        // blame its first case for these lines.
        takeLog();
    }

    // Each case through both operations: translation changes no text, so they agree.
    void expectCases(const std::vector<Case>& cases) {
        // The log is taken after each of the two calls, so each operation must give the full list
        // of warnings by itself. One list for both would hide an operation that warns twice while
        // the other stays silent.
        for (const Case& c : cases) {
            SCOPED_TRACE("input: " + c.input);
            EXPECT_EQ(TextReplacement::ReplaceStringPlaceHolders(c.input), c.output);
            EXPECT_EQ(takeLog(), c.log);
            EXPECT_EQ(TextReplacement::TranslateAndReplace(c.input), c.output);
            EXPECT_EQ(takeLog(), c.log);
        }
    }
};

// Puts the level in front the way the fixture's sink writes it, so the result compares equal to a
// kept line.
std::string warn(const std::string& text) {
    return "warning: " + text;
}

// The name comes without spaces but the body as written: for "{ value = Money }" they are "Money"
// and " value = Money ".
std::string unknownValue(const std::string& name, const std::string& body) {
    return warn("The value '" + name + "' for the place holder {" + body + "} is unknown.");
}

std::string valueWithoutName(const std::string& body) {
    return warn("The keyword 'value' for the place holder {" + body +
                "} is not followed by a selections, e.g. 'value=years'");
}

// The keyword is the part before the "=", or the whole command if it has none; for the empty
// command after a trailing comma it is "".
std::string notRecognized(const std::string& keyword, const std::string& body) {
    return warn("Command '" + keyword + "' in place holder '" + body + "' is not recognized.");
}

std::string formatWithoutPattern(const std::string& body) {
    return warn("Command 'format' in text '" + body +
                "' is not followed by a valid parameter, e.g. format=0.0.");
}

std::string dictionaryWithoutKey(const std::string& keyword, const std::string& body) {
    return warn("The keyword '" + keyword + "' for the place holder {" + body +
                "} is not followed by a selections, e.g. '" + keyword + "=key'");
}

std::string noInventory(const std::string& item, const std::string& body) {
    return warn("The item '" + item + "' for the place holder {" + body +
                "} can't be searched because there is no script 'LocalInventory' found in the "
                "scene.");
}

std::string itemWithoutKey(const std::string& body) {
    return warn("The keyword 'item' for the place holder {" + body +
                "} is not followed by a selections, e.g. 'item=sword'");
}

// One message for two causes: no direction follows the keyword, or no value was selected before
// it.
std::string noPreviewValue(const std::string& body) {
    return warn("The keyword 'preview' for the place holder {" + body +
                "} is not followed by a selections or no value was defined yet.");
}

std::string noDeck(const std::string& direction, const std::string& body) {
    return warn("The preview for value '" + direction + "' for the place holder {" + body +
                "} can't be searched because there is no script 'CardStack' found in the "
                "scene.");
}

// Commands are split at commas and run from left to right. "value=money,format=#,##0" becomes
// three commands, so the pattern is just "#", which gives 43, and "##0" is taken for a keyword. A
// known type without a registered value is still a valid selection: {value=money,value=war} ends
// with nothing selected and without a warning.
TEST_F(TextReplacementTest, ValueAmountsInTheDefaultFormOrWithAPattern) {
    expectCases({
        {"You have {value=money} gold", "You have 42.5 gold", {}},
        // Halves away from zero.
        {"{value=money,format=0}", "43", {}},
        {"{value=health,format=0.0}", "-0.3", {}},
        {"{format=0.00,value=money}", "42.50", {}},
        {"{value=years,format=000}", "007", {}},
        // The default form has 7 significant digits.
        {"{value=people}", "12345.68", {}},
        {"{value=people,format=0.0}", "12345.7", {}},
        // A "," always separates commands, so a grouping pattern is cut short.
        {"{value=money,format=#,##0}", "43", {notRecognized("##0", "value=money,format=#,##0")}},
        // The later pattern wins.
        {"{format=0.000,value=money,format=0}", "43", {}},
        // A type without a registered value selects none.
        {"{value=war}", "<?>", {}},
        {"{value=money,value=war}", "<?>", {}},
        // A second "=" ends the parameter.
        {"{value=years=money}", "7", {}},
    });
}

// A faulty command is skipped, not the placeholder. In {foo=1,value=years,bar} the first and last
// commands warn in that order and the middle one still gives 7. Unlike value=war, an unknown name
// such as Money does not touch the selection, so {value=money,value=Money} stays at 42.5. "<?>"
// appears only if nothing was selected by the end.
TEST_F(TextReplacementTest, EachFaultyCommandWarnsAndTheLaterCommandsStillCount) {
    expectCases({
        // Value names and keywords are case-sensitive; numbers are no names.
        {"{value=Money}", "<?>", {unknownValue("Money", "value=Money")}},
        {"{value=8}", "<?>", {unknownValue("8", "value=8")}},
        {"{Value=money}", "<?>", {notRecognized("Value", "Value=money")}},
        // A failed selection keeps the one before.
        {"{value=money,value=Money}", "42.5", {unknownValue("Money", "value=money,value=Money")}},
        {"{value}", "<?>", {valueWithoutName("value")}},
        {"{value=}", "<?>", {valueWithoutName("value=")}},
        {"{foo}", "<?>", {notRecognized("foo", "foo")}},
        {"{foo=1,value=years,bar}",
         "7",
         {notRecognized("foo", "foo=1,value=years,bar"),
          notRecognized("bar", "foo=1,value=years,bar")}},
        {"{value=years,}", "7", {notRecognized("", "value=years,")}},
        {"{}", "<?>", {notRecognized("", "")}},
        {"{format}", "<?>", {formatWithoutPattern("format")}},
        {"{value=years,format=}", "7", {formatWithoutPattern("value=years,format=")}},
        {"{value=Money,format,foo}",
         "<?>",
         {unknownValue("Money", "value=Money,format,foo"),
          formatWithoutPattern("value=Money,format,foo"),
          notRecognized("foo", "value=Money,format,foo")}},
    });
}

// Spaces go even from inside a word, so "val ue=mon ey" reads as "value=money". The search in the
// text still needs the original spelling, or the placeholder would not be found and replaced.
TEST_F(TextReplacementTest, SpacesLeaveTheBodyButThePlaceholderIsReplacedAsWritten) {
    expectCases({
        {"{value = money}", "42.5", {}},
        {"You have { value = money , format = 0 } gold", "You have 43 gold", {}},
        {"{val ue=mon ey}", "42.5", {}},
        // The warnings quote the body as written.
        {"{ value = Money }", "<?>", {unknownValue("Money", " value = Money ")}},
        {"{ foo }", "<?>", {notRecognized("foo", " foo ")}},
    });
}

// In "{{value=years}}" the body is "{value=years", so the keyword is "{value" and the last "}"
// stays behind as plain text. With "{foo} and {foo}" both placeholders are found before anything
// is replaced: the first fills both places, and the second still warns although nothing is left to
// fill.
TEST_F(TextReplacementTest, PlaceholdersRunFromABraceToTheNextOneOnTheSameLine) {
    expectCases({
        {"A text without braces.", "A text without braces.", {}},
        {"", "", {}},
        {"{value=money} / {value=years}", "42.5 / 7", {}},
        {"{value=money}{value=years}", "42.57", {}},
        // Unclosed braces stay as they are.
        {"You have {value=money gold", "You have {value=money gold", {}},
        {"{value=money} and {oops", "42.5 and {oops", {}},
        {"oops} {value=years}", "oops} 7", {}},
        // No nesting: the body runs from the first "{" to the first "}".
        {"{{value=years}}", "<?>}", {notRecognized("{value", "{value=years")}},
        // A line break ends a brace's chance to open a placeholder.
        {"{value=\nyears}", "{value=\nyears}", {}},
        {"{line\nbreak} {value=years}", "{line\nbreak} 7", {}},
        // The first handling replaces every occurrence; each occurrence warns.
        {"{foo} and {foo}",
         "<?> and <?>",
         {notRecognized("foo", "foo"), notRecognized("foo", "foo")}},
        {"{value=years}, {value=years}", "7, 7", {}},
    });
}

// The placeholders are those of the input, handled in order, each replaced throughout the text as
// it stands by then. "{dict=motto} / {value=years}" first becomes "{value=years} / {value=years}",
// and the second step fills both with 7. In the reverse order the value step is over when the
// motto arrives, so its braces stay. A dictionary command without a key gives an empty text and
// does not fall back to a selected value.
TEST_F(TextReplacementTest, DictionaryTextsComeFirstAfterPreviewsAndTakeNoPattern) {
    expectCases({
        {"{dict=party}", "green", {}},
        {"{dictionary=party}", "green", {}},
        {"Party: {dict=absent}.", "Party: .", {}},
        {"{dict=Party}", "", {}},
        // Spaces leave the key as well.
        {"Hello {dict = player name}!", "Hello Ada!", {}},
        {"{value=money,dict=party,format=0}", "green", {}},
        {"{dict}", "", {dictionaryWithoutKey("dict", "dict")}},
        {"{value=money,dictionary=}",
         "",
         {dictionaryWithoutKey("dictionary", "value=money,dictionary=")}},
        // A replacement text is not searched for placeholders of its own...
        {"{dict=motto}", "{value=years}", {}},
        // ...but a later placeholder of the input fills its copies everywhere...
        {"{dict=motto} / {value=years}", "7 / 7", {}},
        {"{dict=motto} / {value=years} / {dict=motto}", "7 / 7 / 7", {}},
        // ...and only a later one.
        {"{value=years} / {dict=motto}", "7 / {value=years}", {}},
    });
}

// A failed item lookup counts as an amount of 0, not as "<?>", and still takes the pattern: 0.00.
// The lookup warns even where a value or dictionary text then wins.
TEST_F(TextReplacementTest, ItemsAreNotHeldWithoutAnInventory) {
    expectCases({
        {"{item=sword}", "0", {noInventory("sword", "item=sword")}},
        {"{item=sword,format=0.00}", "0.00", {noInventory("sword", "item=sword,format=0.00")}},
        {"{item}", "0", {itemWithoutKey("item")}},
        // A value comes before an item.
        {"{item=sword,value=money}", "42.5", {noInventory("sword", "item=sword,value=money")}},
        {"{item=sword,dict=party}", "green", {noInventory("sword", "item=sword,dict=party")}},
    });
}

// The same world with an inventory holding three swords; a shield is in the catalog only.
class TextReplacementInventoryTest : public TextReplacementTest {
protected:
    // The base set-up comes first because the inherited kinds of cases need its values and
    // dictionary entries. The log is emptied again at the end for the lines added here.
    void SetUp() override {
        TextReplacementTest::SetUp();
        const ObjectType* type = builtinRegistry().find("InventoryItem");
        ASSERT_NE(type, nullptr);
        for (const char* key : {"sword", "shield"}) {
            // release() gives the new object up and the unique_ptr<Asset> takes it over, so it has
            // one owner until it moves into the world's resources.
            std::unique_ptr<Asset> asset(dynamic_cast<Asset*>(type->create().release()));
            asset->name = key;
            world.resources().addAsset(std::move(asset), *type);
        }
        Inventory& inventory = world.createObject("Inventory").AddComponent<Inventory>();
        // Only the sword is put in. The shield stays at 0 held, which separates "known but not
        // held" from "unknown".
        inventory.AddItemAmount(
            dynamic_cast<InventoryItem*>(world.resources().findAsset("InventoryItem", "sword")), 3);
        takeLog();
    }
};

std::string unknownItem(const std::string& item, const std::string& body) {
    return warn("The item '" + item + "' for the place holder {" + body + "} is unknown.");
}

// Shield and axe both show 0, but only the axe warns, because it is not in the catalog. Sword with
// a capital is unknown as well: item keys are case-sensitive.
TEST_F(TextReplacementInventoryTest, ItemsShowTheHeldAmount) {
    expectCases({
        {"{item=sword} swords", "3 swords", {}},
        {"{item = sword, format=0.00}", "3.00", {}},
        // In the catalog but not held.
        {"{item=shield}", "0", {}},
        {"{item=Sword}", "0", {unknownItem("Sword", "item=Sword")}},
        {"{item=axe,format=0.0}", "0.0", {unknownItem("axe", "item=axe,format=0.0")}},
        {"{item}", "0", {itemWithoutKey("item")}},
        // A value still comes before an item.
        {"{item=sword,value=years}", "7", {}},
        {"{item=sword,dict=party}", "green", {}},
    });
}

// A preview works on the value selected so far, so order matters: {change=left,value=money} warns,
// and the later selection still shows 42.5. value=war selects nothing and therefore counts as no
// value. A failed preview leaves the field to the others: the amount is shown with its pattern, or
// the dictionary text if there is one.
TEST_F(TextReplacementTest, PreviewsNeedAValueFirstAndFallBackToItWithoutADeck) {
    expectCases({
        {"{value=money,change=left}", "42.5", {noDeck("left", "value=money,change=left")}},
        {"{value=money,result=right,format=0}",
         "43",
         {noDeck("right", "value=money,result=right,format=0")}},
        {"{change=left,value=money}", "42.5", {noPreviewValue("change=left,value=money")}},
        {"{value=money,change}", "42.5", {noPreviewValue("value=money,change")}},
        {"{value=money,result=}", "42.5", {noPreviewValue("value=money,result=")}},
        {"{result=left}", "<?>", {noPreviewValue("result=left")}},
        {"{value=war,change=left}", "<?>", {noPreviewValue("value=war,change=left")}},
        {"{value=money,change=up,dict=party}",
         "green",
         {noDeck("up", "value=money,change=up,dict=party")}},
    });
}

// A deck whose card on show answers: left +10 money (+5 more from a second change), right sets
// money to 30, up leaves money alone, down is random; add0 is conditional on the years.
class TextPreviewTest : public TextReplacementTest {
protected:
    using Mod = EventScript::E_ModificationType;
    using Result = EventScript::result;

    // Fills valueSet for a set and valueAdd for the other types, so an amount given with addRandom
    // lands in valueAdd.
    static EventScript::resultModifier change(Mod type, V value, float amount) {
        EventScript::resultModifier m;
        m.modificationType = type;
        m.modifier = value;
        (type == Mod::set ? m.valueSet : m.valueAdd) = amount;
        return m;
    }
    // Leaves resultType at its default; answers of another type set it themselves in showCard.
    static Result simple(std::vector<EventScript::resultModifier> changes) {
        Result r;
        r.modifiers.valueChanges = std::move(changes);
        return r;
    }

    // Not part of the set-up, so a test can first look at a deck that shows no card.
    void showCard() {
        SceneObject& card = world.createObject("Card");
        EventScript& script = card.AddComponent<EventScript>();
        EventScript::resultGroup& results = script.Results;
        // The years change stands between the two money changes, so the sum for money, 10 + 5 =
        // 15, has to skip it.
        results.resultLeft = simple({change(Mod::add, V::money, 10), change(Mod::add, V::years, 1),
                                     change(Mod::add, V::money, 5)});
        // The set discards the 99 before it: the result is 30 and the change 30 - 42.5 = -12.5.
        results.resultRight =
            simple({change(Mod::add, V::money, 99), change(Mod::set, V::money, 30)});
        // 7 - 100 would be -93, which the lower limit turns into 0.
        results.resultUp = simple({change(Mod::add, V::years, -100)});
        // The type alone makes the preview "?"; no changes are needed for it.
        results.resultDown.resultType = EventScript::resultTypes::random;
        Result& conditional = results.additional_choice_0;
        conditional.resultType = EventScript::resultTypes::conditional;
        EventScript::condition moreThanFiveYears;
        moreThanFiveYears.value = V::years;
        // The years are 7, so the condition holds and the preview must be +1; the -1 of the other
        // branch would show that the wrong one was taken.
        moreThanFiveYears.valueMin = 5;
        conditional.conditions = {moreThanFiveYears};
        conditional.modifiersTrue.valueChanges = {change(Mod::add, V::money, 1)};
        conditional.modifiersFalse.valueChanges = {change(Mod::add, V::money, -1)};
        // Even a random change with amount 0 gives "?" for money. Years, which it does not touch,
        // gets a plain 0.
        results.additional_choice_1 = simple({change(Mod::addRandom, V::money, 0)});
        deck.spawnedCard = &card;
    }

    // Built with the fixture, so a deck is there in each of these tests and the lookup gets past
    // the warning about a missing CardStack.
    CardStack& deck = world.createObject("Deck").AddComponent<CardStack>();
};

std::string previewCannot(const std::string& direction, const std::string& body,
                          const std::string& why) {
    return warn("The preview for value '" + direction + "' for the place holder {" + body +
                "} can't be searched because " + why);
}

// The lookup goes from the deck to its card to the card's EventScript. Each step that fails has
// its own warning, and both fall back to the current amount.
TEST_F(TextPreviewTest, TheDeckMustShowACardWithACardComponent) {
    expectCases(
        {{"{value=money,change=left}",
          "42.5",
          {previewCannot("left", "value=money,change=left", "there is no actual spawned card.")}}});
    // An object without an EventScript, so the lookup gets one step further than above.
    deck.spawnedCard = &world.createObject("Picture");
    expectCases(
        {{"{value=money,result=left}",
          "42.5",
          {previewCannot("left", "value=money,result=left",
                         "there is no 'EventScrip' attached to the actual spawned card.")}}});
}

// "change" shows the difference and "result" the amount after it, both without altering the value
// itself. For left that is 15 and 42.5 + 15 = 57.5. A direction that is not known gives a change
// of 0 with a warning, unlike a missing deck or card, where the current amount is shown.
TEST_F(TextPreviewTest, ChangesAndResultsOfTheCardOnShow) {
    showCard();
    expectCases({
        // Changes of the type add up; a set replaces what came before it.
        {"{value=money,change=left}", "15", {}},
        {"{value=years,change=left}", "1", {}},
        {"{value=money,change=right}", "-12.5", {}},
        {"{value=money,result=right}", "30", {}},
        {"{value=money,change=up}", "0", {}},
        // The result stays inside the value's limits: 42.5 + 15 and 7 - 100.
        {"{value=money,result=left,format=0.0}", "57.5", {}},
        {"{value=years,result=up}", "0", {}},
        {"{value=money,change=add0}", "1", {}},
        // Chance decides: the whole answer or one random change.
        {"{value=money,change=down}", "?", {}},
        {"{value=money,result=down}", "?", {}},
        {"{value=money,change=add1}", "?", {}},
        {"{value=years,change=add1}", "0", {}},
        // The change wins over a result and over a dictionary text.
        {"{value=money,result=left,change=right,dict=party}", "-12.5", {}},
        // Directions are exact.
        {"{value=money,change=Left}",
         "0",
         {warn("The swipe direction 'Left' for the text replacement can not be determined. "
               "Possible strings are 'left','right','up','down','add0' or 'add1'")}},
    });
}

// 95 + 15 = 110 is held at 100, while the change is still shown as the full 15: only results are
// limited.
TEST_F(TextPreviewTest, AResultBeyondTheMaximumIsHeldThere) {
    showCard();
    world.find("Values/Money")->GetComponent<ValueScript>()->value = 95;
    expectCases(
        {{"{value=money,result=left}", "100", {}}, {"{value=money,change=left}", "15", {}}});
}

// Uses no fixture because PlaceholderWorld creates a manager. The name is a known one, so nothing
// is logged, and "<?>" takes no pattern.
TEST(TextReplacementWithoutValues, ValuePlaceholdersFindNothingWithoutAManager) {
    World world;
    const std::vector<LogLine>& log = world.log().capture();
    EXPECT_EQ(TextReplacement::ReplaceStringPlaceHolders("{value=money} / {value=money,format=0}"),
              "<?> / <?>");
    EXPECT_TRUE(log.empty());
}

// A translation manager, a money value, and displays whose text fields start as "unset".
class TextReplacementDisplayTest : public PlaceholderWorld {
protected:
    // The fields are set after the component is added but before a frame runs, so the first frame
    // already works with them. Without a field, textField.textField is left unset and shown() must
    // not be called.
    TextReplacementDisplay& addDisplay(const std::string& name, const std::string& text,
                                       bool autoactualization, bool withField = true) {
        SceneObject& object = world.createObject(name);
        auto& display = object.AddComponent<TextReplacementDisplay>();
        if (withField) {
            auto& label = object.AddComponent<Text>();
            label.text = "unset";
            display.textField.textField = &label;
        }
        display.text = text;
        display.autoactualization = autoactualization;
        return display;
    }
    static const std::string& shown(const TextReplacementDisplay& display) {
        return display.textField.textField->text;
    }
    // The text on show after each of the frames.
    Lines shownPerFrame(const TextReplacementDisplay& display, int frames,
                        const std::function<void(int)>& beforeFrame = {}) {
        // The frame number passed to beforeFrame starts at 1 in each call and is not the world's
        // own count.
        Lines out;
        for (int f = 1; f <= frames; ++f) {
            if (beforeFrame) beforeFrame(f);
            world.frame(dt);
            out.push_back(shown(display));
        }
        return out;
    }

    // 0.1 s of game time is four of these frames.
    float dt = 0.025f;
    TranslationManager& translation =
        world.createObject("Translation").AddComponent<TranslationManager>();
    ValueScript& money = addValue("Money", V::money, 42.5f);
};

// Both the start and actualizeTextOutput() only ask for a refresh, which comes a frame later. That
// is why frame 1 still reads "unset", and why the text is unchanged right after the request.
TEST_F(TextReplacementDisplayTest, WithoutAutoactualizationFillsOneFrameAfterStartAndOnRequest) {
    TextReplacementDisplay& display = addDisplay("Label", "Money: {value=money,format=0}", false);
    EXPECT_EQ(shownPerFrame(display, 2), (Lines{"unset", "Money: 43"}));

    money.value = 50;
    EXPECT_EQ(shownPerFrame(display, 40), Lines(40, "Money: 43"));

    display.actualizeTextOutput();
    EXPECT_EQ(shown(display), "Money: 43");
    // One frame is enough for the requested refresh, which reads the amount as it is then: 50.
    EXPECT_EQ(shownPerFrame(display, 1), (Lines{"Money: 50"}));
    EXPECT_EQ(takeLog(), Lines{});
}

TEST_F(TextReplacementDisplayTest, AutoactualizationRefreshesAtOnceAndEveryTenthOfAGameSecond) {
    TextReplacementDisplay& display = addDisplay("Label", "{value=money}", true);
    // The amount is the frame's number; the one-frame-delayed pass comes on top in frame 2.
    const auto setMoney = [&](int frame) { money.value = static_cast<float>(frame); };
    // Frame 1 refreshes at once, frame 2 by the delayed pass, and then frames 5, 9 and 13 by the
    // timer, each four frames of 0.025 s after the last. The delayed pass does not restart the
    // timer, or the next refresh would come in frame 6.
    EXPECT_EQ(shownPerFrame(display, 13, setMoney),
              (Lines{"1", "2", "2", "2", "5", "5", "5", "5", "9", "9", "9", "9", "13"}));

    // Game time stands still.
    world.time().timeScale = 0;
    money.value = 100;
    // Twenty frames would be five refreshes at normal speed; the interval counts game time, so
    // none happens.
    EXPECT_EQ(shownPerFrame(display, 20), Lines(20, "13"));
    world.time().timeScale = 1;
    // The last refresh was in frame 13 and no game time has passed since, so a full four frames
    // are needed before 100 shows.
    EXPECT_EQ(shownPerFrame(display, 4), (Lines{"13", "13", "13", "100"}));

    // Switched off and on again while it runs.
    display.autoactualization = false;
    money.value = 200;
    // Twelve frames cover three intervals, so a timer that kept running would be noticed.
    EXPECT_EQ(shownPerFrame(display, 12), Lines(12, "100"));
    display.autoactualization = true;
    // Checks only that the refresh has come by the fourth frame, not in which frame it came.
    EXPECT_EQ(shownPerFrame(display, 4).back(), "200");
    EXPECT_EQ(takeLog(), Lines{});
}

TEST_F(TextReplacementDisplayTest, RegistersItsTextAsTheOnlyTranslatableTerm) {
    TextReplacementDisplay& first = addDisplay("First", "Money: {value=money}", false);
    TextReplacementDisplay& second = addDisplay("Second", "Years: {foo}", true, false);
    EXPECT_EQ(first.getTranslatableTerms(), Lines{"Money: {value=money}"});
    // Both displays register in this frame. Second also refreshes at once, being automatic, while
    // First has to wait for the next frame.
    world.frame(dt);
    ASSERT_EQ(translation.translateableContents.size(), 2u);
    // The list follows the order of creation, and collectTerms() below returns the terms in that
    // same order, placeholders unreplaced.
    EXPECT_EQ(translation.translateableContents[0].get(), &first);
    EXPECT_EQ(translation.translateableContents[1].get(), &second);
    EXPECT_EQ(translation.collectTerms(), (Lines{"Money: {value=money}", "Years: {foo}"}));
    // A display without a text field still replaces, and writes nowhere.
    EXPECT_EQ(takeLog(), Lines{warn("Command 'foo' in place holder 'foo' is not recognized.")});
    world.frame(dt);
    EXPECT_EQ(shown(first), "Money: 42.5");
}

}  // namespace
}  // namespace corvel
