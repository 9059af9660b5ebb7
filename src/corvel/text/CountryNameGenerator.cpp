/*
 * Turns the amounts of the country, given name and surname values into translated texts. The
 * country is resolved first, because its entry holds the lists that the two name values index. One
 * frame after start the value links are looked up and the text fields filled; the gender of the
 * chosen given name then goes back into a game value. CountryNameDisplay reads the same getters
 * through the shared instance, later still, so that the links exist by then.
 */
#include "corvel/text/CountryNameGenerator.hpp"

#include "corvel/flow/GameStateReads.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/text/ValueIndex.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

thread_local CountryNameGenerator* CountryNameGenerator::instance = nullptr;

namespace {

ValueScript* firstValue(valueDefinitions::values type) {
    return valueManager::instance ? valueManager::instance->getFirstFittingValue(type) : nullptr;
}

// The layout with the literal markers {0} and {1} replaced; any other text is copied.
std::string layout(const std::string& format, const std::string& name, const std::string& country) {
    // A single pass over the format, so markers that happen to stand inside a name or country are
    // not replaced in turn. "{1}: {0}" gives the country, a colon and the name.
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format.compare(i, 3, "{0}") == 0) {
            out += name;
            // Together with the loop's own step this passes the three characters of the marker.
            i += 2;
        } else if (format.compare(i, 3, "{1}") == 0) {
            out += country;
            i += 2;
        } else {
            out += format[i];
        }
    }
    return out;
}

}  // namespace

void CountryNameGenerator::awake() {
    instance = this;
}

void CountryNameGenerator::start() {
    for (const Ref<Text>* field : {&countryText, &nameText, &countryAndNameText})
        if (Text* text = field->get()) text->text.clear();
    TranslatableContent::start();
    startRoutine(refreshNextFrame());
}

void CountryNameGenerator::onDestroy() {
    // A generator that has since taken over the instance stays registered.
    if (instance == this) instance = nullptr;
}

Routine CountryNameGenerator::refreshNextFrame() {
    co_await nextFrame();
    // The links must be set before the texts are written; a link that finds no value leaves its
    // part empty.
    createValueScriptLinks();
    actualizeTexts(false);
}

void CountryNameGenerator::createValueScriptLinks() {
    vs_country = firstValue(vs_type_country);
    vs_name = firstValue(vs_type_givenName);
    vs_surname = firstValue(vs_type_surname);
    vs_gender = firstValue(vs_type_gender);
}

int CountryNameGenerator::getCountryIndexFromValue() const {
    // The list size goes along because the index is worked out against the list it will be used
    // on.
    const std::optional<std::size_t> index = indexFromValue(vs_country.get(), Countries.size());
    return index ? static_cast<int>(*index) : -1;
}

const CountryNameGenerator::subStringList* CountryNameGenerator::chosenCountry() const {
    const int index = getCountryIndexFromValue();
    return index < 0 ? nullptr : &Countries[static_cast<std::size_t>(index)];
}

std::string CountryNameGenerator::getCountryTranslatedStringFromValue() const {
    const subStringList* country = chosenCountry();
    return country ? TranslationManager::translateIfAvail(country->listEntry) : std::string();
}

const CountryNameGenerator::nameGenderLink* CountryNameGenerator::getNameAndGenderFromValue()
    const {
    if (!vs_name) return nullptr;
    const subStringList* country = chosenCountry();
    if (!country) return nullptr;
    // The index is taken within this country's own list, so the same amount can stand for another
    // name once the country changes.
    const std::optional<std::size_t> index =
        indexFromValue(vs_name.get(), country->nameComb.size());
    return index ? &country->nameComb[*index] : nullptr;
}

std::string CountryNameGenerator::getSurnameFromValue() const {
    const subStringList* country = chosenCountry();
    if (!country) return {};
    const std::optional<std::size_t> index =
        indexFromValue(vs_surname.get(), country->surname.size());
    return index ? TranslationManager::translateIfAvail(country->surname[*index]) : std::string();
}

std::string CountryNameGenerator::GetNameString() const {
    const nameGenderLink* given = getNameAndGenderFromValue();
    // Without a given name the result is empty even if a surname could be chosen;
    // getCountryNameText() relies on this to leave out the comma and country.
    if (!given) return {};
    return TranslationManager::translateIfAvail(given->name) + " " + getSurnameFromValue();
}

std::string CountryNameGenerator::GetCountryNameString() const {
    return layout(countryAndNameTextFormat, GetNameString(), getCountryTranslatedStringFromValue());
}

std::string CountryNameGenerator::getCountryNameText() const {
    const std::string name = GetNameString();
    if (name.empty()) return {};
    return name + ", " + getCountryTranslatedStringFromValue();
}

void CountryNameGenerator::actualizeTexts(bool force) {
    // Outside a running game an unforced call leaves the texts as start() cleared them and does
    // not touch the gender value.
    if (!force && gameStateNotActive()) return;
    if (!vs_name) logWarning("vs_name is 'null'");
    if (Text* text = countryText.get()) text->text = getCountryTranslatedStringFromValue();
    if (Text* text = nameText.get()) text->text = GetNameString();
    if (Text* text = countryAndNameText.get()) text->text = GetCountryNameString();
    // Without a chosen given name there is no gender to write.
    const nameGenderLink* given = getNameAndGenderFromValue();
    if (!given) return;
    // The field keeps its earlier gender when no given name is chosen, as the method has returned
    // by then.
    gender = given->gender;
    // The amounts match the enumerators, 0 for male and 1 for female, so conditions on the gender
    // value depend on this order.
    if (ValueScript* value = vs_gender.get()) value->setValue(gender == female ? 1.0f : 0.0f);
}

std::vector<std::string> CountryNameGenerator::getTranslatableTerms() {
    std::vector<std::string> terms;
    for (const subStringList& country : Countries) {
        // Terms are the untranslated strings that the getters later hand to the translation; names
        // shared by several countries are listed repeatedly.
        terms.push_back(country.listEntry);
        terms.insert(terms.end(), country.surname.begin(), country.surname.end());
        for (const nameGenderLink& given : country.nameComb) terms.push_back(given.name);
    }
    return terms;
}

void CountryNameDisplay::start() {
    for (const Ref<Text>* field : {&nameText, &countryText, &countryNameText})
        if (Text* text = field->get()) text->text.clear();
    startRoutine(writeAfterStart());
}

Routine CountryNameDisplay::writeAfterStart() {
    // The generator links its values one frame after its own start; the second frame lets that
    // happen first, whichever of the two starts earlier.
    co_await nextFrame();
    co_await nextFrame();
    const CountryNameGenerator* generator = CountryNameGenerator::instance;
    if (!generator) co_return;
    // These getters do not test the game state, so the fields are filled outside a running game
    // too.
    if (Text* text = nameText.get()) text->text = generator->GetNameString();
    if (Text* text = countryText.get()) text->text = generator->GetCountryString();
    if (Text* text = countryNameText.get()) text->text = generator->GetCountryNameString();
}

}  // namespace corvel
