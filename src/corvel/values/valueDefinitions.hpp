#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/EnumName.hpp"

namespace corvel {

// Holder of the value type enumeration; each name is also the persistent key of its value.
// The members are the built-in types; the types a game declares in its game.json follow them
// (numbers past the last member), and are named through the functions below.
class valueDefinitions : public Component {
public:
    enum values : std::int32_t {
        name,
        surname,
        gender,
        country,
        years,
        army,
        people,
        religion,
        money,
        authority,
        intelligence,
        charisma,
        luck,
        creativity,
        look,
        health,
        marriage,
        married,
        adready,
        gamesPlayed,
        showResult,
        moneyCredit,
        war,
        enemyArmy,
        playerLevel,
        admobVideo,
        admobBanner,
        mayor_year,
        mayor_people,
        mayor_party,
        mayor_police,
        mayor_money,
        mayor_level,
        mayor_avatar,
    };
    BOOST_DESCRIBE_NESTED_ENUM(values, name, surname, gender, country, years, army, people,
                               religion, money, authority, intelligence, charisma, luck, creativity,
                               look, health, marriage, married, adready, gamesPlayed, showResult,
                               moneyCredit, war, enemyArmy, playerLevel, admobVideo, admobBanner,
                               mayor_year, mayor_people, mayor_party, mayor_police, mayor_money,
                               mayor_level, mayor_avatar)
    BOOST_DESCRIBE_CLASS(valueDefinitions, (), (), (), ())
};

// ---- the value types of the current world's game ----
// Built-in types, then the game's declared ones, then the names content used that name no
// type (kept so that messages can quote them). The table belongs to the world that was
// current when the types were declared (or to none); under any other world it holds the
// built-in types only. Installing a game folder into a world declares the game's types.

// The type's name, which is also the persistent key of the value ("mayor_money"); for a name
// content used that names no type, that name as written; empty for any other number.
std::string_view valueName(valueDefinitions::values value);

// Replaces the declared types (and forgets the unknown names and which types were used).
// Each name must have passed valueTypeNameProblem against the names before it.
void declareValueTypes(const std::vector<std::string>& names);
// Why `name` can not be declared after `declaredBefore`; none when it can.
std::optional<std::string> valueTypeNameProblem(std::string_view name,
                                                const std::vector<std::string>& declaredBefore);

// Every known type's name, built-in then declared, in number order.
std::vector<std::string> valueTypeNames();
bool isKnownValueType(valueDefinitions::values value);
bool isBuiltinValueType(valueDefinitions::values value);
// A known type by its exact name.
std::optional<valueDefinitions::values> findValueType(std::string_view name);
// A known type by its number, as content may write it.
std::optional<valueDefinitions::values> valueTypeNumbered(std::int64_t number);

// A known type that content names, recorded as used by the game; none when the name names none.
std::optional<valueDefinitions::values> useValueType(std::string_view name);
// Whether content named the type since the types were declared.
bool isValueTypeUsed(valueDefinitions::values value);
// The type a field holds after content named no known type: no value takes part under it,
// and messages quote the name.
valueDefinitions::values unresolvedValueType(std::string_view name);
// "unknown value type 'peeple'; did you mean 'people'?"
std::string unknownValueTypeMessage(std::string_view name);
// Up to three known names nearest to `name` by edit distance, nearest first.
std::vector<std::string> nearestValueTypes(std::string_view name);

// Content reads and prints value types through this table (see EnumName.hpp).
template <>
struct OpenEnumeration<valueDefinitions::values> {
    using E = valueDefinitions::values;
    static std::optional<E> find(std::string_view name) { return useValueType(name); }
    static std::optional<E> fromNumber(std::int64_t number) { return valueTypeNumbered(number); }
    static std::string_view name(E value) { return valueName(value); }
    static E unknown(std::string_view name) { return unresolvedValueType(name); }
    static std::string unknownMessage(std::string_view name) {
        return unknownValueTypeMessage(name);
    }
};

}  // namespace corvel
