/*
 * Carries out a parsed script against a running game session, one step after another, and counts
 * the steps that failed. Each step's variant is dispatched to an overload of StepRun; input steps
 * set the input state first and then run frames, so those frames see the change. Call and print
 * steps look their target up in the session's current world when they run and answer false when
 * they can't be done. A failed step does not end the run, but a quit request does.
 */
#include "corvel/content/Script.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <variant>

#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Input.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/TextEncoding.hpp"

namespace corvel {

namespace {

// Sets `failed` when a lookup finds nothing but never clears it, so the caller must start it at
// false. An argument comes back in either case.
HookArg callArg(World& world, const step::CallArg& given, bool& failed) {
    if (const auto* literal = std::get_if<HookArg>(&given)) return *literal;
    HookArg arg;
    if (const auto* named = std::get_if<step::ObjectArg>(&given)) {
        SceneObject* object = world.find(named->path);
        if (!object) {
            world.log().error("call: no object at '" + shownText(named->path) +
                              "' for the argument");
            failed = true;
        }
        // Reached with a null object too: the argument then holds a reference to nothing, whereas
        // an asset that is not found leaves the argument as it was default-constructed.
        arg.value = Ref<Object>(object);
    } else if (const auto* asset = std::get_if<step::AssetArg>(&given)) {
        if (Asset* found = world.resources().findAssetOf<Asset>(asset->name)) {
            arg.value = Ref<Object>(found);
        } else {
            world.log().error("call: no asset named '" + shownText(asset->name) + "'");
            failed = true;
        }
    }
    return arg;
}

// False when the call could not be made.
bool call(GameSession& session, const step::Call& request) {
    World& world = session.world();
    SceneObject* object = world.find(request.target);
    if (!object) {
        world.log().error("call: no object at '" + shownText(request.target) + "'");
        return false;
    }
    HookCall c;
    c.target = object;
    c.component = request.component;
    c.method = request.method;
    bool failed = false;
    c.arg = callArg(world, request.arg, failed);
    // The order of the operands matters: the method is invoked even when its argument could not be
    // looked up, and the step still counts as failed. With `!failed` first, such a call would be
    // skipped.
    return invokeCall(c) && !failed;
}

// The component name with which a print reads the object itself.
constexpr std::string_view kObjectItself = "SceneObject";

// The keys set here are the ones a print can reach on the object itself. A path may go on into
// "transform", but one that goes on below "childCount" ends as a missing field, since that is a
// plain number.
Json objectRecord(const SceneObject& object, const WriteContext& wc) {
    return Json{{"activeSelf", object.activeSelf()},
                {"activeInHierarchy", object.activeInHierarchy()},
                {"name", object.name},
                {"tag", object.tag},
                {"childCount", object.children().size()},
                {"transform", writeJson(object.transform, wc)}};
}

// False when there is nothing to print.
bool print(GameSession& session, const step::Print& request) {
    World& world = session.world();
    // Error lines echo the request as messages show content.
    const std::string shown = shownText(request.target) + "." + shownText(request.component) + "." +
                              shownText(request.field);
    SceneObject* object = world.find(request.target);
    WriteContext wc;
    wc.enumsAsNames = true;
    Json record;
    if (object && request.component == kObjectItself) {
        record = objectRecord(*object, wc);
    } else if (Component* c = object ? object->findComponent(request.component) : nullptr) {
        record = c->type()->write(*c, wc);
        // The entry's own flag, as a scene file sets it beside the fields.
        record["enabled"] = c->enabled();
    } else {
        world.log().error("print: " + shown + ": no " + shownText(request.component) + " on '" +
                          shownText(request.target) + "'");
        return false;
    }
    // Points into `record`, which must stay unchanged while the path is walked. With an empty path
    // the whole record is printed.
    const Json* value = &record;
    for (const step::FieldPart& part : request.path) {
        // Keys come first, so a part made of digits is still a key inside an object; its index
        // counts only in an array. For an array of two items the part "1" gives the second one,
        // and "2" fails because 2 < 2 is false.
        if (value->is_object() && value->contains(part.key)) {
            value = &(*value)[part.key];
        } else if (value->is_array() && part.index && *part.index < value->size()) {
            value = &(*value)[*part.index];
        } else {
            world.log().error("print: " + shown + ": no field '" + shownText(part.key) + "'");
            return false;
        }
    }
    session.print("print: " + request.target + "." + request.component + "." + request.field +
                  " = " + value->dump());
    return true;
}

// Carries out one step on the session; false when it could not be.
struct StepRun {
    // The session is kept, not its world: every step asks for the world again, so steps after a
    // restart do not hold on to an earlier one.
    GameSession& session;

