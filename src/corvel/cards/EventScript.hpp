#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "corvel/cards/C_AdditionalModifiers.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/text/TranslatableContent.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

class InventoryItem;

// A card: its texts, how the deck may draw it, and for each answer the result that changes
// the game. The deck instantiates the template and calls the answer and preview operations
// on the copy. The result records and the condition record (which the value manager
// evaluates) are shared with other components.
class EventScript : public TranslatableContent {
public:
    // Scoped: the two compare types share member names.
    enum class E_ConditionType { standard = 0, compareValues = 1, items = 2, dictionaryEquals = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ConditionType, standard, compareValues, items, dictionaryEquals)

    enum class E_ConditionCompareType {
        greaterThan = 0,
        greaterThanOrEqual = 1,
        equals = 2,
        equalsAsInt = 3,
        lessThan = 4,
        lessThanOrEqual = 5,
    };
    BOOST_DESCRIBE_NESTED_ENUM(E_ConditionCompareType, greaterThan, greaterThanOrEqual, equals,
                               equalsAsInt, lessThan, lessThanOrEqual)

    enum class E_ItemCompareType { greaterThan = 0, equals = 1, lessThan = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ItemCompareType, greaterThan, equals, lessThan)

    struct condition {
        E_ConditionType type = E_ConditionType::standard;
        // The value whose first registered component decides, whatever the type.
        valueDefinitions::values value = valueDefinitions::name;
        float valueMin = 0;
        float valueMax = 100;
        E_ConditionCompareType compareType = E_ConditionCompareType::greaterThan;
        valueDefinitions::values rValue = valueDefinitions::name;
        E_ItemCompareType itemCompareType = E_ItemCompareType::greaterThan;
        Ref<InventoryItem> item;
        std::int32_t itemCmpValue = 1;
        std::string gamedictionary_key;
        std::string gamedictionary_comparer;

        BOOST_DESCRIBE_CLASS(condition, (),
                             (type, value, valueMin, valueMax, compareType, rValue, itemCompareType,
                              item, itemCmpValue, gamedictionary_key, gamedictionary_comparer),
                             (), ())
    };

    // A text target of other components: writing fills the text field when there is one.
    struct C_Texts {
        Ref<Text> textField;

        void setText(const std::string& text) const {
            if (Text* field = textField.get()) field->text = text;
        }

        BOOST_DESCRIBE_CLASS(C_Texts, (), (textField), (), ())
    };

    // One authored text (placeholders and translation terms allowed) and where it is shown.
    struct eventText {
        std::string textContent;
        Ref<Text> textField;

        BOOST_DESCRIBE_CLASS(eventText, (), (textContent, textField), (), ())
    };

    struct eventTexts {
        eventText titleText;
        eventText questionText;
        eventText answerLeft;
        eventText answerRight;
        eventText answerUp;
        eventText answerDown;
        std::vector<eventText> additionalTexts;

        // Sets the textContent of one of the six named texts; false (with a warning) for
        // any other name.
        bool setData(const std::string& variable, const std::string& data);
        std::vector<std::string> getCsvHeader() const;
        // The six textContent values, in the order of the header.
        std::vector<std::string> getCsvData() const;

        BOOST_DESCRIBE_CLASS(eventTexts, (),
                             (titleText, questionText, answerLeft, answerRight, answerUp,
                              answerDown, additionalTexts),
                             (), ())
    };

    // Both ends are drawn.
    struct C_intRange {
        std::int32_t min = 0;
        std::int32_t max = 0;

        BOOST_DESCRIBE_CLASS(C_intRange, (), (min, max), (), ())
    };

    // Both ends are drawn.
    struct C_RndRange {
        float min = 0;
        float max = 100;

        BOOST_DESCRIBE_CLASS(C_RndRange, (), (min, max), (), ())
    };

    enum class E_ModificationType {
        add = 0,
        set = 1,
        setRandom = 2,
        addRandom = 3,
        setRandInt = 4,
        addRandInt = 5,
    };
    BOOST_DESCRIBE_NESTED_ENUM(E_ModificationType, add, set, setRandom, addRandom, setRandInt,
                               addRandInt)

    // One change of one value.
    struct resultModifier {
        E_ModificationType modificationType = E_ModificationType::add;
        valueDefinitions::values modifier = valueDefinitions::name;
        float valueAdd = 0;
        float valueSet = 0;
        C_RndRange rndRangeAdd;
        C_RndRange rndRangeSet;

