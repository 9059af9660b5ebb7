#include "corvel/flow/saveSlider.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

// How long the slider must rest before its value is written, in seconds of real time.
constexpr double kSaveDelay = 0.3;

}  // namespace

void saveSlider::start() {
    if (!useConstantKey) prefsKey = "slider_" + std::to_string(instanceNumber());
    PrefsStore& store = world().store();
    if (store.HasKey(prefsKey)) {
        m_sliderValue = store.GetFloat(prefsKey);
    } else {
        m_sliderValue = valueOnFirstStartup;
        write();
    }
    // Through the slider's own setter, so whatever follows the slider (a volume) follows too.
    if (Slider* slider = optSliderOutput.get()) slider->setValue(m_sliderValue);
    refreshText();
}

void saveSlider::setSliderValue(float sliderValue) {
    m_sliderValue = sliderValue;
    stopRoutine(pendingSave_);
    pendingSave_ = startRoutine(saveLater());
    refreshText();
}

Routine saveSlider::saveLater() {
    ++callCounter;
    const double due = world().time().unscaledTime + kSaveDelay;
    while (world().time().unscaledTime < due) co_await nextFrame();
    write();
}

void saveSlider::write() {
    if (showDebugInformation)
        logInfo("save slider to " + prefsKey + ". " + int32Text(callCounter) + " calls ignored.");
    callCounter = 0;
    world().store().SetFloat(prefsKey, m_sliderValue);
    savedSliderValue = m_sliderValue;
}

void saveSlider::refreshText() {
    if (Text* text = optTextSliderValuetext.get()) text->text = formatNumber(m_sliderValue, "0.00");
}

}  // namespace corvel
