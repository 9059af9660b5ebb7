/*
 * Drives a World frame by frame and compares the calls its components receive with an expected
 * list, in exact order. Recorder components write lines such as "A.update" to a shared Journal,
 * and take() hands over what has gathered since the last take, so a test empties the journal after
 * its setup and then checks one step at a time. Hooks such as onUpdate let a test create, wake or
 * destroy things from inside a pass. DestroyTest extends the basic fixture with a small tree that
 * has already run one frame.
 */
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"
#include "corvel/platform/World.hpp"

namespace corvel::enginetest {
namespace {

constexpr float kDt = 0.02f;

// Holds the journal and the world of one test. Objects from make() are in the scene at once; those
// from detached() enter it only when the test adopts them.
class LifecycleTest : public ::testing::Test {
protected:
    // The object enters the scene before it gets its recorder, so under an active parent the awake
    // and enable lines are already in the journal when this returns. The name is both the object's
    // name and the prefix of its lines.
    Recorder& make(const std::string& name, SceneObject* parent = nullptr) {
        return world.createObject(name, parent).AddComponent<Recorder>(journal, name);
    }
    // A detached object with a recorder, to be set up before it enters the scene.
    static std::unique_ptr<SceneObject> detached(const std::string& name, Journal& journal,
                                                 Recorder** recorder = nullptr) {
        auto object = std::make_unique<SceneObject>(name);
        Recorder& r = object->AddComponent<Recorder>(journal, name);
        // The return value is the owning object, so the recorder is passed out separately. The
        // pointer still holds after adopt(), which takes over the object without copying it.
        if (recorder) *recorder = &r;
        return object;
    }

    Journal journal;  // before the world: the world's shutdown still writes to it
    World world;
};

TEST_F(LifecycleTest, EveryComponentStartsBeforeAnyUpdateThenLateUpdatesFollow) {
    make("A");
    make("B");
    EXPECT_EQ(journal.take(), (Lines{"A.awake", "A.enable", "B.awake", "B.enable"}));

    // Starts wait for the first frame and run as one batch ahead of the first update. The second
    // frame has no start lines, since a component starts once.
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"A.start", "B.start", "A.update", "B.update", "A.lateUpdate",
                                     "B.lateUpdate"}));
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"A.update", "B.update", "A.lateUpdate", "B.lateUpdate"}));
}

// Each of these has only one of the two frame calls of its own.
class UpdatesOnly : public Component {
public:
    explicit UpdatesOnly(Journal& journal) : journal_(journal) {}
    void update() override { journal_.note("U.update"); }

private:
    Journal& journal_;
};

class LateUpdatesOnly : public Component {
public:
    explicit LateUpdatesOnly(Journal& journal) : journal_(journal) {}
    void lateUpdate() override { journal_.note("L.lateUpdate"); }

private:
    Journal& journal_;
};

// Mixes recorders with components that lack one of the two frame calls, to show that a gap in one
// pass doesn't shift the neighbours' places in either.
TEST_F(LifecycleTest, PassesWithoutACallOfTheirOwnLeaveTheOthersInOrder) {
    make("A");
    world.createObject("U").AddComponent<UpdatesOnly>(journal);
    world.createObject("L").AddComponent<LateUpdatesOnly>(journal);
    SceneObject& asleep = world.createObject("Asleep");
    // Put to sleep before it gets its component, so the component adds nothing to the frames below
    // until the object is activated.
    asleep.SetActive(false);
    asleep.AddComponent<UpdatesOnly>(journal);
    make("B");
    journal.take();
    const Lines everyFrame{"A.update",     "U.update",     "B.update",
                           "A.lateUpdate", "L.lateUpdate", "B.lateUpdate"};
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"A.start", "B.start", "A.update", "U.update", "B.update",
                                     "A.lateUpdate", "L.lateUpdate", "B.lateUpdate"}));
    // With the starts done, further frames must repeat the same six lines.
    for (int i = 0; i < 2; ++i) {
        world.frame(kDt);
        EXPECT_EQ(journal.take(), everyFrame);
    }
    // Left out of no pass while it slept: it takes up its place once active.
    asleep.SetActive(true);
    make("C");
    journal.take();
    // Two frames go into one take: C.start once, then the same nine calls twice. Both UpdatesOnly
    // components log "U.update", so the second one ahead of B.update is the sleeper, back in its
    // place by creation although it woke last.
    world.frame(kDt);
    world.frame(kDt);
    EXPECT_EQ(journal.take(),
              (Lines{"C.start", "A.update", "U.update", "U.update", "B.update", "C.update",
                     "A.lateUpdate", "L.lateUpdate", "B.lateUpdate", "C.lateUpdate", "A.update",
                     "U.update", "U.update", "B.update", "C.update", "A.lateUpdate", "L.lateUpdate",
                     "B.lateUpdate", "C.lateUpdate"}));
}

