#pragma once

#include <string_view>

namespace corvel {

// The player's ads on/off switch, a scrambled bool shared by every ad network: absent means on,
// and on is written at once.
bool loadAdsSwitch(std::string_view key);
void saveAdsSwitch(std::string_view key, bool enable);

}  // namespace corvel
