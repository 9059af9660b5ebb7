/*
 * Runs a CountryNameGenerator in a world that has a country and a gender value but no name value,
 * and checks its texts, the gender amount and the warnings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/text/CountryNameGenerator.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

constexpr float kDt = 0.02f;

TEST(NameGeneratorTest, WithoutAGivenNameValueTheTextsAreEmptyAndNoGenderIsWritten) {
    World world;
    // Capturing starts before the first component exists, so warnings from creation count too.
    const std::vector<LogLine>& log = world.log().capture();
    world.createObject("Translation").AddComponent<TranslationManager>();
    world.createObject("Values").AddComponent<valueManager>();
    testsupport::addValueUnder(world, nullptr, "Country", valueDefinitions::country, 0);
    ValueScript& gender =
        testsupport::addValueUnder(world, nullptr, "Gender", valueDefinitions::gender, 0);
    auto& names = world.createObject("Names").AddComponent<CountryNameGenerator>();
    names.Countries = {{"Nordland", {{"Anna", CountryNameGenerator::female}}, {"Berg"}}};
    names.vs_type_country = valueDefinitions::country;
    names.vs_type_givenName = valueDefinitions::name;  // no value of this type
    names.vs_type_gender = valueDefinitions::gender;
    world.frame(kDt);
    names.createValueScriptLinks();
    names.actualizeTexts(true);
    EXPECT_EQ(names.GetNameString(), "");
    EXPECT_EQ(names.getCountryNameText(), "");
    // The only one of the three strings that still carries the country, with a space before it.
    EXPECT_EQ(names.GetCountryNameString(), " Nordland");
    EXPECT_EQ(gender.value, 0);
    // Exactly one warning for the frame, the linking and the refresh together; a repeated one
    // would fail here.
    EXPECT_EQ(testsupport::linesAt(log, LogLevel::Warning),
              std::vector<std::string>{"vs_name is 'null'"});
}

}  // namespace
}  // namespace corvel
