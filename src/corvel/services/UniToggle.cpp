/*
 * Keeps one on/off state and spreads it to up to two target components, a toggle and a label. At
 * start the state is read from the world's store, the targets are checked, and the state is
 * applied. Later changes come in as a set or an invert; both save first and then apply. The
 * applying itself sits in one private method, and its flag says whether a switch without targets
 * is reported.
 */
#include "corvel/services/UniToggle.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/text/TranslationManager.hpp"

namespace corvel {

void UniToggle::start() {
    loadScriptState();
    // Checked before the state is applied, because applying may enable the targets and the check
    // would then warn about the switch's own work.
    testScriptStateOnStart();
    // The check has just reported a switch without targets.
    apply(false);
}

void UniToggle::loadScriptState() {
    const PrefsStore& store = world().store();
    if (store.HasKey(prefsKey)) {
        scriptIsEnabled = store.GetInt(prefsKey) != 0;
        return;
    }
    // The default is stored at once, so from the next start on the stored state decides and
    // enabledOnFirstStartup no longer counts.
    scriptIsEnabled = enabledOnFirstStartup;
    saveScriptState();
}

void UniToggle::saveScriptState() {
    world().store().SetInt(prefsKey, scriptIsEnabled ? 1 : 0);
}

void UniToggle::testScriptStateOnStart() {
    auto linked = [](const Component& target) {
        return "'" + std::string(target.typeName()) + "' at '" + target.gameObject().name + "'";
    };
    if (const Component* target = targetScript.get(); target && target->enabled())
        logWarning("Linked Behaviourscript " + linked(*target) +
                   " is enabled at startup. This can cause Runtime and start problems.");
    if (const Component* target = targetBehaviour.get(); target && target->enabled())
        logWarning("Linked Behavior " + linked(*target) +
                   " is enabled at startup. This can cause Runtime and start problems.");
    if (!targetScript && !targetBehaviour) reportNoTarget();
}

void UniToggle::reportNoTarget() const {
    logError("Script or Behaviour for Enable/Disable not settable on " + gameObject().name +
             " object.");
}

void UniToggle::enableDisableScript() {
    apply(true);
}

void UniToggle::apply(bool reportMissing) {
    if (Component* target = targetScript.get()) target->setEnabled(scriptIsEnabled);
    if (Component* target = targetBehaviour.get()) target->setEnabled(scriptIsEnabled);
    if (reportMissing && !targetScript && !targetBehaviour) reportNoTarget();
    // A toggle bound to setScriptState calls back with the same state, which ends there.
    if (Toggle* toggle = optToggleShowState.get()) toggle->setIsOn(scriptIsEnabled);
    if (Text* text = optTextForState.get())
        text->text = TranslationManager::translateIfAvail(scriptIsEnabled ? onText : offText);
}

void UniToggle::setScriptState(bool enabled) {
    scriptIsEnabled = enabled;
    // Saved before it is applied, so whatever the toggle's change sets off already finds the new
    // state in the store.
    saveScriptState();
    enableDisableScript();
}

void UniToggle::btnOnly_invertScriptState() {
    scriptIsEnabled = !scriptIsEnabled;
    saveScriptState();
    enableDisableScript();
}

}  // namespace corvel
