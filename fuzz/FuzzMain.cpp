// The libFuzzer entry of one target, chosen when the executable is built.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "FuzzTargets.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const corvel::fuzz::Target* const target = [] {
        const corvel::fuzz::Target* t = corvel::fuzz::findTarget(CORVEL_FUZZ_TARGET);
        if (!t) std::abort();  // the build names a target the table does not hold
        return t;
    }();
    target->run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