// A component woken during a pass (its object activated, or itself enabled) takes part in it
// where it comes in the order of creation: after the one that woke it, in the same pass; before
// it, from the next pass on. One put to sleep and woken again within a pass keeps its turn.
TEST_F(LifecycleTest, ComponentsWokenDuringAPassTakePartInItOnlyAfterTheWaker) {
    Recorder& early = make("E");
    Recorder& waker = make("W");
    Recorder& late = make("L");
    Recorder& off = make("O");
    Recorder& napper = make("N");
    // The order of creation is E, W, L, O, N. This frame gets the starts out of the way, so that
    // the lines checked later hold only the effects of waking.
    world.frame(kDt);
    early.gameObject().SetActive(false);
    late.gameObject().SetActive(false);
    off.setEnabled(false);
    world.frame(kDt);
    journal.take();

    // Covers three ways of waking in one callback: activating an object (E, L), enabling a
    // component (O), and switching an object off and on again (N).
    waker.onUpdate = [&](Recorder& self) {
        early.gameObject().SetActive(true);
        late.gameObject().SetActive(true);
        off.setEnabled(true);
        napper.gameObject().SetActive(false);
        napper.gameObject().SetActive(true);
        self.onUpdate = nullptr;
    };
    // E comes before W, so its turn to update has passed when W wakes it, and it joins this frame
    // only in the late pass. L and O come after W and still update. N logs a disable and an enable
    // but updates once, as usual.
    world.frame(kDt);
    EXPECT_EQ(journal.take(),
              (Lines{"W.update", "E.enable", "L.enable", "O.enable", "N.disable", "N.enable",
                     "L.update", "O.update", "N.update", "E.lateUpdate", "W.lateUpdate",
                     "L.lateUpdate", "O.lateUpdate", "N.lateUpdate"}));
    world.frame(kDt);
    EXPECT_EQ(journal.take(),
              (Lines{"E.update", "W.update", "L.update", "O.update", "N.update", "E.lateUpdate",
                     "W.lateUpdate", "L.lateUpdate", "O.lateUpdate", "N.lateUpdate"}));
}

// A start that creates is taken up in the next frame, so a start that creates again (a
// template that deals itself) cannot keep one frame from ending.
TEST_F(LifecycleTest, ComponentsCreatedDuringAwakeStartInTheSamePassAndDuringStartInTheNext) {
    Recorder& a = make("A");
    // C awakes in the middle of the start pass, between A.start and B.start, but its own start is
    // left for the next frame.
    a.onStart = [&](Recorder&) { make("C"); };
    Recorder* b = nullptr;
    auto tree = detached("B", journal, &b);
    // D is created while B enters the scene, ahead of the start pass, so it still starts in the
    // first frame. Its awake and enable run to the end inside B's awake, which is why D is enabled
    // before B.
    b->onAwake = [&](Recorder&) { make("D"); };
    world.adopt(std::move(tree));
    EXPECT_EQ(journal.take(),
              (Lines{"A.awake", "A.enable", "B.awake", "D.awake", "D.enable", "B.enable"}));

    world.frame(kDt);
    EXPECT_EQ(journal.take(),
              (Lines{"A.start", "C.awake", "C.enable", "B.start", "D.start", "A.update", "B.update",
                     "D.update", "A.lateUpdate", "B.lateUpdate", "D.lateUpdate"}));
    // C was created after D, so it takes the last place in both passes, although A, which made it,
    // has the first.
    world.frame(kDt);
    EXPECT_EQ(journal.take(),
              (Lines{"C.start", "A.update", "B.update", "D.update", "C.update", "A.lateUpdate",
                     "B.lateUpdate", "D.lateUpdate", "C.lateUpdate"}));
}

TEST_F(LifecycleTest, ObjectCreatedDuringAnUpdateStartsInTheNextFrame) {
    Recorder& a = make("A");
    world.frame(kDt);
    journal.take();

    a.onUpdate = [&](Recorder& self) {
        make("E");
        self.onUpdate = nullptr;
    };
    // E awakes and is enabled inside A's update but gets neither update nor lateUpdate in this
    // frame. In the next one its start comes ahead of A's update.
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"A.update", "E.awake", "E.enable", "A.lateUpdate"}));
    world.frame(kDt);
    EXPECT_EQ(journal.take(),
              (Lines{"E.start", "A.update", "E.update", "A.lateUpdate", "E.lateUpdate"}));
}

