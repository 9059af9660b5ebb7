/*
 * Describes a component type and checks that the resulting method table can be called the way a
 * hook calls it. An instance is attached to an object in a world; each case then finds a method by
 * name, passes it one hook argument and compares what the instance noted. Parameter types that
 * must be refused are checked while compiling.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvel/content/TypeBuilder.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

enum class Mood { calm, angry };
// The description is what lets the text "angry" reach mood() as Mood::angry; Undescribed has none
// and is refused below.
BOOST_DESCRIBE_ENUM(Mood, calm, angry)
enum class Undescribed { only };

// A method for each parameter form a hook call can pass; each call is noted.
class Caller : public Component {
public:
    std::vector<std::string> heard;
    void ping() { heard.push_back("ping"); }
    void flag(bool on) { heard.push_back(on ? "flag true" : "flag false"); }
    void count(std::int32_t n) { heard.push_back("count " + std::to_string(n)); }
    void name(const std::string& text) { heard.push_back("name " + text); }
    void mood(Mood m) { heard.push_back(m == Mood::angry ? "mood angry" : "mood calm"); }
    void aim(Caller* other) { heard.push_back(other == this ? "aim self" : "aim other"); }
    float level() const { return 0; }
    BOOST_DESCRIBE_CLASS(Caller, (), (ping, flag, count, name, mood, aim, level), (), ())
};

// Parameter forms no hook argument converts to: a method taking one stops the build.
static_assert(!type_detail::isHookParameter<std::vector<int>>);
// Being a pointer is not enough: aim() qualifies because Caller is a component.
static_assert(!type_detail::isHookParameter<int*>);
static_assert(!type_detail::isHookParameter<Undescribed>);

TEST(HookMethods, EveryParameterFormAHookCallPassesIsRegisteredAndCalled) {
    World world;
    const auto type = describeType<Caller>("Caller");
    SceneObject& object = world.createObject("Caller");
    auto& caller =
        static_cast<Caller&>(object.addComponent(std::make_unique<Caller>(), type.get()));

    // The arguments are in the hook's form, not the method's: 7.0 must arrive in count() as the
    // integer 7.
    const struct {
        const char* method;
        int arity;
        HookArg arg;
        const char* heard;
    } cases[] = {
        {"ping", 0, {}, "ping"},
        {"flag", 1, {true}, "flag true"},
        {"count", 1, {7.0}, "count 7"},
        {"name", 1, {std::string("Ada")}, "name Ada"},
        {"mood", 1, {std::string("angry")}, "mood angry"},
        // A component parameter takes the object carrying it.
        {"aim", 1, {Ref<Object>(&object)}, "aim self"},
    };
    for (const auto& c : cases) {
        const auto it = type->methods.find(c.method);
        ASSERT_NE(it, type->methods.end()) << c.method;
        EXPECT_EQ(it->second.arity, c.arity) << c.method;
        // Emptied for each case, so the comparison also catches a wrong method or a second call.
        caller.heard.clear();
        it->second.call(caller, c.arg);
        EXPECT_EQ(caller.heard, std::vector<std::string>{c.heard}) << c.method;
    }
    EXPECT_EQ(type->methods.count("level"), 1u);
}

}  // namespace
}  // namespace corvel
