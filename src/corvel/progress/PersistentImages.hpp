#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// One selectable picture: a sprite and the tint it is shown with.
struct C_ImageConfig {
    Ref<Sprite> sprite;
    Color color;
    BOOST_DESCRIBE_CLASS(C_ImageConfig, (), (sprite, color), (), ())
};

// Shows one entry of imageSets on the image of its own object and keeps the chosen index in
// the scrambled store under saveKey (each component of a game needs its own key). Indices are
// clamped into the list; an empty list leaves the image as it is.
class PersistentImages : public Component {
public:
    std::string saveKey = "PersistentSpriteIndex";
    std::int32_t spriteIndex = 0;
    std::vector<C_ImageConfig> imageSets;
    // Set by a control: the next entry is shown on the next frame and the flag cleared.
    bool testNextImage = false;

    // A control's hook target: sets testNextImage.
    void requestNextImage() { testNextImage = true; }
    // Selects, shows and stores an entry.
    void SetSpriteIndex(std::int32_t index);
    void ActualizeImage();
    void load();
    void save();
    void limitActSpriteIndex();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(PersistentImages, (),
                         (saveKey, spriteIndex, imageSets, testNextImage, requestNextImage,
                          SetSpriteIndex, ActualizeImage),
                         (), ())

private:
    std::int32_t entryCount() const { return static_cast<std::int32_t>(imageSets.size()); }
    Ref<Image> mImage;
};

}  // namespace corvel
