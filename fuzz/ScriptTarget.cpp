#include "FuzzSupport.hpp"
#include "FuzzTargets.hpp"
#include "corvel/content/Script.hpp"

namespace corvel::fuzz {

void runScript(std::string_view data) {
    const std::filesystem::path file = scratchDir() / "script.json";
    writeFile(file, data);
    Script script;
    try {
        script = readScript(file);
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
