/*
 * Maps target names to their entry functions in one constant table, which is handed out whole as a
 * span or searched by name.
 */
#include "FuzzTargets.hpp"

#include <algorithm>
#include <array>

namespace corvel::fuzz {

namespace {

constexpr std::array kTargets = {
    Target{"game", loadGame},
    Target{"scene", loadScene},
    Target{"stored", playStored},
    Target{"script", runScript},
    Target{"placeholders", replacePlaceholders},
    Target{"numbers", numberText},
    Target{"encoding", textEncoding},
    Target{"scrambled", scrambledStore},
};

}  // namespace

std::span<const Target> targets() {
    return kTargets;
}

// The result points into the static table, so it stays valid for the whole run and is not the
// caller's to free.
const Target* findTarget(std::string_view name) {
    const auto it = std::find_if(kTargets.begin(), kTargets.end(),
                                 [name](const Target& t) { return t.name == name; });
    return it == kTargets.end() ? nullptr : &*it;
}

}  // namespace corvel::fuzz
