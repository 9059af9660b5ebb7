#include "corvel/services/AdsSwitch.hpp"

#include "corvel/flow/SecureKeystash.hpp"

namespace corvel {

// The read can write: a missing key is stored as true, so later reads find an entry.
bool loadAdsSwitch(std::string_view key) {
    if (!SecureKeystash::HasKey(key)) {
        SecureKeystash::SetBool(key, true);
        return true;
    }
    return SecureKeystash::GetBool(key);
}

void saveAdsSwitch(std::string_view key, bool enable) {
    SecureKeystash::SetBool(key, enable);
}

}  // namespace corvel
