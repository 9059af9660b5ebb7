/*
 * Tests how a HookEvent runs its stored calls and then its listeners, with calls finding their
 * methods by component and method name. A hand-built ObjectType maps those names to functions that
 * write into a shared Journal, so most tests invoke a hook and compare the journal's lines, then
 * look at the captured log for errors. Later tests change, clear or invoke a hook while it runs,
 * or between runs, to pin down which state a run sees. Taking the journal's lines also empties it,
 * so each comparison covers what ran since the last one.
 */
#include <functional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "EngineTestSupport.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/TypeInfo.hpp"
#include "corvel/platform/World.hpp"

namespace corvel::enginetest {
namespace {

constexpr float kDt = 0.02f;

// Gives the text of whichever alternative the argument holds, so a test can tell them apart:
// nothing gives "none", true gives "true", the number 2.5 gives "2.5", and a reference to object B
// gives "ref B".
std::string describe(const HookArg& arg) {
    std::ostringstream out;
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            // The empty alternative can't be streamed, and a bool would print as 1 or 0 and look
            // like a number, so both are handled before the general case.
            if constexpr (std::is_same_v<V, std::monostate>)
                out << "none";
            else if constexpr (std::is_same_v<V, bool>)
                out << (v ? "true" : "false");
            else if constexpr (std::is_same_v<V, Ref<Object>>) {
                // The cast gives null both for a null pointer and for an object of another class;
                // either prints as "ref -".
                auto* object = dynamic_cast<SceneObject*>(v.get());
                out << "ref " << (object ? object->name : "-");
            } else
                out << v;
        },
        arg.value);
    return out.str();
}

// A component whose methods hooks reach by name; each call is noted as "<object>.<method>".
class Target : public Component {
public:
    // The component keeps a plain pointer, so the journal has to outlive it.
    explicit Target(Journal& journal) : journal(&journal) {}
    Journal* journal;
    void note(const std::string& text) { journal->note(gameObject().name + "." + text); }
};

// Builds by hand the description through which hooks find Target's methods. The functions cast
// without a check, so this type may be attached to Target components alone.
ObjectType makeTargetType() {
    ObjectType type;
    type.name = "Target";
    type.isComponent = true;
    type.methods["Ping"] = {
        0, [](Component& c, const HookArg&) { static_cast<Target&>(c).note("Ping"); }};
    type.methods["Say"] = {1, [](Component& c, const HookArg& arg) {
                               static_cast<Target&>(c).note("Say(" + describe(arg) + ")");
                           }};
    return type;
}

// Member order matters here: the journal and the type come before the world because its components
// point to them, and the world comes before a and b because make() creates them in it. Members are
// destroyed in reverse, so the world goes first.
class HookTest : public ::testing::Test {
protected:
    SceneObject& make(const std::string& name) {
        SceneObject& object = world.createObject(name);
        object.addComponent(std::make_unique<Target>(journal), &type);
        return object;
    }
    // Without the last parameter the call has no argument of its own and takes the first one of
    // the event that runs it.
    static HookCall call(SceneObject& target, std::string component, std::string method,
                         HookArg arg = {}) {
        return {Ref<SceneObject>(&target), std::move(component), std::move(method), std::move(arg)};
    }

    Journal journal;
    const ObjectType type = makeTargetType();
    World world;
    SceneObject& a = make("A");
    SceneObject& b = make("B");
    // A reference to the growing list of captured lines, so tests read it after an invoke without
    // asking again.
    const std::vector<LogLine>& logged = world.log().capture();
};

TEST_F(HookTest, PersistentCallsRunInOrderThenListeners) {
    HookEvent<float> event;
    // The three calls alternate between two objects, so grouping them by target would change the
    // order seen. The first brings its own argument and must not see the event's 2.5.
    event.calls = {call(a, "Target", "Say", {std::string("own")}), call(b, "Target", "Say"),
                   call(a, "Target", "Ping")};
    event.AddListener([&](float v) { journal.note("first listener " + describe({double(v)})); });
    event.AddListener([&](float) { journal.note("second listener"); });

    event.Invoke(2.5f);
    EXPECT_EQ(journal.take(), (Lines{"A.Say(own)", "B.Say(2.5)", "A.Ping", "first listener 2.5",
                                     "second listener"}));
    EXPECT_TRUE(logged.empty());
}

