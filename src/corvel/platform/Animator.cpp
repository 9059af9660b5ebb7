/*
 * Keeps one float per parameter, whatever its type, and turns those values and the running clips
 * into writes on scene objects. Setters go through slot, which checks name and type against the
 * declared parameters, while getters go through find, which reads only the stored values. Each
 * update applies the bindings first and the clips second, so a clip wins where both write the same
 * property.
 */
#include "corvel/platform/Animator.hpp"

#include <algorithm>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

void Animator::awake() {
    for (const auto& p : parameters) values_[p.name] = p.defaultValue;
}

float* Animator::slot(std::string_view name, AnimatorParameterType type) {
    const auto declared = std::find_if(parameters.begin(), parameters.end(),
                                       [&](const auto& p) { return p.name == name; });
    // A name declared with another type counts as missing too: SetFloat on an Int parameter warns
    // and changes nothing.
    if (declared == parameters.end() || declared->type != type) {
        // Once per name, as the same call usually repeats every frame.
        std::string key(name);
        if (!warned_[key]) {
            warned_[key] = true;
            logWarning("Animator on '" + gameObject().path() + "': parameter '" + key +
                       "' does not exist.");
        }
        return nullptr;
    }
    // Creates the entry at 0 if awake has not stored it yet; awake later overwrites it with the
    // default.
    return &values_[declared->name];
}

const float* Animator::find(std::string_view name) const {
    for (const auto& [key, value] : values_)
        if (key == name) return &value;
    return nullptr;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (float* v = slot(name, AnimatorParameterType::Float)) *v = value;
}

void Animator::SetInteger(std::string_view name, int value) {
    // A float holds whole numbers exactly only up to 16777216 in size; larger ones may be rounded.
    if (float* v = slot(name, AnimatorParameterType::Int)) *v = static_cast<float>(value);
}

void Animator::SetBool(std::string_view name, bool value) {
    if (float* v = slot(name, AnimatorParameterType::Bool)) *v = value ? 1.0f : 0.0f;
}

void Animator::SetTrigger(const std::string& name) {
    float* v = slot(name, AnimatorParameterType::Trigger);
    if (!v) return;
    // The first clip with this trigger plays and uses the trigger up, so isTriggerSet then reads
    // false.
    for (const auto& clip : clips) {
        if (clip.trigger != name) continue;
        // A clip that is already playing starts over.
        std::erase_if(playing_, [&](const Playing& p) { return p.clip == &clip; });
        // Keeps the address of an element of clips, so that vector must not be resized or
        // reordered while a clip plays.
        playing_.push_back({&clip, 0});
        *v = 0;
        return;
    }
    *v = 1;
}

void Animator::ResetTrigger(const std::string& name) {
    if (float* v = slot(name, AnimatorParameterType::Trigger)) *v = 0;
}

float Animator::GetFloat(std::string_view name) const {
    const float* v = find(name);
    return v ? *v : 0;
}

int Animator::GetInteger(std::string_view name) const {
    // Drops the fraction, so 2.9 reads as 2; an unknown name gives 0.
    return static_cast<int>(GetFloat(name));
}

bool Animator::GetBool(std::string_view name) const {
    return GetFloat(name) != 0;
}

bool Animator::isTriggerSet(std::string_view name) const {
    return GetFloat(name) != 0;
}

void Animator::apply(const Ref<SceneObject>& target, AnimatedProperty property, float value) {
    SceneObject& object = target ? *target : gameObject();
    Transform& t = object.transform;
    switch (property) {
        case AnimatedProperty::PositionX:
            t.anchoredPosition.x = value;
            break;
        case AnimatedProperty::PositionY:
            t.anchoredPosition.y = value;
            break;
        case AnimatedProperty::Rotation:
            t.localEulerAngles.z = value;
            break;
        case AnimatedProperty::Scale:
            t.localScale = {value, value, value};
            break;
        case AnimatedProperty::Alpha:
            if (auto* image = object.GetComponent<Image>()) image->color.a = value;
            if (auto* text = object.GetComponent<Text>()) text->color.a = value;
            break;
    }
}

void Animator::update() {
    for (const auto& binding : bindings) {
        if (const float* v = find(binding.parameter))
            apply(binding.target, binding.property, binding.curve.Evaluate(*v));
    }
    const float dt = world().time().deltaTime;
    for (auto& p : playing_) {
        // Clamping makes the last pass evaluate the curves exactly at the end: with length 0.5,
        // time 0.48 and a step of 0.03 give 0.5, not 0.51.
        p.time = std::min(p.time + dt, p.clip->length);
        for (const auto& track : p.clip->tracks)
            apply(track.target, track.property, track.curve.Evaluate(p.time));
    }
    // Finished clips go only after their end values were written, and those values stay on the
    // targets.
    std::erase_if(playing_, [](const Playing& p) { return p.time >= p.clip->length; });
}

}  // namespace corvel
