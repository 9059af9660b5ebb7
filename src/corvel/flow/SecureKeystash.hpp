#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvel {

class PrefsStore;

// Part of a game's store settings. Both must stay as they are once a game has shipped:
// entries written under other values read as missing.
struct KeystashSettings {
    // Only the low 16 bits take effect.
    std::int32_t key = 23485;
    std::string checksumSuffix = "_cks";
};

// Values in the current world's store, hidden from casual editing and checked on reading.
//
// A logical key K takes two string entries: MD5hex(K) holds scramble(T), T being the value's
// text, and MD5hex(K + checksum suffix) holds scramble(MD5hex(scramble(T))). scramble XORs
// every UTF-16 code unit with the key, which can leave lone surrogates, so scrambled texts are
// stored as WTF-8, and MD5hex of a scrambled text is taken over those bytes; everything else
// is UTF-8. A value whose checksum does not match reads as "", with a warning naming the key.
//
// Text arguments are read as WTF-8, which reads every UTF-8 text as itself; bytes that are
// neither read as U+FFFD. Texts read back are always valid UTF-8. Numbers are stored in the
// forms of NumberText (a float keeps 7 significant digits, a double 15) and read with its
// parsers; a missing, rejected or unparsable entry reads as 0 or false.
class SecureKeystash {
public:
    SecureKeystash() = delete;

    // Where a logical key's two entries live, and how its text is scrambled, under the
    // settings current when it was asked for.
    struct Entry {
        std::string valueKey;
        std::string checksumKey;
        char16_t scrambleKey = 0;
        // The last short scrambled text written or checked under the entry, with its checksum:
        // a value is mostly written and read again with the text it had, so its digest is
        // taken once per text, not per access.
        mutable std::string knownScrambled;
        mutable std::string knownChecksum;
        // What knownScrambled reads as, once known.
        mutable std::optional<std::string> knownText;
    };

    // For the worlds of this thread from now on; the content loader passes game.json's.
    static void configure(const KeystashSettings& settings);
    static const KeystashSettings& settings();

    static void SetString(std::string_view key, std::string_view value);
    // "" when the entry is missing or its checksum does not match.
    static std::string GetString(std::string_view key);
    // defaultValue only when the entry is missing: a rejected entry still reads as "".
    static std::string GetString(std::string_view key, std::string_view defaultValue);
    static void SetInt(std::string_view key, std::int32_t value);
    static std::int32_t GetInt(std::string_view key);
    static void SetFloat(std::string_view key, float value);
    static float GetFloat(std::string_view key);
    static void SetDouble(std::string_view key, double value);
    static double GetDouble(std::string_view key);
    // Stored as the int 1 or 0; true exactly when the int read back is 1.
    static void SetBool(std::string_view key, bool value);
    static bool GetBool(std::string_view key);
    // Whether the value entry exists; its checksum is not consulted.
    static bool HasKey(std::string_view key);

    // The digests of a key are computed once per key and settings: keys are mostly fixed names
    // written at every change.
    static const Entry& entryOf(std::string_view key);
    // Appends scramble(text) in one pass. Texts scrambled piece by piece and joined equal the
    // joined text scrambled, as long as every piece starts and ends at an ASCII character.
    static void appendScrambled(std::string& out, std::string_view text, const Entry& entry);
    // Stores an already scrambled text and its checksum, as SetString would.
    static void setScrambled(PrefsStore& store, const Entry& entry, std::string scrambled);
    // The same with the MD5hex of the scrambled text already taken.
    static void setScrambled(PrefsStore& store, const Entry& entry, std::string scrambled,
                             std::string_view scrambledMd5);

    // scramble; applying it twice gives the text back.
    static std::string xorEncryptDecrypt(std::string_view text);
    // MD5hex: 32 upper-case hex digits.
    static std::string GenerateMD5(std::string_view text);
};

}  // namespace corvel