TEST_F(LifecycleTest, SetActiveDisablesAndEnablesTheSubtreeWithoutStartingAgain) {
    Recorder& parent = make("P");
    Recorder& child = make("C", &parent.gameObject());
    world.frame(kDt);
    journal.take();

    SceneObject& p = parent.gameObject();
    p.SetActive(false);
    EXPECT_EQ(journal.take(), (Lines{"P.disable", "C.disable"}));
    // The child keeps its own flag while the parent is off; only its state in the hierarchy
    // changes. That flag is what lets the parent's activation bring the child back.
    EXPECT_TRUE(child.gameObject().activeSelf());
    EXPECT_FALSE(child.gameObject().activeInHierarchy());
    EXPECT_FALSE(child.isActiveAndEnabled());
    // Setting the state it already has must log nothing, and neither may a frame with the whole
    // tree asleep.
    p.SetActive(false);
    world.frame(kDt);
    EXPECT_EQ(journal.take(), Lines{});

    p.SetActive(true);
    EXPECT_EQ(journal.take(), (Lines{"P.enable", "C.enable"}));
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"P.update", "C.update", "P.lateUpdate", "C.lateUpdate"}));
}

TEST_F(LifecycleTest, SetEnabledCallsOnlyOnChangesAndOnlyOnActiveObjects) {
    Recorder& a = make("A");
    Recorder& b = make("B");
    world.frame(kDt);
    journal.take();

    a.setEnabled(false);
    a.setEnabled(false);
    EXPECT_EQ(journal.take(), (Lines{"A.disable"}));
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"B.update", "B.lateUpdate"}));
    a.setEnabled(true);
    a.setEnabled(true);
    EXPECT_EQ(journal.take(), (Lines{"A.enable"}));

    // On an inactive object the flag changes quietly and activation honours it.
    b.gameObject().SetActive(false);
    journal.take();
    b.setEnabled(false);
    // The object becomes active again, but B was switched off in the meantime, so no enable is
    // logged until the flag itself is set on the now active object.
    b.gameObject().SetActive(true);
    EXPECT_EQ(journal.take(), Lines{});
    b.setEnabled(true);
    EXPECT_EQ(journal.take(), (Lines{"B.enable"}));
}

TEST_F(LifecycleTest, ComponentDisabledBeforeEnteringAwakesButStartsOnlyOnceEnabled) {
    Recorder* a = nullptr;
    auto tree = detached("A", journal, &a);
    // Must come before adopt(), so that the component enters the scene already disabled. Awake
    // depends on the object being active and still runs; enable, start and the updates wait for
    // the flag.
    a->setEnabled(false);
    world.adopt(std::move(tree));
    EXPECT_EQ(journal.take(), (Lines{"A.awake"}));
    world.frame(kDt);
    EXPECT_EQ(journal.take(), Lines{});

    a->setEnabled(true);
    EXPECT_EQ(journal.take(), (Lines{"A.enable"}));
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"A.start", "A.update", "A.lateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectsAwakeOnlyWhenTheyBecomeActive) {
    auto root = detached("R", journal);
    SceneObject& k = root->addChild(detached("K", journal));
    k.SetActive(false);
    // G's own flag stays on; it sleeps only because its parent K is off, so activating K is enough
    // to wake it.
    k.addChild(detached("G", journal));
    world.adopt(std::move(root));
    EXPECT_EQ(journal.take(), (Lines{"R.awake", "R.enable"}));

    // Added to an object in the scene that is not active: no awake yet either.
    k.AddComponent<Recorder>(journal, "X");
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"R.start", "R.update", "R.lateUpdate"}));

    // Awakes walk the tree, each object's components before its children, so X, the second
    // component on K, precedes G. Starts and updates go by creation instead, where G is older than
    // X and comes first.
    k.SetActive(true);
    EXPECT_EQ(journal.take(),
              (Lines{"K.awake", "K.enable", "X.awake", "X.enable", "G.awake", "G.enable"}));
    world.frame(kDt);
    EXPECT_EQ(journal.take(),
              (Lines{"K.start", "G.start", "X.start", "R.update", "K.update", "G.update",
                     "X.update", "R.lateUpdate", "K.lateUpdate", "G.lateUpdate", "X.lateUpdate"}));
}

