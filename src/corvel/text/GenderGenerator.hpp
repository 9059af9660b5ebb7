#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/platform/Resources.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/text/TranslatableContent.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// Shows a gender value as a text and a picture: the value's rounded amount indexes `genders`.
// The picture stays transparent until there is a value to show.
class GenderGenerator : public TranslatableContent {
public:
    struct gendStringList {
        std::string gender;
        Ref<Sprite> picto;

        BOOST_DESCRIBE_CLASS(gendStringList, (), (gender, picto), (), ())
    };

    static thread_local GenderGenerator* instance;

    valueDefinitions::values valueType = valueDefinitions::name;
    Ref<ValueScript> vs;
    std::vector<gendStringList> genders;
    Ref<Text> outText;
    Ref<Image> outImg;
    Color originalSpriteColor;
    bool colorCopied = false;

    void actualizeUI();
    // Empty without a value or genders.
    std::string getGenderText() const;
    Sprite* getGenderSprite() const;

    std::vector<std::string> getTranslatableTerms() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(GenderGenerator, (TranslatableContent),
                         (valueType, vs, genders, outText, outImg, actualizeUI), (), ())

private:
    Routine refreshNextFrame();
    const gendStringList* chosen() const;
};

}  // namespace corvel
