/*
 * Turns the input into lines of key and bytes, writes those bytes straight into the store under
 * the hashed keys that SecureKeystash uses, and reads them back through its getters. A second pass
 * stores the same bytes through SetString and expects valid UTF-8 to come back unchanged. The
 * world must exist and configure must have run before either pass.
 */
#include <string>
#include <vector>

#include "FuzzCheck.hpp"
#include "FuzzTargets.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/TextEncoding.hpp"
#include "corvel/platform/World.hpp"

namespace corvel::fuzz {

namespace {

// One line of input; withChecksum tells whether stored goes to the value entry or to the checksum
// entry.
struct Line {
    std::string key;
    std::string stored;
    bool withChecksum;
};

// "key=stored" stores the scrambled text with the checksum that matches it; "key:stored" puts
// the bytes into the checksum entry instead, so a value entry is missing or does not match.
std::vector<Line> readLines(std::string_view data) {
    std::vector<Line> lines;
    std::size_t pos = 0;
    while (pos < data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string_view::npos) end = data.size();
        const std::string_view line = data.substr(pos, end - pos);
        // The first separator decides, and later ones belong to the stored bytes: "a=b:c" gives
        // key "a", bytes "b:c" and a checksum. Lines without a separator are dropped.
        const std::size_t sep = line.find_first_of("=:");
        if (sep != std::string_view::npos)
            lines.push_back({std::string(line.substr(0, sep)), std::string(line.substr(sep + 1)),
                             line[sep] == '='});
        pos = end + 1;
    }
    return lines;
}

// Reads one key as each kind, whatever it was stored as; only the plain text read has a result to
// check.
void readBack(std::string_view key) {
    check(isUtf8(SecureKeystash::GetString(key)), "a text read back is valid UTF-8");
    SecureKeystash::GetString(key, "default");
    SecureKeystash::GetInt(key);
    SecureKeystash::GetFloat(key);
    SecureKeystash::GetDouble(key);
    SecureKeystash::GetBool(key);
    SecureKeystash::HasKey(key);
}

}  // namespace

void scrambledStore(std::string_view data) {
    World world{WorldOptions{std::make_shared<PrefsStore>(makeMemoryBackend()), 0, {}}};
    SecureKeystash::configure({});
    const std::vector<Line> lines = readLines(data);
    PrefsStore& store = world.store();
    for (const Line& line : lines) {
        const std::string valueKey = SecureKeystash::GenerateMD5(line.key);
        const std::string checksumKey =
            SecureKeystash::GenerateMD5(line.key + SecureKeystash::settings().checksumSuffix);
        if (line.withChecksum) {
            store.SetString(valueKey, line.stored);
            // The checksum is taken over the stored, still scrambled text and is itself scrambled.
            store.SetString(checksumKey, SecureKeystash::xorEncryptDecrypt(
                                             SecureKeystash::GenerateMD5(line.stored)));
        } else {
            store.SetString(checksumKey, line.stored);
        }
    }
    for (const Line& line : lines) readBack(line.key);
    // What is set reads back: a valid UTF-8 text as itself.
    for (const Line& line : lines) {
        // The prefix gives the entry a key different from the line's own, whose entries were
        // written raw above.
        const std::string key = "again " + line.key;
        SecureKeystash::SetString(key, line.stored);
        if (isUtf8(line.stored))
            check(SecureKeystash::GetString(key) == line.stored, "a text reads back as set");
        readBack(key);
    }
}

}  // namespace corvel::fuzz