TEST_F(LifecycleTest, ActivatingAParentLeavesAnInactiveChildAsleep) {
    auto root = detached("R", journal);
    root->SetActive(false);
    SceneObject& child = root->addChild(detached("C", journal));
    child.SetActive(false);
    SceneObject& r = world.adopt(std::move(root));
    EXPECT_EQ(journal.take(), Lines{});

    // Activation goes down only as far as the children's own flags allow: C has its flag off, so
    // it gets no awake, not merely no enable.
    r.SetActive(true);
    EXPECT_EQ(journal.take(), (Lines{"R.awake", "R.enable"}));
    EXPECT_FALSE(child.activeInHierarchy());
}

// A, then B with child C, then D: A destroys B during its update.
class DestroyTest : public LifecycleTest {
protected:
    // Runs a frame so that awakes and starts are over and each test sees only updates and the
    // calls that come with destruction.
    void SetUp() override {
        a = &make("A");
        b = &make("B");
        c = &make("C", &b->gameObject());
        d = &make("D");
        world.frame(kDt);
        journal.take();
    }
    // Borrowed from the world: each pointer dangles once its component is destroyed at the end of
    // a frame.
    Recorder *a = nullptr, *b = nullptr, *c = nullptr, *d = nullptr;
};

TEST_F(DestroyTest, DestroyedTreeStaysFindableButStopsUntilTheFrameEnds) {
    bool foundAfterRequest = false, foundInLateUpdate = false;
    a->onUpdate = [&](Recorder& self) {
        world.destroy(b->gameObject());
        world.destroy(b->gameObject());  // a second request changes nothing
        foundAfterRequest = world.find("B") && world.find("B/C");
        self.onUpdate = nullptr;
    };
    d->onLateUpdate = [&](Recorder&) { foundInLateUpdate = world.find("B/C") != nullptr; };
    // Handles taken before the destruction read as empty once their targets are gone, which the
    // raw pointers b and c can't show.
    const Ref<SceneObject> bObject(&b->gameObject());
    const Ref<Component> cComponent(c);

    // The request comes in A's update, before B and C have had their turn, so neither updates in
    // this frame. Their disable and destroy calls wait until the late pass is over, parent before
    // child.
    world.frame(kDt);
    EXPECT_TRUE(foundAfterRequest);
    EXPECT_TRUE(foundInLateUpdate);
    EXPECT_EQ(journal.take(), (Lines{"A.update", "D.update", "A.lateUpdate", "D.lateUpdate",
                                     "B.disable", "B.destroy", "C.disable", "C.destroy"}));
    EXPECT_EQ(world.find("B"), nullptr);
    EXPECT_FALSE(bObject);
    EXPECT_FALSE(cComponent);
    // A and D are left; C was a child of B and never a root.
    EXPECT_EQ(world.roots().size(), 2u);

    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"A.update", "D.update", "A.lateUpdate", "D.lateUpdate"}));
}

TEST_F(DestroyTest, OnDestroyMayDestroyMoreInTheSameEndOfFrame) {
    // A second component on D shows that destroying the first takes away neither the object nor
    // its neighbour.
    Recorder& d2 = d->gameObject().AddComponent<Recorder>(journal, "D2");
    world.frame(kDt);
    journal.take();

    // This request is made while the end of the frame is already removing B. It has to be taken up
    // in the same round, so D's lines follow C's instead of waiting a frame.
    b->onDestroyed = [&](Recorder&) { world.destroy(*d); };
    // Requested between frames: B and C miss the whole of the next frame's passes and are removed
    // at its end.
    world.destroy(b->gameObject());
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"A.update", "D.update", "D2.update", "A.lateUpdate",
                                     "D.lateUpdate", "D2.lateUpdate", "B.disable", "B.destroy",
                                     "C.disable", "C.destroy", "D.disable", "D.destroy"}));

    // The component went, its object and the other component stay.
    SceneObject* dObject = world.find("D");
    ASSERT_NE(dObject, nullptr);
    ASSERT_EQ(dObject->components().size(), 1u);
    EXPECT_EQ(dObject->components()[0].get(), &d2);
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"A.update", "D2.update", "A.lateUpdate", "D2.lateUpdate"}));
}

