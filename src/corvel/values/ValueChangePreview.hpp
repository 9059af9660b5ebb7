#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Curve.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// One look of the answer previews.
struct valueChangeSpriteSet {
    Ref<Sprite> valueRises;
    Ref<Sprite> valueFalls;
    Ref<Sprite> valueUnclear;
    Curve spriteSize;  // scale of the preview image over the size of the change
    bool showTextValue = true;
    std::string textFormatter = "0";
};
BOOST_DESCRIBE_STRUCT(valueChangeSpriteSet, (),
                      (valueRises, valueFalls, valueUnclear, spriteSize, showTextValue,
                       textFormatter))

// The look of the answer previews, shared by every value of the scene.
class ValueChangePreview : public Component {
public:
    static thread_local ValueChangePreview* instance;

    std::int32_t selectedSpriteset = 0;
    std::vector<valueChangeSpriteSet> spriteSets;
    Ref<Sprite> noChanges;

    void setSpriteSet(std::int32_t spriteSetIndex);
    // The look of a value's preview: changes is whether the answer changes it at all, value
    // the change, randomIndependant whether that change is certain.
    Sprite* getPreviewSprite(bool changes, float value, bool randomIndependant);
    float getPreviewSize(bool changes, float value, bool randomIndependant);
    std::string getPreviewText(bool changes, float value, bool randomIndependant);

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(ValueChangePreview, (),
                         (selectedSpriteset, spriteSets, noChanges, setSpriteSet), (), ())

private:
    // The selected set; nullptr (reported once) when the selection names no set.
    const valueChangeSpriteSet* selectedSet();
    bool reportedMissingSet_ = false;
};

}  // namespace corvel