    bool operator()(const step::Frames& s) const {
        session.frames(s.count);
        return true;
    }
    // The small amount taken off keeps rounding noise from costing a frame: a quotient of
    // 60.0000000001 gives 60 frames, not 61. Zero seconds runs none.
    bool operator()(const step::Seconds& s) const {
        // Frames of the fixed frame time until that much time has passed.
        // Held to the int range: a frame time given on the command line may be tiny.
        const double frameCount = std::ceil(s.seconds / session.dt() - 1e-9);
        // The cap has to come before the cast, as converting a double beyond the int range is
        // undefined. Ten seconds at a frame time of 1e-9 would be about 1e10 frames and is cut to
        // the largest int.
        session.frames(static_cast<int>(
            std::min(frameCount, static_cast<double>(std::numeric_limits<int>::max()))));
        return true;
    }
    // Position and press are both set before any frame runs, so no frame sees the press at the old
    // position. The step does not release the pointer when its frames are over.
    bool operator()(const step::PointerDown& s) const {
        Input& input = session.world().input();
        input.setPointerPosition(s.position);
        input.setPointerHeld(true);
        session.frames(s.frames);
        return true;
    }
    // Leaves the held state alone, so between a PointerDown and a PointerUp this is a drag.
    bool operator()(const step::PointerMove& s) const {
        session.world().input().setPointerPosition(s.position);
        session.frames(s.frames);
        return true;
    }
    bool operator()(const step::PointerUp& s) const {
        session.world().input().setPointerHeld(false);
        session.frames(s.frames);
        return true;
    }
    bool operator()(const step::Key& s) const {
        World& world = session.world();
        if (s.known)
            world.input().pressKey(s.name);
        else
            world.log().error("key: no key is named '" + shownText(s.name) + "'");
        // An unknown key takes its frame as well, which keeps the timing of the later steps the
        // same.
        session.frames(1);
        return s.known;
    }
    bool operator()(const step::Text& s) const {
        session.world().input().typeText(s.text);
        session.frames(1);
        return true;
    }
    // Runs no frame itself; the new scale is there for the next step that does.
    bool operator()(const step::TimeScale& s) const {
        session.world().time().timeScale = s.scale;
        return true;
    }
    bool operator()(const step::Screen& s) const {
        session.setScreen(s.width, s.height);
        return true;
    }
    bool operator()(const step::Orientation& s) const {
        session.setOrientation(s.orientation);
        return true;
    }
    bool operator()(const step::Call& s) const { return call(session, s); }
    bool operator()(const step::Print& s) const { return print(session, s); }
    bool operator()(const step::Restart&) const {
        session.restart();
        return true;
    }
};

}  // namespace

int runScript(GameSession& session, const Script& script) {
    for (const std::string& line : script.warnings) session.world().log().warning(line);
    int failed = 0;
    for (const ScriptStep& step : script.steps) {
        // Every alternative of the step variant needs an overload in StepRun, or this line does
        // not compile. The quit test comes after the count, so a step that fails and quits is
        // counted, while the skipped ones are not.
        if (!std::visit(StepRun{session}, step.action)) ++failed;
        // A quitting app runs nothing more; the caller ends the session.
        if (session.quitRequested()) break;
    }
    return failed;
}

std::string failedStepsMessage(int failed) {
    return std::to_string(failed) + (failed == 1 ? " step of the script" : " steps of the script") +
           " could not be carried out";
}

}  // namespace corvel