// One call is copied into events of different signatures, and the text it notes shows which
// argument arrived.
TEST_F(HookTest, CallWithoutItsOwnArgumentGetsTheFirstOfTheEvent) {
    const HookCall say = call(a, "Target", "Say");
    HookEvent<> none;
    none.calls = {say};
    none.Invoke();
    HookEvent<bool, int> flag;
    flag.calls = {say};
    // With several event arguments the first one is passed on, and the 9 goes nowhere.
    flag.Invoke(true, 9);
    HookEvent<int> number;
    number.calls = {say};
    number.Invoke(-3);
    HookEvent<std::string> text;
    text.calls = {say};
    text.Invoke("hello");
    HookEvent<SceneObject*> object;
    object.calls = {say};
    object.Invoke(&b);
    HookEvent<Ref<SceneObject>> ref;
    // The second call's own argument is false, which still counts as an argument: it must win over
    // the event's reference.
    ref.calls = {say, call(a, "Target", "Say", {false})};
    ref.Invoke(Ref<SceneObject>(&a));

    EXPECT_EQ(journal.take(), (Lines{"A.Say(none)", "A.Say(true)", "A.Say(-3)", "A.Say(hello)",
                                     "A.Say(ref B)", "A.Say(ref A)", "A.Say(false)"}));
}

// SetActive works on the scene object itself, with no component of that name attached. A bool
// stored in the call is used first, else the bool the event was invoked with.
TEST_F(HookTest, SceneObjectSetActiveTakesTheCallsOrTheEventsBool) {
    HookEvent<> hide;
    hide.calls = {call(b, "SceneObject", "SetActive", {false})};
    hide.Invoke();
    EXPECT_FALSE(b.activeSelf());

    HookEvent<bool> toggle;
    toggle.calls = {call(b, "SceneObject", "SetActive")};
    toggle.Invoke(true);
    EXPECT_TRUE(b.activeSelf());
    toggle.Invoke(false);
    EXPECT_FALSE(b.activeSelf());
    EXPECT_TRUE(logged.empty());
}

// Neither the event's 1.0 nor the stored text "yes" is converted to a bool. Each call logs its own
// error, hence two lines, and B stays active.
TEST_F(HookTest, SetActiveWithoutABoolIsAnErrorAndChangesNothing) {
    HookEvent<float> event;
    event.calls = {call(b, "SceneObject", "SetActive"),
                   call(b, "SceneObject", "SetActive", {std::string("yes")})};
    event.Invoke(1.0f);
    EXPECT_TRUE(b.activeSelf());
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].level, LogLevel::Error);
    EXPECT_NE(logged[0].text.find("SceneObject.SetActive"), std::string::npos) << logged[0].text;
}

// A call keeps the method it found, for as long as it names that method on that class.
TEST_F(HookTest, ACallMadeAgainFollowsItsMethodAndTheClassItReaches) {
    // Echo has the same C++ class and method names as Target, but its Ping notes something else.
    // If the call kept Target's Ping after moving to Echo, the journal would show "E.Ping" instead
    // of "E.Echo.Ping".
    ObjectType echo = makeTargetType();
    echo.name = "Echo";
    echo.methods["Ping"] = {
        0, [](Component& c, const HookArg&) { static_cast<Target&>(c).note("Echo.Ping"); }};
    SceneObject& e = world.createObject("E");
    e.addComponent(std::make_unique<Target>(journal), &echo);

    // The same HookCall object is used throughout, so whatever it remembers from one invoke is
    // still there when its method, target or component changes before the next.
    HookCall again = call(a, "Target", "Ping");
    invokeCall(again);
    again.method = "Say";
    invokeCall(again);
    again.target = &e;
    again.component = "Echo";
    invokeCall(again);
    again.method = "Ping";
    invokeCall(again);
    again.method = "Gone";
    EXPECT_FALSE(invokeCall(again));
    EXPECT_EQ(journal.take(), (Lines{"A.Ping", "A.Say(none)", "E.Say(none)", "E.Echo.Ping"}));
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].text.find("Echo.Gone names no method"), std::string::npos)
        << logged[0].text;
}

TEST_F(HookTest, BadCallIsAnErrorLineAndTheOthersStillRun) {
    mEvent event;
    // Three ways to fail: a component the object lacks, a method the type lacks, and a SceneObject
    // method that hooks don't offer. The good call comes last to show that none of them ends the
    // run.
    event.calls = {call(a, "Missing", "Ping"), call(a, "Target", "Dance"),
                   call(a, "SceneObject", "Destroy"), call(b, "Target", "Ping")};
    event.AddListener([&] { journal.note("listener"); });
    event.Invoke();

    EXPECT_EQ(journal.take(), (Lines{"B.Ping", "listener"}));
    ASSERT_EQ(logged.size(), 3u);
    const char* named[] = {"Missing.Ping", "Target.Dance", "SceneObject.Destroy"};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(logged[i].level, LogLevel::Error);
        EXPECT_NE(logged[i].text.find(named[i]), std::string::npos) << logged[i].text;
    }
    // Called directly, invokeCall also reports the outcome to its caller: false where no method
    // was found, true where it ran.
    EXPECT_FALSE(invokeCall(call(a, "Target", "Dance")));
    EXPECT_TRUE(invokeCall(call(a, "Target", "Ping")));
}