        BOOST_DESCRIBE_CLASS(resultModifier, (),
                             (modificationType, modifier, valueAdd, valueSet, rndRangeAdd,
                              rndRangeSet),
                             (), ())
    };

    struct C_ReducedResultModifier {
        valueDefinitions::values modifier = valueDefinitions::name;
        float valueAdd = 0;

        BOOST_DESCRIBE_CLASS(C_ReducedResultModifier, (), (modifier, valueAdd), (), ())
    };

    // What an answer does when this group is chosen.
    struct modifierGroup {
        std::vector<resultModifier> valueChanges;
        std::vector<C_AdditionalModifiers> extras;
        TemplateRef followUpCard;
        // Answers until the follow-up card is due; 0 makes it the next card.
        C_intRange followUpDelay;

        // The translatable content of each extra, in order.
        std::vector<std::string> GetTranslatableContent() const;

        BOOST_DESCRIBE_CLASS(modifierGroup, (), (valueChanges, extras, followUpCard, followUpDelay),
                             (), ())
    };

    enum class resultTypes { simple = 0, conditional = 1, randomConditions = 2, random = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(resultTypes, simple, conditional, randomConditions, random)

    // One answer: the result type chooses which of the groups is executed.
    struct result {
        resultTypes resultType = resultTypes::simple;
        modifierGroup modifiers;
        std::vector<condition> conditions;
        modifierGroup modifiersTrue;
        modifierGroup modifiersFalse;
        std::vector<modifierGroup> randomModifiers;

        // modifiers, modifiersTrue, modifiersFalse, then each random group.
        std::vector<std::string> GetTranslatableContent() const;

        BOOST_DESCRIBE_CLASS(result, (),
                             (resultType, modifiers, conditions, modifiersTrue, modifiersFalse,
                              randomModifiers),
                             (), ())
    };

    struct resultGroup {
        result resultLeft;
        result resultRight;
        result resultUp;
        result resultDown;
        result additional_choice_0;
        result additional_choice_1;

        // The six results in declaration order.
        std::vector<std::string> GetTranslatableContent() const;

        BOOST_DESCRIBE_CLASS(resultGroup, (),
                             (resultLeft, resultRight, resultUp, resultDown, additional_choice_0,
                              additional_choice_1),
                             (), ())
    };

    // An expected change handed to the value manager; valueAdd carries the change.
    struct resultModifierPreview {
        resultModifier resultModification;
        bool modificationIsRandomIndependant = true;

        BOOST_DESCRIBE_CLASS(resultModifierPreview, (),
                             (resultModification, modificationIsRandomIndependant), (), ())
    };

    enum class E_SwipeType { LeftRight = 0, FourDirection = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_SwipeType, LeftRight, FourDirection)

    // The answers of a card, in the order of resultGroup.
    enum class E_Answer {
        left = 0,
        right = 1,
        up = 2,
        down = 3,
        additionalChoice0 = 4,
        additionalChoice1 = 5,
    };

    // Up and down exist only on four-direction cards.
    static constexpr bool isUpOrDown(E_Answer a) {
        return a == E_Answer::up || a == E_Answer::down;
    }
    static constexpr bool isAdditionalChoice(E_Answer a) {
        return a == E_Answer::additionalChoice0 || a == E_Answer::additionalChoice1;
    }

    eventTexts textFields;
    bool isHighPriorityCard = false;
    bool isDrawable = true;
    float cardPropability = 1;
    std::int32_t maxDraws = 100;
    std::int32_t redrawBlockCnt = 0;
    std::vector<condition> conditions;
    resultGroup Results;
    E_SwipeType swipeType = E_SwipeType::LeftRight;
    // Marks a card with two additional choices; nothing reads it.
    bool additionalChoices = false;
    std::vector<C_AdditionalModifiers> changeExtrasOnCardDespawn;
    std::vector<resultModifier> changeValueOnCardDespawn;
    mEvent OnCardSpawn;
    mEvent OnCardDespawn;
    mEvent OnSwipeLeft;
    mEvent OnSwipeRight;
    mEvent OnSwipeUp;
    mEvent OnSwipeDown;
    mEvent OnAdditionalChoice_0;
    mEvent OnAdditionalChoice_1;

    // The list of the last preview; rebuilt by every preview.
    std::vector<resultModifierPreview> previewModifiers;

