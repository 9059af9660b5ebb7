#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"
#include "corvel/platform/OwnedListeners.hpp"
#include "corvel/platform/World.hpp"

namespace corvel::enginetest {
namespace {

constexpr float kDt = 0.02f;

// A listener that notes its name in the journal when called.
OwnedListeners<>::Call noting(Journal& journal, std::string name) {
    return [&journal, name = std::move(name)] { journal.note(name); };
}

TEST(ListenersTest, OwnersLeaveWithAllTheirListenersAndSubscriptionsEachByItself) {
    Journal journal;
    OwnedListeners<> list;
    const int a = 0, b = 0;
    list.add(&a, "a", noting(journal, "a1"));
    Subscription s = list.subscribe(noting(journal, "s"));
    list.add(&b, "b", noting(journal, "b"));
    list.add(&a, noting(journal, "a2"));
    list.call();
    EXPECT_EQ(journal.take(), (Lines{"a1", "s", "b", "a2"}));
    EXPECT_EQ(list.ownerNames(), (Lines{"a", "", "b", ""}));

    list.remove(&a);
    list.remove(nullptr);  // not the owner of the subscription's entry
    list.call();
    EXPECT_EQ(journal.take(), (Lines{"s", "b"}));
    s.reset();
    list.call();
    EXPECT_EQ(journal.take(), (Lines{"b"}));
    EXPECT_EQ(list.size(), 1u);
}

TEST(ListenersTest, ASubscriptionLeavesWhenDestroyedAndAMoveHandsItsPlaceOn) {
    Journal journal;
    OwnedListeners<const std::string&> list;
    Subscription kept;
    {
        Subscription first = list.subscribe([&](const std::string& s) { journal.note("1:" + s); });
        Subscription second = list.subscribe([&](const std::string& s) { journal.note("2:" + s); });
        list.call("x");
        EXPECT_EQ(journal.take(), (Lines{"1:x", "2:x"}));
        kept = std::move(second);
    }
    list.call("y");
    EXPECT_EQ(journal.take(), (Lines{"2:y"}));

    // Taking another place leaves the one held before.
    kept = list.subscribe([&](const std::string& s) { journal.note("3:" + s); });
    list.call("z");
    EXPECT_EQ(journal.take(), (Lines{"3:z"}));
    kept = Subscription();
    EXPECT_TRUE(list.empty());
}

// What a cloned component gets: a copied subscription or list holds nothing of the original.
TEST(ListenersTest, CopiesHoldNoPlaceAndNoListeners) {
    Journal journal;
    OwnedListeners<> list;
    std::optional<Subscription> original = list.subscribe(noting(journal, "original"));
    {
        const Subscription copy(*original);
        const OwnedListeners<> copiedList(list);
        EXPECT_TRUE(copiedList.empty());
        copiedList.call();
        EXPECT_EQ(journal.take(), Lines{});
    }
    list.call();
    EXPECT_EQ(journal.take(), Lines{"original"});
    original.reset();
    EXPECT_TRUE(list.empty());
}

TEST(ListenersTest, ACallWalksTheListenersPresentWhenItBegan) {
    Journal journal;
    OwnedListeners<> list;
    const int owner = 0;
    Subscription self, later, joined;
    // The first leaves by itself during its call (as a dictionary field does when its card
    // leaves), makes a new one join and the third leave; the owner's listener leaves too.
    self = list.subscribe([&] {
        journal.note("self");
        self.reset();
        joined = list.subscribe(noting(journal, "joined"));
        later.reset();
        list.remove(&owner);
    });
    list.add(&owner, noting(journal, "owned"));
    later = list.subscribe(noting(journal, "later"));
    list.call();
    EXPECT_EQ(journal.take(), Lines{"self"});
    list.call();
    EXPECT_EQ(journal.take(), Lines{"joined"});
}

// An ad's owner may drop the ad, and with it the list, from inside the ad's notification.
TEST(ListenersTest, AListDestroyedByItsListenerCallsNoOneAfter) {
    Journal journal;
    auto list = std::make_unique<OwnedListeners<int>>();
    const int owner = 0;
    list->add(&owner, [&](int n) {
        journal.note("first:" + std::to_string(n));
        list.reset();
    });
    Subscription second = list->subscribe([&](int) { journal.note("second"); });
    list->call(7);
    EXPECT_EQ(list, nullptr);
    EXPECT_EQ(journal.take(), Lines{"first:7"});
}

TEST(ListenersTest, ASubscriptionOutlivingItsListHoldsNothing) {
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = token;
    auto list = std::make_unique<OwnedListeners<>>();
    Subscription s = list->subscribe([token] {});
    token.reset();
    list.reset();
    // The listener went with the list; leaving now touches nothing.
    EXPECT_TRUE(watch.expired());
    Subscription moved = std::move(s);
    moved.reset();
}

// Thread-local instances end in the reverse order of their construction: here the list goes
// first and the subscription after it.
TEST(ListenersTest, AThreadLocalSubscriptionMayEndAfterItsThreadLocalList) {
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = token;
    std::thread([token = std::move(token)]() mutable {
        thread_local Subscription held;
        thread_local OwnedListeners<> list;
        held = list.subscribe([token = std::move(token)] {});
    }).join();
    EXPECT_TRUE(watch.expired());
}

// A list owner and a display that joins it at start, as the deck and its subscribers are.
class Announcer : public Component {
public:
    OwnedListeners<> changed;
};

class Display : public Component {
public:
    Display(Journal& journal, Announcer& source) : journal_(&journal), source_(&source) {}

    void start() override {
        if (Announcer* source = source_.get())
            joined_ = source->changed.subscribe([this] { journal_->note(gameObject().name); });
    }

private:
    Journal* journal_;
    Ref<Announcer> source_;
    Subscription joined_;
};

TEST(ListenersTest, ComponentsLeaveWhenDestroyedAndSurviveTheirListsScene) {
    Journal journal;
    World world;
    auto& announcer = world.createObject("Scene").AddComponent<Announcer>();
    world.createObject("Panel").AddComponent<Display>(journal, announcer);
    SceneObject& kept = world.createObject("Kept");
    kept.dontDestroyOnLoad = true;
    kept.AddComponent<Display>(journal, announcer);
    world.frame(kDt);
    announcer.changed.call();
    EXPECT_EQ(journal.take(), (Lines{"Panel", "Kept"}));

    world.destroy(*world.find("Panel"));
    world.frame(kDt);
    announcer.changed.call();
    EXPECT_EQ(journal.take(), Lines{"Kept"});

    // The scene goes with the list; the surviving display is destroyed after it.
    world.setSceneSource(
        {[](std::string_view name) { return name == "Next"; }, [](World&, const std::string&) {}});
    ASSERT_TRUE(world.loadSceneNow("Next"));
    EXPECT_EQ(world.find("Scene"), nullptr);
    ASSERT_NE(world.find("Kept"), nullptr);
    world.destroy(kept);
    world.frame(kDt);
    EXPECT_EQ(world.find("Kept"), nullptr);
}

}  // namespace
}  // namespace corvel::enginetest
