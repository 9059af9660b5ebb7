/*
 * Fills the registry with classes that act on keys, controls, contacts, screen shape and messages,
 * in the last of the nine steps of builtinRegistry(). By then the other eight have run, so a name
 * used here must differ from theirs as well as from its neighbours. Registry::add throws on a
 * repeat, and the whole build of the registry fails with it.
 */
#include "corvel/content/TypeBuilder.hpp"
#include "corvel/presentation/AnimatorBool.hpp"
#include "corvel/presentation/AnimatorInt.hpp"
#include "corvel/presentation/BackActivate.hpp"
#include "corvel/presentation/BackDeActivate.hpp"
#include "corvel/presentation/ButtonPressed.hpp"
#include "corvel/presentation/DebugEvent.hpp"
#include "corvel/presentation/Destroy.hpp"
#include "corvel/presentation/GlobalMessageEventManager.hpp"
#include "corvel/presentation/GlobalMessageEventReceiver.hpp"
#include "corvel/presentation/GlobalMessageEventSender.hpp"
#include "corvel/presentation/GlobalMessageImageSender.hpp"
#include "corvel/presentation/MakeChanges.hpp"
#include "corvel/presentation/OnContactTag.hpp"
#include "corvel/presentation/OnEnterTag.hpp"
#include "corvel/presentation/OpenURL.hpp"
#include "corvel/presentation/OrientationHandler.hpp"
#include "corvel/presentation/RatioHandler.hpp"
#include "corvel/presentation/ScrollbarIncrementer.hpp"
#include "corvel/presentation/UIPositionSwitcher.hpp"
// The changes name items and quests, which the card headers only declare.
#include "corvel/story/InventoryItem.hpp"
#include "corvel/story/QuestDefinition.hpp"

namespace corvel {

// The groups below are for the reader: the registry keeps its types sorted by name, so the order
// of these lines does not show in what types() lists.
void registerPresentationTypes(Registry& registry) {
    // Small behaviours that connect keys, controls and contacts to actions.
    addType<BackActivate>(registry, "BackActivate");
    // The capital A in the middle counts: BackDeactivate would not be found.
    addType<BackDeActivate>(registry, "BackDeActivate");
    addType<ButtonPressed>(registry, "ButtonPressed");
    addType<AnimatorBool>(registry, "AnimatorBool");
    addType<AnimatorInt>(registry, "AnimatorInt");
    addType<Destroy>(registry, "Destroy");
    addType<DebugEvent>(registry, "DebugEvent");
    addType<MakeChanges>(registry, "MakeChanges");
    addType<OnContactTag>(registry, "OnContactTag");
    addType<OnEnterTag>(registry, "OnEnterTag");
    addType<OpenURL>(registry, "OpenURL");
    addType<ScrollbarIncrementer>(registry, "ScrollbarIncrementer");

    // Layouts that follow the screen's orientation and shape.
    addType<OrientationHandler>(registry, "OrientationHandler");
    addType<RatioHandler>(registry, "RatioHandler");
    addType<UIPositionSwitcher>(registry, "UIPositionSwitcher");

    // The message bus.
    addType<GlobalMessageEventManager>(registry, "GlobalMessageEventManager");
    // Manager, receiver and senders are separate entries, so content names each one it needs.
    addType<GlobalMessageEventReceiver>(registry, "GlobalMessageEventReceiver");
    addType<GlobalMessageEventSender>(registry, "GlobalMessageEventSender");
    addType<GlobalMessageImageSender>(registry, "GlobalMessageImageSender");
}

}  // namespace corvel
