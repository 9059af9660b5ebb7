#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/platform/Widgets.hpp"
#include "corvel/text/TranslatableContent.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// The ruler's country, given name and surname as texts. Each is a game value whose amount,
// rounded, indexes the lists of the scene, so they are drawn, tested and stored like any
// value; the gender of the chosen given name is written into the gender value.
class CountryNameGenerator : public TranslatableContent {
public:
    enum genderTypes { male = 0, female = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(genderTypes, male, female)

    struct nameGenderLink {
        std::string name;
        genderTypes gender = male;

        BOOST_DESCRIBE_CLASS(nameGenderLink, (), (name, gender), (), ())
    };

    // One country with its given names and surnames.
    struct subStringList {
        std::string listEntry;
        std::vector<nameGenderLink> nameComb;
        std::vector<std::string> surname;

        BOOST_DESCRIBE_CLASS(subStringList, (), (listEntry, nameComb, surname), (), ())
    };

    static thread_local CountryNameGenerator* instance;

    genderTypes gender = male;
    std::vector<subStringList> Countries;
    Ref<Text> countryText;
    Ref<Text> nameText;
    Ref<Text> countryAndNameText;
    // {0} is the full name, {1} the country; nothing else in it is a marker.
    std::string countryAndNameTextFormat = "{0} {1}";
    valueDefinitions::values vs_type_country = valueDefinitions::name;
    valueDefinitions::values vs_type_givenName = valueDefinitions::name;
    valueDefinitions::values vs_type_surname = valueDefinitions::name;
    valueDefinitions::values vs_type_gender = valueDefinitions::name;
    Ref<ValueScript> vs_country;
    Ref<ValueScript> vs_name;
    Ref<ValueScript> vs_surname;
    Ref<ValueScript> vs_gender;

    // Writes the texts and the gender value; outside a running game only when forced.
    void actualizeTexts(bool force);
    void createValueScriptLinks();
    std::string GetNameString() const;
    std::string getCountryTranslatedStringFromValue() const;
    std::string GetCountryString() const { return getCountryTranslatedStringFromValue(); }
    std::string GetCountryNameString() const;
    // "given name surname, country", as the high-score tables record it.
    std::string getCountryNameText() const;
    // The chosen given name, or nullptr.
    const nameGenderLink* getNameAndGenderFromValue() const;
    std::string getSurnameFromValue() const;
    // -1 without a country value or countries.
    int getCountryIndexFromValue() const;

    std::vector<std::string> getTranslatableTerms() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(CountryNameGenerator, (TranslatableContent),
                         (gender, Countries, countryText, nameText, countryAndNameText,
                          countryAndNameTextFormat, vs_type_country, vs_type_givenName,
                          vs_type_surname, vs_type_gender, vs_country, vs_name, vs_surname,
                          vs_gender, actualizeTexts, createValueScriptLinks),
                         (), ())

private:
    Routine refreshNextFrame();
    const subStringList* chosenCountry() const;
};

// The generator's texts in further text fields, written once two frames after start.
class CountryNameDisplay : public Component {
public:
    Ref<Text> nameText;
    Ref<Text> countryText;
    Ref<Text> countryNameText;

    void start() override;

    BOOST_DESCRIBE_CLASS(CountryNameDisplay, (), (nameText, countryText, countryNameText), (), ())

private:
    Routine writeAfterStart();
};

}  // namespace corvel