TEST_F(HookTest, DestroyedTargetIsSkippedSilently) {
    mEvent event;
    event.calls = {call(b, "Target", "Ping"), call(b, "SceneObject", "SetActive", {false}),
                   call(a, "Target", "Ping")};
    // The frame after destroy completes the removal, which the find below confirms. From here on
    // the fixture's b must not be used.
    world.destroy(b);
    world.frame(kDt);
    ASSERT_EQ(world.find("B"), nullptr);

    event.Invoke();
    EXPECT_EQ(journal.take(), (Lines{"A.Ping"}));
    EXPECT_TRUE(logged.empty());
    // A gone target counts as not run, so the result is false, but unlike a misspelled name it
    // logs nothing.
    EXPECT_FALSE(invokeCall(event.calls[0]));
}

// The first listener empties the hook and adds a new listener in the middle of the run. That run
// still reaches "second" and not "added"; the next one finds no calls and just the new listener.
TEST_F(HookTest, InvokeUsesTheCallsAndListenersAsTheyWereWhenItBegan) {
    HookEvent<> event;
    event.AddListener([&] {
        journal.note("first");
        event.RemoveAllListeners();
        event.AddListener([&] { journal.note("added"); });
        event.calls.clear();
    });
    event.AddListener([&] { journal.note("second"); });
    event.calls = {call(a, "Target", "Ping")};

    event.Invoke();
    EXPECT_EQ(journal.take(), (Lines{"A.Ping", "first", "second"}));
    event.Invoke();
    EXPECT_EQ(journal.take(), (Lines{"added"}));
}

TEST_F(HookTest, AHookInvokedAgainRunsItsCallsAsTheyAreNow) {
    HookEvent<> event;
    event.calls = {call(a, "Target", "Say", {std::string("x")})};
    // From the second invoke on the hook keeps a copy of its calls; each change must reach it.
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(journal.take(), (Lines{"A.Say(x)", "A.Say(x)"}));

    struct Step {
        const char* what;
        std::function<void()> change;
        Lines runs;
    };
    // The steps build on each other: after "argument" A says y, after "target" B says y, and after
    // "method" B pings. Their order can't be changed without rewriting the expected lines.
    const Step steps[] = {
        {"argument", [&] { event.calls[0].arg = {std::string("y")}; }, {"A.Say(y)"}},
        {"target", [&] { event.calls[0].target = &b; }, {"B.Say(y)"}},
        {"method", [&] { event.calls[0].method = "Ping"; }, {"B.Ping"}},
        {"another call",
         [&] { event.calls.push_back(call(a, "Target", "Ping")); },
         {"B.Ping", "A.Ping"}},
        {"nothing", [] {}, {"B.Ping", "A.Ping"}},
        {"the target destroyed",
         [&] {
             // B's call stays in the list and is skipped, so A's Ping alone remains.
             world.destroy(b);
             world.frame(kDt);
         },
         {"A.Ping"}},
        {"no calls", [&] { event.calls.clear(); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        event.Invoke();
        EXPECT_EQ(journal.take(), step.runs);
    }
    EXPECT_TRUE(logged.empty());
}

// Outer runs inner, and inner tries outer again: refused, first warning. Back in outer's listener,
// its own Invoke is refused too: second warning. Without the refusal the two would call each other
// without end.
TEST_F(HookTest, AHookInvokedFromItsOwnRunIsRefusedAndRunsAgainAfterwards) {
    HookEvent<> outer;
    HookEvent<> inner;
    int depth = 0;
    outer.AddListener([&] {
        journal.note("outer " + std::to_string(++depth));
        inner.Invoke();
        outer.Invoke();
    });
    inner.AddListener([&] {
        journal.note("inner");
        outer.Invoke();
    });
    outer.calls = {call(a, "Target", "Ping")};

    outer.Invoke();
    // Another hook still runs from inside; only the running ones are refused.
    EXPECT_EQ(journal.take(), (Lines{"A.Ping", "outer 1", "inner"}));
    ASSERT_EQ(logged.size(), 2u);
    EXPECT_EQ(logged[0].level, LogLevel::Warning);
    // A hook that no component holds is named as well as it can be.
    EXPECT_NE(logged[0].text.find("invoked again while it runs"), std::string::npos)
        << logged[0].text;

    // The mark of a running hook has to be cleared at the end of its run, or this second invoke
    // would be refused as well. The depth of 2 shows that the listener ran once per outer invoke.
    outer.Invoke();
    EXPECT_EQ(journal.take(), (Lines{"A.Ping", "outer 2", "inner"}));
}

}  // namespace
}  // namespace corvel::enginetest