TEST_F(DestroyTest, DestroyedComponentStopsAtOnceAndGoesAtTheEnd) {
    bool requested = false;
    a->onUpdate = [&](Recorder& self) {
        // Destroys the component, not its object. D is last in the update order, so its turn is
        // still to come and is dropped at once, while B and C carry on.
        world.destroy(*d);
        requested = d->destroyRequested();
        self.onUpdate = nullptr;
    };
    world.frame(kDt);
    EXPECT_TRUE(requested);
    EXPECT_EQ(journal.take(), (Lines{"A.update", "B.update", "C.update", "A.lateUpdate",
                                     "B.lateUpdate", "C.lateUpdate", "D.disable", "D.destroy"}));
    ASSERT_NE(world.find("D"), nullptr);
    EXPECT_TRUE(world.find("D")->components().empty());
}

TEST_F(DestroyTest, WhatIsLeftAfterManyGoInOneFrameKeepsItsOrder) {
    make("C2", &b->gameObject());
    make("C3", &b->gameObject());
    Recorder& e = make("E");
    make("F");
    Recorder& f2 = d->gameObject().AddComponent<Recorder>(journal, "D2");
    Recorder& f3 = d->gameObject().AddComponent<Recorder>(journal, "D3");
    world.frame(kDt);
    journal.take();

    // Takes entries out of the front and middle of several lists at once: roots A, B, D, E, F
    // become B, D, F; B's children C, C2, C3 become C2, C3; D's components D, D2, D3 become D, D3.
    world.destroy(a->gameObject());
    world.destroy(c->gameObject());
    world.destroy(e.gameObject());
    world.destroy(f2);
    world.frame(kDt);
    journal.take();

    std::vector<std::string> roots, children;
    for (const auto& root : world.roots()) roots.push_back(root->name);
    for (const auto& child : b->gameObject().children()) children.push_back(child->name);
    EXPECT_EQ(roots, (std::vector<std::string>{"B", "D", "F"}));
    EXPECT_EQ(children, (std::vector<std::string>{"C2", "C3"}));
    ASSERT_EQ(d->gameObject().components().size(), 2u);
    EXPECT_EQ(d->gameObject().components()[0].get(), d);
    EXPECT_EQ(d->gameObject().components()[1].get(), &f3);
    // The update list keeps the order of creation.
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"B.update", "D.update", "C2.update", "C3.update", "F.update",
                                     "D3.update", "B.lateUpdate", "D.lateUpdate", "C2.lateUpdate",
                                     "C3.lateUpdate", "F.lateUpdate", "D3.lateUpdate"}));
}

TEST_F(LifecycleTest, ComponentThatNeverAwokeGetsNoOnDestroy) {
    auto tree = detached("Sleeper", journal);
    tree->SetActive(false);
    SceneObject& sleeper = world.adopt(std::move(tree));
    make("A");
    journal.take();

    // The sleeper is removed like any other object, but with no awake behind it, it gets neither
    // disable nor destroy.
    world.destroy(sleeper);
    world.frame(kDt);
    EXPECT_EQ(journal.take(), (Lines{"A.start", "A.update", "A.lateUpdate"}));
    EXPECT_EQ(world.find("Sleeper"), nullptr);
}

TEST(WorldShutdown, EndingTheWorldDestroysWhatIsLeft) {
    Journal journal;
    {
        // Uses a world of its own in an inner scope, so that its destructor runs before the last
        // check, while the journal outside is still alive to receive the lines.
        World world;
        SceneObject& root = world.createObject("R");
        root.AddComponent<Recorder>(journal, "R");
        world.createObject("C", &root).AddComponent<Recorder>(journal, "C");
        world.frame(kDt);
        journal.take();
    }
    EXPECT_EQ(journal.take(), (Lines{"R.disable", "R.destroy", "C.disable", "C.destroy"}));
}

TEST_F(LifecycleTest, AnAwakeThatDeactivatesItsObjectHoldsBackTheOthersOnIt) {
    Recorder* first = nullptr;
    auto tree = detached("A", journal, &first);
    tree->AddComponent<Recorder>(journal, "A2");
    // Switching the object off from the first awake cuts the entry short: A isn't enabled, and A2
    // on the same object doesn't awake.
    first->onAwake = [](Recorder& self) { self.gameObject().SetActive(false); };
    SceneObject& object = world.adopt(std::move(tree));
    EXPECT_EQ(journal.take(), (Lines{"A.awake"}));

    // Activation resumes where the entry stopped: A isn't awoken a second time and goes straight
    // to enable, while A2 gets both calls.
    object.SetActive(true);
    EXPECT_EQ(journal.take(), (Lines{"A.enable", "A2.awake", "A2.enable"}));
}

}  // namespace
}  // namespace corvel::enginetest
