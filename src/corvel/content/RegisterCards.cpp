/*
 * Adds the card classes to the registry, each under the name by which content asks for it.
 * builtinRegistry() calls registerCardsTypes once while it builds the shared registry, after the
 * platform and value types. From then on Registry::find serves these names, for one when
 * SceneBuilder reads the "type" of a component.
 */
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/CardStyle.hpp"
#include "corvel/cards/ConditionsAndEffects.hpp"
#include "corvel/cards/CorvelCardStyleList.hpp"
#include "corvel/cards/CorvelTypewriter.hpp"
#include "corvel/cards/DelayedEvent.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/cards/KeyboardToEvent.hpp"
#include "corvel/cards/RandomElementWithPropability.hpp"
#include "corvel/cards/RandomEvents.hpp"
#include "corvel/cards/ResultCheat.hpp"
#include "corvel/cards/Swipe.hpp"
#include "corvel/cards/conditionalActionList.hpp"
#include "corvel/content/TypeBuilder.hpp"
// Card records name items and quests, which the card headers only declare.
#include "corvel/story/InventoryItem.hpp"
#include "corvel/story/QuestDefinition.hpp"

namespace corvel {

void registerCardsTypes(Registry& registry) {
    addType<Swipe>(registry, "Swipe");
    addType<RandomElementWithPropability>(registry, "RandomElementWithPropability");
    addType<EventScript>(registry, "EventScript");
    addType<CardStack>(registry, "CardStack");
    addType<ConditionsAndEffects>(registry, "ConditionsAndEffects");
    // Names match exactly, case included: content must write conditionalActionList with a small c,
    // since ConditionalActionList would find nothing.
    addType<conditionalActionList>(registry, "conditionalActionList");
    addType<DelayedEvent>(registry, "DelayedEvent");
    addType<RandomEvents>(registry, "RandomEvents");
    addType<ResultCheat>(registry, "ResultCheat");
    addType<CorvelTypewriter>(registry, "CorvelTypewriter");
    addType<KeyboardToEvent>(registry, "KeyboardToEvent");
    // No header named after CorvelCardStyle is included above; the class comes in through the
    // others.
    addType<CorvelCardStyle>(registry, "CorvelCardStyle");
    addType<CorvelCardStyleList>(registry, "CorvelCardStyleList");
    addType<CardStyle>(registry, "CardStyle");
}

}  // namespace corvel
