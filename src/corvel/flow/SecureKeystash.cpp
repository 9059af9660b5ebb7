#include "corvel/flow/SecureKeystash.hpp"

#include <array>
#include <bit>
#include <cstdint>
#include <optional>
#include <unordered_map>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/Md5.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/TextEncoding.hpp"

namespace corvel {

namespace {

// One world per thread, so one game's settings per thread.
thread_local KeystashSettings current;

char16_t scrambleKey() {
    return static_cast<char16_t>(current.key & 0xFFFF);
}

std::u16string xorUnits(std::u16string units) {
    const char16_t key = scrambleKey();
    for (char16_t& unit : units) unit = static_cast<char16_t>(unit ^ key);
    return units;
}

std::string scramble(std::string_view text) {
    std::string out;
    appendXoredWtf8(out, text, scrambleKey());
    return out;
}

// MD5hex of a text read as WTF-8: well-formed bytes (all of UTF-8) are hashed as they are.
std::string digest(std::string_view text) {
    if (isWellFormedWtf8(text)) return md5Hex(text);
    return md5Hex(encodeWtf8(decodeWtf8(text)));
}

// The entries of the keys used under the current settings. Keys come from content and code, so
// there are few; the bound only keeps keys made up at run time from growing it without end.
// Looked up by the key's view, so a lookup copies nothing.
struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const {
        return std::hash<std::string_view>()(key);
    }
};
thread_local std::unordered_map<std::string, SecureKeystash::Entry, KeyHash, std::equal_to<>>
    entries;
constexpr std::size_t kRememberedKeys = 4096;
// Texts up to this size are remembered with their checksum; story records grow far beyond it.
constexpr std::size_t kRememberedText = 256;

const std::string& valueKey(std::string_view key) {
    return SecureKeystash::entryOf(key).valueKey;
}

// What short scrambled texts stand for under the current settings, whatever their key: a value
// takes few texts (whole amounts within its limits), which several keys share, so a change
// mostly writes a text whose digest was taken before, and a read finds the text it unscrambles
// to.
struct ShortScrambled {
    std::string checksum;
    std::optional<std::string> text;  // once read
};
thread_local std::unordered_map<std::string, ShortScrambled, KeyHash, std::equal_to<>>
    shortScrambled;
constexpr std::size_t kRememberedChecksums = 4096;
// Number texts scrambled stay below this; longer texts are records, mostly seen once.
constexpr std::size_t kShortScrambled = 64;

// The stored checksum of a stored scrambled value.
std::string checksumOf(const std::string& stored, const SecureKeystash::Entry& entry) {
    if (!entry.knownChecksum.empty() && stored == entry.knownScrambled) return entry.knownChecksum;
    const bool isShort = stored.size() <= kShortScrambled;
    std::string checksum;
    if (const auto it = isShort ? shortScrambled.find(stored) : shortScrambled.end();
        it != shortScrambled.end()) {
        checksum = it->second.checksum;
    } else {
        appendXoredWtf8(checksum, md5Hex(stored), entry.scrambleKey);
        if (isShort) {
            if (shortScrambled.size() >= kRememberedChecksums) shortScrambled.clear();
            shortScrambled.emplace(stored, ShortScrambled{checksum, std::nullopt});
        }
    }
    if (stored.size() <= kRememberedText) {
        entry.knownScrambled = stored;
        entry.knownChecksum = checksum;
        entry.knownText.reset();
    }
    return checksum;
}

// Whether a stored checksum is that of a stored scrambled value; the entry's known pair answers
// without a copy.
bool checksumMatches(const std::string& checksum, const std::string& stored,
                     const SecureKeystash::Entry& entry) {
    if (!entry.knownChecksum.empty() && stored == entry.knownScrambled)
        return checksum == entry.knownChecksum;
    return checksum == checksumOf(stored, entry);
}

// The text a stored scrambled text reads as.
std::string unscrambled(const std::string& stored) {
    const auto it =
        stored.size() <= kShortScrambled ? shortScrambled.find(stored) : shortScrambled.end();
    if (it != shortScrambled.end() && it->second.text) return *it->second.text;
    std::string text = utf16ToUtf8(xorUnits(decodeWtf8(stored)));
    if (it != shortScrambled.end()) it->second.text = text;
    return text;
}

// An amount as it is stored: its text, scrambled, and the checksum of that.
struct ScrambledAmount {
    std::uint64_t id = 0;
    bool set = false;
    std::string text;
    std::string scrambled;
    std::string checksum;
};
thread_local std::array<ScrambledAmount, 256> scrambledAmounts;

// The stored form of an amount, from a small table of the amounts written last: a value is
// written at every change, mostly with one of a few amounts, and formatting, scrambling and
// hashing its text cost far more than finding it again. `id` tells amounts of each kind apart;
// the form stays valid until the next call or the next settings.
template <class MakeText>
const ScrambledAmount& scrambledAmount(std::uint64_t id, MakeText makeText) {
    // Fibonacci hashing: the top byte of the product spreads neighbouring amounts.
    ScrambledAmount& slot = scrambledAmounts[(id * 0x9E3779B97F4A7C15ull) >> 56];
    if (slot.set && slot.id == id) return slot;
    slot.id = id;
    slot.set = true;
    slot.text = makeText();
    slot.scrambled.clear();
    appendXoredWtf8(slot.scrambled, slot.text, scrambleKey());
    slot.checksum.clear();
    appendXoredWtf8(slot.checksum, md5Hex(slot.scrambled), scrambleKey());
    return slot;
}

// SetString of an amount's text, with its stored form already at hand.
void setAmount(std::string_view key, const ScrambledAmount& amount) {
    const SecureKeystash::Entry& entry = SecureKeystash::entryOf(key);
    entry.knownScrambled = amount.scrambled;
    entry.knownChecksum = amount.checksum;
    entry.knownText = amount.text;
    PrefsStore& store = currentStore();
    store.SetString(entry.valueKey, amount.scrambled);
    store.SetString(entry.checksumKey, amount.checksum);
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
    const SecureKeystash::Entry& entry = SecureKeystash::entryOf(key);
    const std::string* stored = store.findString(entry.valueKey);
    if (!stored) {
        // An entry of another kind exists, so it counts as present but never matches.
        if (store.HasKey(entry.valueKey)) return rejected(key);
        return std::nullopt;
    }
    const std::string* checksum = store.findString(entry.checksumKey);
    // Comparing the bytes with the canonical encoding of the expected checksum is the same
    // test as decoding the stored one and comparing code units, but cannot be fooled by the
    // replacement characters a decode of edited bytes yields.
    if (!checksum || !checksumMatches(*checksum, *stored, entry)) return rejected(key);
    // A short text that passed is now the entry's known one.
    if (stored->size() > kRememberedText) return unscrambled(*stored);
    if (!entry.knownText) entry.knownText = unscrambled(*stored);
    return *entry.knownText;
}

}  // namespace