    // The answer's result, the card's despawn changes and OnCardDespawn, then the answer's hook.
    // Only four-direction cards answer up and down.
    void answer(E_Answer a);
    // Hands the expected changes of the answer's result to the value manager, a swipe's then
    // those of its hook and of OnCardDespawn.
    void previewAnswer(E_Answer a);

    // The entry points content names, one answer each.
    void onLeftSwipe();
    void onRightSwipe();
    void onUpSwipe();
    void onDownSwipe();
    // Choice 0 or 1; false (with an error) for any other number.
    bool ExecuteAddtionalChoices(int choiceNr);
    void AdditionalChoice_0_Selection();
    void AdditionalChoice_1_Selection();

    void onLeftSpwipePreview();
    void onRightSpwipePreview();
    void onUpSpwipePreview();
    void onDownSpwipePreview();
    // Choice 0 or 1; nothing but an error for any other number.
    void PreviewAddtionalChoices(int choiceNr);
    void AdditionalChoice_0_Preview();
    void AdditionalChoice_1_Preview();
    void onSwipePreviewReset();

    // What answering in the direction would do to value v, for placeholder texts: newValue
    // accumulates the expected change; randomIndependent turns false when chance decides.
    // Both stay as they are when the direction names no answer.
    void computeTextPreview(const std::string& direction, valueDefinitions::values v,
                            float& newValue, bool& randomIndependent);
    // "left", "right", "up", "down", "add0", "add1" (exact); nullptr (with a warning) else.
    result* GetResultByDirectionString(const std::string& direction);
    // Translates and fills in every text and writes it into its field.
    void writeTextFields();
    // Sets one of the six named texts from an import.
    void SetImportData(const std::string& key, const std::string& data);

    // Chooses the group the result type selects and executes it; with actualizeFollowUpCard
    // false the deck is left alone. A randomConditions result overwrites its conditions'
    // thresholds.
    static void ComputeResultTypeDependant(result& res, bool actualizeFollowUpCard);
    // Whether chance picks the group of the result type when the answer is given.
    static bool chanceDecides(resultTypes type);
    // The group the result runs: a simple result its modifiers, a conditional one the group its
    // conditions select now. Where chance decides, only with `atAnswer`: a randomConditions
    // result by its conditions (their thresholds drawn before), a random result by a uniform
    // pick. None without `atAnswer` there, for a random result without groups (with a warning)
    // and for an unknown type (with an error).
    static const modifierGroup* groupToRun(const result& res, bool atAnswer);
    static void executeValueChange(const resultModifier& rm);
    static void executeExtraChanges(const std::vector<C_AdditionalModifiers>& extras);
    static bool AreConditinsForResultMet(const std::vector<condition>& conds);

    // The four main texts, the additional texts, the results and the despawn extras.
    std::vector<std::string> getTranslatableTerms() override;

    // Registers for translation, fires OnCardSpawn, then writes the texts, so that what the
    // hook changes already shows.
    void start() override;

    BOOST_DESCRIBE_CLASS(EventScript, (TranslatableContent),
                         (textFields, isHighPriorityCard, isDrawable, cardPropability, maxDraws,
                          redrawBlockCnt, conditions, Results, swipeType, additionalChoices,
                          changeExtrasOnCardDespawn, changeValueOnCardDespawn, OnCardSpawn,
                          OnCardDespawn, OnSwipeLeft, OnSwipeRight, OnSwipeUp, OnSwipeDown,
                          OnAdditionalChoice_0, OnAdditionalChoice_1, onLeftSwipe, onRightSwipe,
                          onUpSwipe, onDownSwipe, ExecuteAddtionalChoices,
                          AdditionalChoice_0_Selection, AdditionalChoice_1_Selection,
                          onLeftSpwipePreview, onRightSpwipePreview, onUpSpwipePreview,
                          onDownSpwipePreview, PreviewAddtionalChoices, AdditionalChoice_0_Preview,
                          AdditionalChoice_1_Preview, onSwipePreviewReset, writeTextFields),
                         (), ())

private:
    // The additional choice with the number; none (with an error) for any other number.
    static std::optional<E_Answer> configuredChoice(int choiceNr);
    result& resultOf(E_Answer a);
    mEvent& hookOf(E_Answer a);
    void computeResult(result& res);
    static void executeValueChanges(const modifierGroup& group, bool actualizeFollowUpCard);
    void computeResultPreview(const result& res);
    void addGroupPreviews(const modifierGroup& group, bool certain);
    void computeEventResultsPreview(const mEvent& hook);
    void handPreviewsOver() const;
};

}  // namespace corvel
