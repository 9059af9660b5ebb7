#pragma once

#include <boost/describe.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Curve.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };
BOOST_DESCRIBE_ENUM(AnimatorParameterType, Float, Int, Bool, Trigger)

// What an animation writes to: the anchored position, the rotation about the view axis, a
// uniform scale, or the alpha of the target's image or text.
enum class AnimatedProperty { PositionX, PositionY, Rotation, Scale, Alpha };
BOOST_DESCRIBE_ENUM(AnimatedProperty, PositionX, PositionY, Rotation, Scale, Alpha)

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0;
};
BOOST_DESCRIBE_STRUCT(AnimatorParameter, (), (name, type, defaultValue))

// Follows a parameter: property = curve(parameter) every frame.
struct AnimatorBinding {
    std::string parameter;
    Ref<SceneObject> target;  // the animator's own object when empty
    AnimatedProperty property = AnimatedProperty::PositionX;
    Curve curve;
};
BOOST_DESCRIBE_STRUCT(AnimatorBinding, (), (parameter, target, property, curve))

struct AnimatorTrack {
    Ref<SceneObject> target;
    AnimatedProperty property = AnimatedProperty::Scale;
    Curve curve;  // over the clip's time in seconds
};
BOOST_DESCRIBE_STRUCT(AnimatorTrack, (), (target, property, curve))

// A short clip played when its trigger is set.
struct AnimatorClip {
    std::string trigger;
    float length = 0.5f;
    std::vector<AnimatorTrack> tracks;
};
BOOST_DESCRIBE_STRUCT(AnimatorClip, (), (trigger, length, tracks))

class Animator : public Component {
public:
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorBinding> bindings;
    std::vector<AnimatorClip> clips;

    void SetFloat(std::string_view name, float value);
    void SetInteger(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    // Plays the trigger's clip; a trigger without a clip stays set until reset.
    void SetTrigger(const std::string& name);
    void ResetTrigger(const std::string& name);
    float GetFloat(std::string_view name) const;
    int GetInteger(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool isTriggerSet(std::string_view name) const;
    bool isPlaying() const { return !playing_.empty(); }

    void awake() override;
    void update() override;

private:
    float* slot(std::string_view name, AnimatorParameterType type);
    const float* find(std::string_view name) const;
    void apply(const Ref<SceneObject>& target, AnimatedProperty property, float value);

    struct Playing {
        const AnimatorClip* clip;
        float time;
    };
    std::unordered_map<std::string, float> values_;
    std::unordered_map<std::string, bool> warned_;
    std::vector<Playing> playing_;

    BOOST_DESCRIBE_CLASS(Animator, (), (parameters, bindings, clips, SetTrigger, ResetTrigger), (),
                         ())
};

}  // namespace corvel
