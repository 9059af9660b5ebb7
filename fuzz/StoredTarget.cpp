#include <limits>

#include "FuzzSupport.hpp"
#include "FuzzTargets.hpp"
#include "corvel/flow/SecureKeystash.hpp"

namespace corvel::fuzz {

namespace {

// A plain entry in the kind its JSON value has; other values are not entries.
void setPlain(PrefsStore& store, const std::string& key, const Json& value) {
    if (value.is_string()) {
        store.SetString(key, value.get<std::string>());
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= std::numeric_limits<std::int32_t>::min() &&
            n <= std::numeric_limits<std::int32_t>::max())
            store.SetInt(key, static_cast<std::int32_t>(n));
    } else if (value.is_number_float()) {
        store.SetFloat(key, value.get<float>());
    }
}

}  // namespace

void playStored(std::string_view data) {
    const Json entries = Json::parse(data, nullptr, false);
    if (!entries.is_object()) return;
    auto store = std::make_shared<PrefsStore>(makeMemoryBackend());
    {
        // The entries are written in a world of their own, as a former launch wrote them.
        World writer{WorldOptions{store, 0, {}}};
        SecureKeystash::configure(fuzzGame().info().store);
        if (const auto plain = entries.find("plain"); plain != entries.end() && plain->is_object())
            for (auto it = plain->begin(); it != plain->end(); ++it)
                setPlain(*store, it.key(), *it);
        if (const auto scrambled = entries.find("scrambled");
            scrambled != entries.end() && scrambled->is_object())
            for (auto it = scrambled->begin(); it != scrambled->end(); ++it)
                if (it->is_string()) SecureKeystash::SetString(it.key(), it->get<std::string>());
    }
    // Played on what the launch read, then relaunched on what it wrote back; one world at a
    // time, as each makes itself current.
    auto world = startGame(store);
    playCards(*world, 2, 40);
    world.reset();
    world = startGame(store);
    world->frame(kDt);
    world.reset();
    checkSharedUnchanged();
}

}  // namespace corvel::fuzz
