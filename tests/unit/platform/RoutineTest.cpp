/*
 * Checks when routines started on components resume, how one routine awaits another, and what ends
 * them. The coroutines near the tests write labelled lines into a Journal, many stamped with the
 * frame count. The fixture steps a World by a fixed delta, and each test compares the lines taken
 * since the last check with the expected ones. Sentinel locals add a line when a coroutine's frame
 * goes away, which makes the moment and order of destruction visible.
 */
#include <ostream>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"
#include "corvel/platform/World.hpp"

namespace corvel::enginetest {
namespace {

constexpr float kDt = 0.25f;  // exact in binary, so waits end on a predictable frame

class Host : public Component {};

// Routine parameters are copied into the coroutine frame; nothing here captures by reference.
std::string at(const std::string& label) {
    // Reads the current world's counter, which is still 0 before the first frame, so a routine
    // started by then notes "label@0".
    return label + "@" + std::to_string(World::current().time().frameCount);
}

// Notes its release, so a test sees a routine's locals being destroyed.
struct Sentinel {
    Journal* journal;
    std::string label;
    ~Sentinel() { journal->note(label + " released"); }
};

Routine waitThenNote(Journal* journal, WaitAwaiter wait, std::string label) {
    co_await wait;
    journal->note(at(label));
}

// Has no end of its own, so "released" appears only when something else destroys the coroutine.
// The note precedes the wait, so the first line comes from the start itself.
Routine everyFrame(Journal* journal, std::string label) {
    Sentinel sentinel{journal, label};
    for (;;) {
        journal->note(at(label));
        co_await nextFrame();
    }
}

class RoutineTest : public ::testing::Test {
protected:
    void frames(int count) {
        for (int i = 0; i < count; ++i) world.frame(kDt);
    }
    Host& makeHost(const char* name = "Host") {
        return world.createObject(name).AddComponent<Host>();
    }

