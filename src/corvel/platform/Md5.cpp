/*
 * Hashes the bytes in one pass with the MD5 library and writes the digest as upper-case hex from
 * its own digit table.
 */
#include "corvel/platform/Md5.hpp"

#include <md5.h>

#include <cstdint>

namespace corvel {

std::string md5Hex(std::string_view bytes) {
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &context);

    // libmd's own hex output (MD5End) is lower-case.
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string hex(2 * MD5_DIGEST_LENGTH, '\0');
    for (std::size_t i = 0; i < MD5_DIGEST_LENGTH; ++i) {
        // High half first: a byte 0xA7 becomes 'A' and then '7'.
        hex[2 * i] = digits[digest[i] >> 4];
        hex[2 * i + 1] = digits[digest[i] & 0x0F];
    }
    return hex;
}

}  // namespace corvel
