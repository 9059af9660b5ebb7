#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// A persistent on/off switch: enables or disables its target components, keeps the choice in
// the plain store under prefsKey (1 on, 0 off) and shows it on an optional toggle and text.
// The targets are meant to be disabled in the scene; the switch enables them at start.
class UniToggle : public Component {
public:
    Ref<Component> targetScript;
    Ref<Component> targetBehaviour;
    // The state while nothing is stored yet.
    bool enabledOnFirstStartup = false;
    std::string prefsKey = "onButtonScript";
    Ref<Toggle> optToggleShowState;
    Ref<Text> optTextForState;
    std::string onText = "ON";
    std::string offText = "OFF";

    void setScriptState(bool enabled);
    void btnOnly_invertScriptState();
    void saveScriptState();
    // The stored state, or enabledOnFirstStartup stored at once when there is none.
    void loadScriptState();
    // Applies the state to the targets, the toggle and the text.
    void enableDisableScript();
    // Reports targets enabled in the scene, and a switch without any.
    void testScriptStateOnStart();

    void start() override;

    BOOST_DESCRIBE_CLASS(UniToggle, (),
                         (targetScript, targetBehaviour, enabledOnFirstStartup, prefsKey,
                          optToggleShowState, optTextForState, onText, offText, setScriptState,
                          btnOnly_invertScriptState, saveScriptState, loadScriptState,
                          enableDisableScript, testScriptStateOnStart),
                         (), ())

private:
    void reportNoTarget() const;
    void apply(bool reportNoTarget);

    bool scriptIsEnabled = false;
};

}  // namespace corvel