    // Members are destroyed in reverse order: the journals are declared before the world so that a
    // Sentinel released during its teardown still has a journal to write to.
    Journal journal;
    Journal lifecycle;  // the recorders' lines, kept apart from the routines'
    World world;
};

TEST_F(RoutineTest, UnderTimeScaleZeroOnlyRealTimeWaitsEnd) {
    Host& host = makeHost();
    world.time().timeScale = 0;
    host.startRoutine(waitThenNote(&journal, waitSeconds(0.5), "scaled"));
    host.startRoutine(waitThenNote(&journal, waitRealSeconds(0.5), "real"));
    frames(40);
    // Two frames of 0.25 s make up the real 0.5 s; the other 38 frames add nothing to the scaled
    // wait.
    EXPECT_EQ(journal.take(), (Lines{"real@2"}));
    EXPECT_EQ(world.routines().size(), 1u);

    // Scaled time resumes from where it stood.
    world.time().timeScale = 1;
    frames(2);
    EXPECT_EQ(journal.take(), (Lines{"scaled@42"}));
    EXPECT_EQ(world.routines().size(), 0u);
}

struct WaitCase {
    const char* name;
    WaitAwaiter wait;
    float timeScale;
    std::int64_t frame;  // the frame that resumes it, at 0.25 s per frame
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name when a test fails.
void PrintTo(const WaitCase& c, std::ostream* out) {
    *out << c.name;
}

class RoutineWaitTest : public RoutineTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(RoutineWaitTest, ResumesOnTheFirstFrameTheWaitIsOver) {
    const WaitCase& c = GetParam();
    Host& host = makeHost();
    world.time().timeScale = c.timeScale;
    host.startRoutine(waitThenNote(&journal, c.wait, "done"));
    // Runs past the latest expected frame, 4, and takes the journal on each one, so an early, late
    // or repeated resume fails.
    for (std::int64_t frame = 1; frame <= 8; ++frame) {
        world.frame(kDt);
        const Lines expected = frame == c.frame ? Lines{"done@" + std::to_string(frame)} : Lines{};
        ASSERT_EQ(journal.take(), expected) << "frame " << frame;
    }
}

// A wait ends on the first frame whose summed time reaches it: 0.6 s at scale 1 passes 0.25 and
// 0.5 and ends at 0.75, frame 3. Scale 2 adds 0.5 s per frame, so 1 s takes 2 frames, while scale
// 0.5 adds 0.125 s, so 0.5 s takes 4.
INSTANTIATE_TEST_SUITE_P(Waits, RoutineWaitTest,
                         ::testing::Values(WaitCase{"NextFrame", nextFrame(), 1, 1},
                                           WaitCase{"ZeroSecondsLastsAFrame", waitSeconds(0), 1, 1},
                                           WaitCase{"ExactlyTwoFrames", waitSeconds(0.5), 1, 2},
                                           WaitCase{"PartOfAFrameMore", waitSeconds(0.6), 1, 3},
                                           WaitCase{"ScaledRunsFaster", waitSeconds(1), 2, 2},
                                           WaitCase{"RealIgnoresScale", waitRealSeconds(1), 2, 4},
                                           WaitCase{"ScaledRunsSlower", waitSeconds(0.5), 0.5f, 4},
                                           WaitCase{"NextFrameUnderScaleZero", nextFrame(), 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RoutineTest, StartedInAnUpdateRunsAtOnceThenOncePerFrame) {
    Recorder& starter = world.createObject("Starter").AddComponent<Recorder>(lifecycle, "S");
    frames(2);
    starter.onUpdate = [&](Recorder& self) {
        self.startRoutine(everyFrame(&journal, "tick"));
        // Without this, every later update would start another routine and the ticks would
        // multiply.
        self.onUpdate = nullptr;
    };
    frames(3);
    EXPECT_EQ(journal.take(), (Lines{"tick@3", "tick@4", "tick@5"}));
}

Routine child(Journal* journal, std::string label) {
    Sentinel sentinel{journal, label};
    journal->note(at(label + " begins"));
    co_await nextFrame();
    journal->note(at(label + " ends"));
}

// Finishes without ever suspending, so its awaiter carries on in the same frame.
Routine immediate(Journal* journal) {
    journal->note(at("immediate"));
    co_return;
}

Routine parent(Journal* journal) {
    journal->note(at("parent begins"));
    co_await child(journal, "child");
    journal->note(at("parent resumes"));
    co_await immediate(journal);
    co_await nextFrame();
    journal->note(at("parent ends"));
}

TEST_F(RoutineTest, AwaitedRoutineRunsToItsEndInsideTheAwaitingOne) {
    makeHost().startRoutine(parent(&journal));
    EXPECT_EQ(journal.take(), (Lines{"parent begins@0", "child begins@0"}));
    frames(1);
    // The child's locals are gone before the parent resumes, and both happen in the frame that
    // ended the child's wait.
    EXPECT_EQ(journal.take(),
              (Lines{"child ends@1", "child released", "parent resumes@1", "immediate@1"}));
    frames(1);
    EXPECT_EQ(journal.take(), (Lines{"parent ends@2"}));
    EXPECT_EQ(world.routines().size(), 0u);
    frames(2);
    EXPECT_EQ(journal.take(), Lines{});
}

// The awaited routine never finishes, so "outer resumed" must not appear; destruction has to
// unwind two nested coroutines, the inner one first.
Routine grandparent(Journal* journal) {
    Sentinel sentinel{journal, "outer"};
    co_await everyFrame(journal, "inner");
    journal->note("outer resumed");
}

TEST_F(RoutineTest, DestroyedComponentEndsItsRoutinesAndTheirLocals) {
    Host& host = makeHost();
    Host& other = makeHost("Other");
    host.startRoutine(everyFrame(&journal, "loop"));
    host.startRoutine(grandparent(&journal));
    other.startRoutine(everyFrame(&journal, "other"));
    frames(1);
    journal.take();

    // Requested between frames: like its updates, the routines do not run again.
    world.destroy(host);
    frames(1);
    // "other" still ticks before the releases, while the destroyed host's routines add no "@2"
    // line.
    EXPECT_EQ(journal.take(),
              (Lines{"other@2", "loop released", "inner released", "outer released"}));
    EXPECT_EQ(world.routines().size(), 1u);
    frames(3);
    EXPECT_EQ(journal.take(), (Lines{"other@3", "other@4", "other@5"}));
}

TEST_F(RoutineTest, DestroyedObjectEndsTheRoutinesOfItsChildren) {
    SceneObject& root = world.createObject("Root");
    Host& childHost = world.createObject("Child", &root).AddComponent<Host>();
    childHost.startRoutine(everyFrame(&journal, "child"));
    journal.take();
    world.destroy(root);
    frames(2);
    EXPECT_EQ(journal.take(), (Lines{"child released"}));
    EXPECT_EQ(world.routines().size(), 0u);
}

// Takes a pointer because the target's handle is assigned only after this routine has started; it
// is read a frame later.
Routine stopLater(Component* owner, const RoutineHandle* target) {
    co_await nextFrame();
    owner->stopRoutine(*target);
}

Routine stopSelf(Journal* journal, Component* owner, const RoutineHandle* self) {
    Sentinel sentinel{journal, "self"};
    co_await nextFrame();
    owner->stopRoutine(*self);
    // The stop is requested from inside the running body, which continues to this wait and is
    // never resumed from it.
    co_await nextFrame();
    journal->note("self resumed after stopping");
}

TEST_F(RoutineTest, HandleStopsOneRoutineAndNoOther) {
    Host& host = makeHost();
    const RoutineHandle one = host.startRoutine(everyFrame(&journal, "one"));
    const RoutineHandle two = host.startRoutine(everyFrame(&journal, "two"));
    EXPECT_TRUE(one);
    EXPECT_NE(one.id, two.id);
    journal.take();

    host.stopRoutine(one);
    EXPECT_EQ(journal.take(), (Lines{"one released"}));
    // Stopping an already stopped routine, or passing an empty handle, must leave "two" running.
    host.stopRoutine(one);
    host.stopRoutine(RoutineHandle{});
    frames(1);
    EXPECT_EQ(journal.take(), (Lines{"two@1"}));

    host.stopAllRoutines();
    EXPECT_EQ(journal.take(), (Lines{"two released"}));
    EXPECT_EQ(world.routines().size(), 0u);
}

TEST_F(RoutineTest, RoutineStoppedDuringTheTickDoesNotResume) {
    Host& host = makeHost();
    RoutineHandle victim;
    // Started before the victim so that it resumes first in the tick; "victim@1" would show that
    // the victim still ran.
    host.startRoutine(stopLater(&host, &victim));
    victim = host.startRoutine(everyFrame(&journal, "victim"));
    RoutineHandle self;
    self = host.startRoutine(stopSelf(&journal, &host, &self));
    journal.take();

    frames(1);
    EXPECT_EQ(journal.take(), (Lines{"victim released", "self released"}));
    frames(2);
    EXPECT_EQ(journal.take(), Lines{});
    EXPECT_EQ(world.routines().size(), 0u);
}

Routine fail(Journal* journal) {
    Sentinel sentinel{journal, "failing"};
    // Waiting first makes the exception surface during a world frame and not inside startRoutine.
    co_await nextFrame();
    throw std::runtime_error("the deck is empty");
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnds) {
    // Held by reference, so the line logged later is visible through it.
    const auto& lines = world.log().capture();
    makeHost().startRoutine(fail(&journal));
    frames(1);
    EXPECT_EQ(journal.take(), (Lines{"failing released"}));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find("the deck is empty"), std::string::npos);
    EXPECT_EQ(world.routines().size(), 0u);
}

}  // namespace
}  // namespace corvel::enginetest
