#pragma once

// Shared by the crash writer and the crash test, which recomputes it over what survived.

#include <cstdint>
#include <string>
#include <variant>

#include "corvel/platform/PrefsStore.hpp"

namespace corvel {

// FNV-1a, over every entry in key order, each field preceded by its length or kind.
class StateHash {
public:
    void add(const std::string& key, const PrefValue& value) {
        addSize(key.size());
        addBytes(key.data(), key.size());
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            addByte('i');
            addBytes(i, sizeof *i);
        } else if (const auto* f = std::get_if<float>(&value)) {
            addByte('f');
            addBytes(f, sizeof *f);
        } else {
            const auto& s = std::get<std::string>(value);
            addByte('s');
            addSize(s.size());
            addBytes(s.data(), s.size());
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    void addByte(unsigned char byte) {
        hash_ ^= byte;
        hash_ *= 0x100000001b3ULL;
    }
    void addBytes(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) addByte(bytes[i]);
    }
    void addSize(std::uint64_t size) { addBytes(&size, sizeof size); }

    std::uint64_t hash_ = 0xcbf29ce484222325ULL;
};

}  // namespace corvel
