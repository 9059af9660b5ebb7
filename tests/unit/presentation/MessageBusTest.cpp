// Delivery while reactions change the receivers, and the manager's own report; the scene cases
// in tests/scenes/messagebus* show the bus as authors wire it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvel/platform/World.hpp"
#include "corvel/presentation/GlobalMessageEventManager.hpp"
#include "corvel/presentation/GlobalMessageEventReceiver.hpp"

namespace corvel {
namespace {

using Lines = std::vector<std::string>;

// Each test registers receivers in its own world, sends "tick" and compares the order of the names
// in heard_ with what it expects.
class MessageBusTest : public testing::Test {
protected:
    // A started receiver that notes its name for "tick" and then runs `then`.
    GlobalMessageEventReceiver& receiver(const std::string& name, std::function<void()> then = {}) {
        auto& r = world_.createObject(name).AddComponent<GlobalMessageEventReceiver>();
        r.MessageEvents.push_back({"tick", {}});
        // The listener goes on the entry already stored in the list. It holds `name` and `then` by
        // value because it runs long after this call has returned.
        r.MessageEvents.back()._event.AddListener([this, name, then] {
            heard_.push_back(name);
            if (then) then();
        });
        return r;
    }

    World world_;
    Lines heard_;
};

TEST_F(MessageBusTest, ADeliveryReachesThoseRegisteredAtItsStartAndStillRegistered) {
    // The reaction is written before these two receivers exist, so it captures the pointers by
    // reference. Both must be set before the first "tick", as it dereferences them without a
    // check.
    GlobalMessageEventReceiver* second = nullptr;
    GlobalMessageEventReceiver* late = nullptr;
    receiver("first", [&] {
        GlobalMessageEventManager::unregisterMessageReceiver(*second);
        GlobalMessageEventManager::registerMessageReceiver(*late);
    });
    second = &receiver("second");
    receiver("third");
    late = &receiver("late");
    late->setEnabled(false);  // never starts: only the reaction registers it
    // Receivers join the bus when they start, which takes a frame; a message sent earlier would
    // not reach them.
    world_.frame(0.02f);

    GlobalMessageEventManager::sendToReceivers("tick");
    // "second" was registered at the start but is removed before its turn, and "late" joins during
    // the delivery, so neither hears this one.
    EXPECT_EQ(heard_, (Lines{"first", "third"}));
    heard_.clear();
    GlobalMessageEventManager::sendToReceivers("tick");
    // The reaction runs again and registers "late" a second time, yet it is heard once, so a
    // repeated registration adds no second delivery.
    EXPECT_EQ(heard_, (Lines{"first", "third", "late"}));
}

TEST_F(MessageBusTest, ADestroyedReceiverLeavesTheBusAtTheEndOfTheFrame) {
    // The reaction also runs in the second delivery, after the receiver is gone. The Ref then
    // yields null, where a plain pointer would dangle.
    Ref<GlobalMessageEventReceiver> second;
    receiver("first", [&] {
        if (GlobalMessageEventReceiver* r = second.get()) world_.destroy(r->gameObject());
    });
    second = &receiver("second");
    world_.frame(0.02f);
    GlobalMessageEventManager::sendToReceivers("tick");
    world_.frame(0.02f);
    GlobalMessageEventManager::sendToReceivers("tick");
    // Destruction waits for the end of the frame: the first delivery still reaches it.
    EXPECT_EQ(heard_, (Lines{"first", "second", "first"}));
}

TEST_F(MessageBusTest, WithoutAManagerNothingIsDeliveredAndTheManagerReportsIt) {
    const auto& lines = world_.log().capture();
    // No receiver was created, so no manager exists. Both overloads must report that, which gives
    // two equal lines, at level Info although the text begins with "Warning".
    GlobalMessageEventManager::sendToReceivers("tick");
    GlobalMessageEventManager::sendToReceivers("tick", nullptr);
    const LogLine missing{LogLevel::Info,
                          "Warning: Use GlobalMessageEventManager missing. The creation should "
                          "happen automatically if a receiver is present."};
    EXPECT_EQ(lines, (std::vector<LogLine>{missing, missing}));
}

TEST_F(MessageBusTest, ADestroyedManagerFreesThePlaceForTheNextReceiver) {
    SceneObject& holder = world_.createObject("Holder");
    // The manager sits under a parent so that destroying the parent takes the manager with it.
    world_.createObject("Bus", &holder).AddComponent<GlobalMessageEventManager>();
    receiver("first");
    world_.frame(0.02f);
    world_.destroy(holder);
    world_.frame(0.02f);
    EXPECT_EQ(GlobalMessageEventManager::instance, nullptr);
    receiver("second");
    world_.frame(0.02f);
    ASSERT_NE(GlobalMessageEventManager::instance, nullptr);
    // A path without a parent shows that the new manager was created at the root of the scene.
    EXPECT_EQ(GlobalMessageEventManager::instance->gameObject().path(),
              "GlobalMessageEventManager");
    GlobalMessageEventManager::sendToReceivers("tick");
    // "first" is still in the scene but had registered with the destroyed manager; registrations
    // do not carry over to the new one.
    EXPECT_EQ(heard_, (Lines{"second"}));
}

}  // namespace
}  // namespace corvel
