#include "corvel/flow/SecureKeystash.hpp"

#include <optional>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/Md5.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/TextEncoding.hpp"

namespace corvel {

namespace {

// One world per thread, so one game's settings per thread.
thread_local KeystashSettings current;

std::u16string xorUnits(std::u16string units) {
    const auto key = static_cast<char16_t>(current.key & 0xFFFF);
    for (char16_t& unit : units) unit = static_cast<char16_t>(unit ^ key);
    return units;
}

std::string scramble(std::string_view text) {
    return encodeWtf8(xorUnits(decodeWtf8(text)));
}

// MD5hex of a text read as WTF-8: well-formed bytes (all of UTF-8) are hashed as they are.
std::string digest(std::string_view text) {
    if (isWellFormedWtf8(text)) return md5Hex(text);
    return md5Hex(encodeWtf8(decodeWtf8(text)));
}

std::string valueKey(std::string_view key) {
    return digest(key);
}

std::string checksumKey(std::string_view key) {
    std::string joined;
    joined.reserve(key.size() + current.checksumSuffix.size());
    joined.append(key).append(current.checksumSuffix);
    return digest(joined);
}

// The stored checksum of a stored scrambled value.
std::string checksumOf(const std::string& stored) {
    return scramble(md5Hex(stored));
}

// The read of an entry whose checksum fails: "", with a warning, as the caller then starts
// that part of the game afresh and usually writes the fresh state back over the entry.
std::string rejected(std::string_view key) {
    logWarning("Corvel warning (SecureKeystash): the stored entry '" + std::string(key) +
               "' does not match its checksum; it reads as empty.");
    return std::string();
}

// Nothing when the store has no value entry for the key; "" when the entry is rejected.
std::optional<std::string> read(std::string_view key) {
    const PrefsStore& store = currentStore();
    const std::string entry = valueKey(key);
    const std::string* stored = store.findString(entry);
    if (!stored) {
        // An entry of another kind exists, so it counts as present but never matches.
        if (store.HasKey(entry)) return rejected(key);
        return std::nullopt;
    }
    const std::string* checksum = store.findString(checksumKey(key));
    // Comparing the bytes with the canonical encoding of the expected checksum is the same
    // test as decoding the stored one and comparing code units, but cannot be fooled by the
    // replacement characters a decode of edited bytes yields.
    if (!checksum || *checksum != checksumOf(*stored)) return rejected(key);
    return utf16ToUtf8(xorUnits(decodeWtf8(*stored)));
}

}  // namespace

void SecureKeystash::configure(const KeystashSettings& settings) {
    current = settings;
}

const KeystashSettings& SecureKeystash::settings() {
    return current;
}

void SecureKeystash::SetString(std::string_view key, std::string_view value) {
    std::string entry = valueKey(key);
    std::string checkEntry = checksumKey(key);
    std::string stored = scramble(value);
    std::string checksum = checksumOf(stored);
    PrefsStore& store = currentStore();
    store.SetString(entry, stored);
    store.SetString(checkEntry, checksum);
}

std::string SecureKeystash::GetString(std::string_view key) {
    return read(key).value_or(std::string());
}

std::string SecureKeystash::GetString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value = read(key);
    return value ? std::move(*value) : std::string(defaultValue);
}

void SecureKeystash::SetInt(std::string_view key, std::int32_t value) {
    SetString(key, int32Text(value));
}

std::int32_t SecureKeystash::GetInt(std::string_view key) {
    return parseInt32(GetString(key)).value_or(0);
}

void SecureKeystash::SetFloat(std::string_view key, float value) {
    SetString(key, floatText(value));
}

float SecureKeystash::GetFloat(std::string_view key) {
    return parseFloat(GetString(key)).value_or(0.0f);
}

void SecureKeystash::SetDouble(std::string_view key, double value) {
    SetString(key, doubleText(value));
}

double SecureKeystash::GetDouble(std::string_view key) {
    return parseDouble(GetString(key)).value_or(0.0);
}

void SecureKeystash::SetBool(std::string_view key, bool value) {
    SetInt(key, value ? 1 : 0);
}

bool SecureKeystash::GetBool(std::string_view key) {
    return GetInt(key) == 1;
}

bool SecureKeystash::HasKey(std::string_view key) {
    return currentStore().HasKey(valueKey(key));
}

std::string SecureKeystash::xorEncryptDecrypt(std::string_view text) {
    return scramble(text);
}

std::string SecureKeystash::GenerateMD5(std::string_view text) {
    return digest(text);
}

}  // namespace corvel