void SecureKeystash::configure(const KeystashSettings& settings) {
    current = settings;
    entries.clear();
    shortScrambled.clear();
    scrambledAmounts = {};
}

const SecureKeystash::Entry& SecureKeystash::entryOf(std::string_view key) {
    if (const auto it = entries.find(key); it != entries.end()) return it->second;
    if (entries.size() >= kRememberedKeys) entries.clear();
    std::string name(key);
    Entry entry;
    entry.valueKey = digest(key);
    entry.checksumKey = digest(name + current.checksumSuffix);
    entry.scrambleKey = scrambleKey();
    return entries.emplace(std::move(name), std::move(entry)).first->second;
}

void SecureKeystash::appendScrambled(std::string& out, std::string_view text, const Entry& entry) {
    appendXoredWtf8(out, text, entry.scrambleKey);
}

// The checksum goes first: set over a checksum the store derives from the value, it ends the
// derivation, so the value's change does not compute a checksum about to be replaced.
void SecureKeystash::setScrambled(PrefsStore& store, const Entry& entry, std::string scrambled) {
    store.SetString(entry.checksumKey, checksumOf(scrambled, entry));
    store.SetString(entry.valueKey, std::move(scrambled));
}

void SecureKeystash::setScrambled(PrefsStore& store, const Entry& entry, std::string scrambled,
                                  std::string_view scrambledMd5) {
    std::string checksum;
    appendXoredWtf8(checksum, scrambledMd5, entry.scrambleKey);
    store.SetString(entry.checksumKey, std::move(checksum));
    store.SetString(entry.valueKey, std::move(scrambled));
}

const KeystashSettings& SecureKeystash::settings() {
    return current;
}

void SecureKeystash::SetString(std::string_view key, std::string_view value) {
    const Entry& entry = entryOf(key);
    std::string stored;
    appendScrambled(stored, value, entry);
    setScrambled(currentStore(), entry, std::move(stored));
}

std::string SecureKeystash::GetString(std::string_view key) {
    return read(key).value_or(std::string());
}

std::string SecureKeystash::GetString(std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value = read(key);
    return value ? std::move(*value) : std::string(defaultValue);
}

void SecureKeystash::SetInt(std::string_view key, std::int32_t value) {
    const auto id = std::uint64_t{std::bit_cast<std::uint32_t>(value)};
    setAmount(key, scrambledAmount(id, [value] { return int32Text(value); }));
}

std::int32_t SecureKeystash::GetInt(std::string_view key) {
    return parseInt32(GetString(key)).value_or(0);
}

void SecureKeystash::SetFloat(std::string_view key, float value) {
    // Apart from the ints by the high half.
    const auto id = (std::uint64_t{1} << 32) | std::bit_cast<std::uint32_t>(value);
    setAmount(key, scrambledAmount(id, [value] { return floatText(value); }));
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
