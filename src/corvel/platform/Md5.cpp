#include "corvel/platform/Md5.hpp"

#include <cstdint>

namespace corvel {

Md5::Md5() {
    MD5Init(&context_);
}

void Md5::update(std::string_view bytes) {
    MD5Update(&context_, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

std::string Md5::hex() const {
    MD5_CTX finished = context_;
    std::uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &finished);

    // libmd's own hex output (MD5End) is lower-case.
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex(2 * MD5_DIGEST_LENGTH, '\0');
    for (std::size_t i = 0; i < MD5_DIGEST_LENGTH; ++i) {
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 0x0F];
    }
    return hex;
}

std::string md5Hex(std::string_view bytes) {
    Md5 md5;
    md5.update(bytes);
    return md5.hex();
}

}  // namespace corvel
