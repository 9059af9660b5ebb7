#pragma once

#include <boost/describe.hpp>
#include <string_view>

#include "corvel/platform/Component.hpp"

namespace corvel {

// Holder of the value type enumeration; each name is also the persistent key of its value.
class valueDefinitions : public Component {
public:
    enum values {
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

// The member's name, which is also the persistent key of the value ("mayor_money").
std::string_view valueName(valueDefinitions::values value);

}  // namespace corvel
