#pragma once

#include <md5.h>

#include <string>
#include <string_view>

namespace corvel {

// MD5 (RFC 1321) of the bytes as 32 upper-case hex digits, two per digest byte in digest order.
std::string md5Hex(std::string_view bytes);

// An MD5 taken piece by piece; a copy carries on from where the original stood, so a text that
// keeps its start is hashed again from a copy taken there.
class Md5 {
public:
    Md5();
    void update(std::string_view bytes);
    // The digest of everything so far, as md5Hex gives it; the state itself is not finished.
    std::string hex() const;

private:
    MD5_CTX context_;
};

}  // namespace corvel
