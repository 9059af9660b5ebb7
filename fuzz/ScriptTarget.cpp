#include "FuzzSupport.hpp"
#include "FuzzTargets.hpp"
#include "corvel/content/JsonFile.hpp"
#include "corvel/content/Script.hpp"

namespace corvel::fuzz {

void runScript(std::string_view data) {
    // Read as readScript reads a file, from memory: a file per input would cost a write and a
    // read on the disk for every input.
    const std::string shown = "script.json";
    Script script;
    try {
        JsonDocument document = parseJsonText(data, shown);
        script = parseScript(document.json, shown);
        script.warnings = std::move(document.warnings);
    } catch (const ContentError&) {
        return;
    } catch (const ScriptError&) {
        return;
    }
    // The script's own settings, as `corvel run` takes them.
    SessionOptions options = quietSession();
    options.seed = script.seed.value_or(0);
    options.dt = script.dt.value_or(kDt);
    if (script.screen) {
        options.screenWidth = script.screen->first;
        options.screenHeight = script.screen->second;
    }
    options.shared = &fuzzInstall();
    {
        GameSession session(fuzzGame(), options);
        corvel::runScript(session, script);
    }
    checkSharedUnchanged();
}

}  // namespace corvel::fuzz
