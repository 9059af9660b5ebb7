#pragma once

#include <string>
#include <string_view>

namespace corvel {

// MD5 (RFC 1321) of the bytes as 32 upper-case hex digits, two per digest byte in digest order.
std::string md5Hex(std::string_view bytes);

}  // namespace corvel
