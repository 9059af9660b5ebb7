/*
 * Checks the scrambled key-value storage of SecureKeystash together with the MD5 and text encoding
 * functions it rests on. A write turns the value into text, XORs its UTF-16 units with the low 16
 * bits of the configured key and stores the result under the MD5 of the entry's name. A second
 * entry, named by the MD5 of the name plus a suffix, holds the scrambled digest of those stored
 * bytes. A read compares the two before it unscrambles, and a mismatch reads as empty with a
 * warning. XOR can produce lone surrogates, so the stored form is WTF-8, which the later tests
 * check on its own.
 */
#include "corvel/flow/SecureKeystash.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "corvel/platform/Md5.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/TextEncoding.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

// The stored form of an ASCII text under a key whose low 16 bits put every scrambled unit
// outside the surrogate range, worked out independently of the code under test.
std::string scrambledAscii(const std::string& text, char16_t key) {
    // Works for ASCII only: a negative char would be sign-extended before the XOR and change the
    // upper byte as well.
    std::u16string units;
    for (char c : text) units.push_back(static_cast<char16_t>(c ^ key));
    // utf16ToUtf8 replaces lone surrogates with U+FFFD, which is why the key must keep the units
    // out of that range.
    return utf16ToUtf8(units);
}

// Has to match the key in a default KeystashSettings, since tests that configure nothing compare
// stored bytes against it.
constexpr char16_t defaultKey = 23485;

class SecureKeystashTest : public ::testing::Test {
protected:
    // Settings are per thread and outlive the world, so every test leaves the defaults behind.
    void TearDown() override { SecureKeystash::configure({}); }

    PrefsStore& store() { return world.store(); }
    // Reads the raw stored text past the keystash, so a test can see the scrambled bytes. Null
    // when there is no such entry.
    const std::string* valueEntry(const std::string& key) {
        return store().findString(md5Hex(key));
    }
    // Valid for the default suffix only; tests that configure another one build the digested name
    // themselves.
    const std::string* checksumEntry(const std::string& key) {
        return store().findString(md5Hex(key + "_cks"));
    }

    // The keystash functions are static and take no world; during a test they work on this one's
    // store.
    World world;
};

// Upper case matters because digests serve as entry names and are compared as exact text. For
// ASCII input GenerateMD5 gives the same result as md5Hex.
TEST(Md5Test, MatchesTheReferenceVectorsInUpperCase) {
    const std::pair<std::string, std::string> vectors[] = {
        {"", "D41D8CD98F00B204E9800998ECF8427E"},
        {"a", "0CC175B9C0F1B6A831C399E269772661"},
        {"abc", "900150983CD24FB0D6963F7D28E17F72"},
        {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
        {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57EDF4A22BE3C955AC49DA2E2107B67A"},
    };
    for (const auto& [text, digest] : vectors) {
        SCOPED_TRACE(text);
        EXPECT_EQ(md5Hex(text), digest);
        EXPECT_EQ(SecureKeystash::GenerateMD5(text), digest);
    }
}

TEST_F(SecureKeystashTest, StoresTheScrambledTextAndItsChecksumUnderDigestedKeys) {
    SecureKeystash::SetFloat("coins", 0.1f);

    // "0.1", each unit XOR 0x5BBD.
    ASSERT_NE(valueEntry("coins"), nullptr);
    EXPECT_EQ(*valueEntry("coins"), "\u5B8D\u5B93\u5B8C");
    ASSERT_NE(checksumEntry("coins"), nullptr);
    // The digest covers the scrambled bytes, not the plain "0.1", and is then scrambled itself.
    EXPECT_EQ(*checksumEntry("coins"), scrambledAscii(md5Hex(*valueEntry("coins")), defaultKey));
    EXPECT_EQ(store().entries().size(), 2u);
    EXPECT_EQ(SecureKeystash::GetFloat("coins"), 0.1f);
}

// Empty text scrambles to empty text, so the stored value alone looks like nothing. The valid
// checksum beside it makes it a real entry, and the fallback is not used.
TEST_F(SecureKeystashTest, EmptyTextIsStoredWithAValidChecksum) {
    SecureKeystash::SetString("name", "");

    EXPECT_TRUE(SecureKeystash::HasKey("name"));
    EXPECT_EQ(SecureKeystash::GetString("name", "fallback"), "");
    ASSERT_NE(checksumEntry("name"), nullptr);
    EXPECT_EQ(*checksumEntry("name"), scrambledAscii(md5Hex(""), defaultKey));
}

// Values are kept as text, so any getter can read what another setter wrote, within the limits of
// that text. Floats keep 7 significant digits and doubles 15.
TEST_F(SecureKeystashTest, TypedValuesReadThroughTheirTextForms) {
    SecureKeystash::SetInt("int5", 5);
    SecureKeystash::SetInt("int2", 2);
    SecureKeystash::SetInt("int1", 1);
    // Written as a subtraction because 2147483648 does not fit an int, so its negation would not
    // be an int constant either.
    SecureKeystash::SetInt("negative", -2147483647 - 1);
    SecureKeystash::SetString("abc", "abc");
    SecureKeystash::SetString("spaced", " 12 ");
    SecureKeystash::SetFloat("long", 1.23456789f);
    SecureKeystash::SetFloat("big", 12345678.0f);
    SecureKeystash::SetFloat("nan", std::nanf(""));
    SecureKeystash::SetDouble("third", 1.0 / 3.0);
    // The sum is 0.30000000000000004 as a double; 15 digits round it to "0.3", so it reads back as
    // exactly 0.3.
    SecureKeystash::SetDouble("sum", 0.1 + 0.2);
    SecureKeystash::SetBool("yes", true);
    SecureKeystash::SetBool("no", false);

    EXPECT_EQ(SecureKeystash::GetString("int5"), "5");
    EXPECT_EQ(SecureKeystash::GetFloat("int5"), 5.0f);
    EXPECT_EQ(SecureKeystash::GetDouble("int5"), 5.0);
    // Of the numbers here only 1 reads as true; 2 does not, although it is not zero.
    EXPECT_FALSE(SecureKeystash::GetBool("int2"));
    EXPECT_TRUE(SecureKeystash::GetBool("int1"));
    EXPECT_EQ(SecureKeystash::GetString("negative"), "-2147483648");
    EXPECT_EQ(SecureKeystash::GetInt("negative"), -2147483647 - 1);
    EXPECT_EQ(SecureKeystash::GetInt("abc"), 0);
    EXPECT_EQ(SecureKeystash::GetFloat("abc"), 0.0f);
    EXPECT_FALSE(SecureKeystash::GetBool("abc"));
    EXPECT_EQ(SecureKeystash::GetInt("spaced"), 12);
    EXPECT_EQ(SecureKeystash::GetString("long"), "1.234568");
    // The digits lost in the text stay lost: 1.23456789f comes back as 1.234568f.
    EXPECT_EQ(SecureKeystash::GetFloat("long"), 1.234568f);
    EXPECT_EQ(SecureKeystash::GetString("big"), "1.234568E+07");
    EXPECT_EQ(SecureKeystash::GetFloat("big"), 12345680.0f);
    // The text is "1.234568E+07", which does not parse as an integer, so the result is 0 and not a
    // rounded number.
    EXPECT_EQ(SecureKeystash::GetInt("big"), 0);
    EXPECT_TRUE(std::isnan(SecureKeystash::GetFloat("nan")));
    EXPECT_EQ(SecureKeystash::GetString("third"), "0.333333333333333");
    EXPECT_EQ(SecureKeystash::GetDouble("sum"), 0.3);
    EXPECT_EQ(SecureKeystash::GetFloat("sum"), 0.3f);
    EXPECT_EQ(SecureKeystash::GetInt("yes"), 1);
    EXPECT_TRUE(SecureKeystash::GetBool("yes"));
    EXPECT_EQ(SecureKeystash::GetString("no"), "0");
    EXPECT_FALSE(SecureKeystash::GetBool("no"));
}

TEST_F(SecureKeystashTest, MissingKeysReadAsZeroAndDefaultsApplyOnlyToThem) {
    EXPECT_FALSE(SecureKeystash::HasKey("absent"));
    EXPECT_EQ(SecureKeystash::GetString("absent"), "");
    EXPECT_EQ(SecureKeystash::GetString("absent", "fallback"), "fallback");
    EXPECT_EQ(SecureKeystash::GetInt("absent"), 0);
    EXPECT_EQ(SecureKeystash::GetFloat("absent"), 0.0f);
    EXPECT_EQ(SecureKeystash::GetDouble("absent"), 0.0);
    EXPECT_FALSE(SecureKeystash::GetBool("absent"));

    SecureKeystash::SetString("present", "value");
    EXPECT_EQ(SecureKeystash::GetString("present", "fallback"), "value");
    // The failed reads above created nothing; the two entries are the value and checksum of
    // "present".
    EXPECT_EQ(store().entries().size(), 2u);
}

// Names are digested exactly as given, so a change of case leads to an unrelated digest and a
// separate entry.
TEST_F(SecureKeystashTest, KeysAreCaseSensitive) {
    SecureKeystash::SetInt("Score", 1);
    SecureKeystash::SetInt("score", 2);

    EXPECT_EQ(SecureKeystash::GetInt("Score"), 1);
    EXPECT_EQ(SecureKeystash::GetInt("score"), 2);
    EXPECT_FALSE(SecureKeystash::HasKey("SCORE"));
}

// A plain entry sits under its own name and a scrambled one under a digest, so both can share a
// store. The three entries are the plain "coins" plus the value and checksum of "gems".
TEST_F(SecureKeystashTest, PlainEntriesAndScrambledOnesDoNotSeeEachOther) {
    store().SetString("coins", "5");
    SecureKeystash::SetInt("gems", 3);

    EXPECT_FALSE(SecureKeystash::HasKey("coins"));
    EXPECT_EQ(SecureKeystash::GetInt("coins"), 0);
    EXPECT_FALSE(store().HasKey("gems"));
    EXPECT_EQ(store().entries().size(), 3u);
}

TEST_F(SecureKeystashTest, EditedEntriesAreRejectedButStillPresent) {
    const std::string valueKey = md5Hex("k");
    const std::string checksumKey = md5Hex("k_cks");
    // Each edit breaks the match between the value and its checksum in a different way: by
    // changing the value, its kind, the checksum's presence, its letter case or its scrambling.
    const std::pair<const char*, std::function<void(PrefsStore&)>> edits[] = {
        {"value edited", [&](PrefsStore& s) { s.SetString(valueKey, "9"); }},
        {"value scrambled from another text",
         [&](PrefsStore& s) { s.SetString(valueKey, SecureKeystash::xorEncryptDecrypt("99")); }},
        {"value of another kind", [&](PrefsStore& s) { s.SetInt(valueKey, 42); }},
        {"checksum deleted", [&](PrefsStore& s) { s.DeleteKey(checksumKey); }},
        {"checksum in lower case",
         [&](PrefsStore& s) {
             // Scrambled correctly but with a to f in lower case, this shows that digests are
             // compared with their case.
             std::string digest = md5Hex(*s.findString(valueKey));
             for (char& c : digest) c = static_cast<char>(std::tolower(c));
             s.SetString(checksumKey, scrambledAscii(digest, defaultKey));
         }},
        {"checksum not scrambled",
         [&](PrefsStore& s) { s.SetString(checksumKey, md5Hex(*s.findString(valueKey))); }},
    };
    // Taken once and used for every case: the captured list keeps growing, so the loop compares
    // against its size before each edit.
    const std::vector<LogLine>& logged = world.log().capture();
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // Clears what the previous edit left, so each case starts from one valid pair.
        store().DeleteAll();
        SecureKeystash::SetInt("k", 7);
        // Besides checking the setup, this makes the value one that was just read, so the edit has
        // to be noticed even if a read result is remembered.
        ASSERT_EQ(SecureKeystash::GetInt("k"), 7);
        const std::size_t before = logged.size();

        edit(store());

        // HasKey looks for the entry without verifying it, so it stays true after every edit.
        EXPECT_TRUE(SecureKeystash::HasKey("k"));
        EXPECT_EQ(SecureKeystash::GetString("k"), "");
        // The fallback is for missing entries only. A rejected entry reads as empty even when a
        // fallback is given.
        EXPECT_EQ(SecureKeystash::GetString("k", "fallback"), "");
        EXPECT_EQ(SecureKeystash::GetInt("k"), 0);
        // Each rejected read says which entry was lost.
        ASSERT_EQ(logged.size(), before + 3);
        for (std::size_t i = before; i < logged.size(); ++i) {
            const LogLine& line = logged[i];
            EXPECT_EQ(line.level, LogLevel::Warning);
            EXPECT_EQ(line.text,
                      "Corvel warning (SecureKeystash): the stored entry 'k' does not match its "
                      "checksum; it reads as empty.");
        }
    }
}

TEST_F(SecureKeystashTest, AReadFollowsEntriesReplacedInTheStoreByValidOnes) {
    // What a value last read or wrote is remembered; another valid pair put under its keys
    // (another key's entries, as a restored backup brings them) must read as what it holds.
    const auto copyEntries = [&](const std::string& from, const std::string& to) {
        // The checksum depends on the stored bytes and not on the entry's name, so a pair copied
        // under another name is still valid.
        store().SetString(md5Hex(to), *valueEntry(from));
        store().SetString(md5Hex(to + "_cks"), *checksumEntry(from));
    };
    SecureKeystash::SetInt("k", 7);
    SecureKeystash::SetFloat("f", 2.5f);
    SecureKeystash::SetString("s", "seven");
    // These reads come before the copies so that there is a remembered value that could wrongly be
    // returned.
    ASSERT_EQ(SecureKeystash::GetInt("k"), 7);
    ASSERT_EQ(SecureKeystash::GetFloat("f"), 2.5f);
    SecureKeystash::SetInt("other int", 8);
    SecureKeystash::SetFloat("other float", -1.5f);
    SecureKeystash::SetString("other text", "eight");

    copyEntries("other int", "k");
    copyEntries("other float", "f");
    copyEntries("other text", "s");

    EXPECT_EQ(SecureKeystash::GetInt("k"), 8);
    EXPECT_EQ(SecureKeystash::GetFloat("f"), -1.5f);
    EXPECT_EQ(SecureKeystash::GetString("s"), "eight");
    // And back: the amount written before is stored afresh, not taken for the one read last.
    SecureKeystash::SetInt("k", 7);
    // The store held the pair for 8 just before this write. Skipping the write because 7 was once
    // stored here would leave 8 in place.
    EXPECT_EQ(SecureKeystash::GetInt("k"), 7);
    EXPECT_EQ(*valueEntry("k"), scrambledAscii("7", defaultKey));
    EXPECT_EQ(*checksumEntry("k"),
              scrambledAscii(md5Hex(scrambledAscii("7", defaultKey)), defaultKey));
}

// Under the default key, U+8000..U+83FF scramble to high surrogates and U+8400..U+87FF to low
// ones, while astral characters scramble to two BMP characters.
const std::vector<std::string>& roundTripTexts() {
    // Shared by the round-trip tests. The last text is built with its length of 10, as the plain
    // constructor would stop at the embedded null and keep only "nul".
    static const std::vector<std::string> texts = {
        "plain ASCII",
        "Grüße, Ångström",
        "市長の選択",
        "\u8000",                 // a lone high surrogate when scrambled
        "\u8400",                 // a lone low surrogate
        "\u8400\u8000",           // low then high: two lone ones
        "\u8000\u8400",           // high then low: a pair when scrambled
        "\U0001F600 \U00010348",  // astral
        "a\U0001F600\u8000b\u83FF\u87FF",
        std::string("nul\0inside", 10),
    };
    return texts;
}

TEST_F(SecureKeystashTest, EveryTextReadsBackExactly) {
    for (const std::string& text : roundTripTexts()) {
        SCOPED_TRACE(text);
        // Each text also serves as its own name, so unusual characters and the null pass through
        // the digesting of names too.
        SecureKeystash::SetString(text, text);
        EXPECT_EQ(SecureKeystash::GetString(text), text);
        // XOR with the same key twice cancels out, but only if the text in between keeps its lone
        // surrogates; replacing them with U+FFFD would lose the original.
        EXPECT_EQ(SecureKeystash::xorEncryptDecrypt(SecureKeystash::xorEncryptDecrypt(text)), text);
    }
}

TEST_F(SecureKeystashTest, LoneSurrogatesAreStoredInTheirThreeByteForm) {
    // U+8000 XOR 0x5BBD is 0xDBBD, whose bits split into 1101, 101110 and 111101 and give the
    // bytes ED AE BD. A high unit followed by a low one has to be written as one four-byte
    // character, not as two of these forms.
    const std::pair<std::string, std::string> stored[] = {
        {"\u8000", "\xED\xAE\xBD"},                    // U+DBBD
        {"\u8400", "\xED\xBE\xBD"},                    // U+DFBD
        {"\u8400\u8000", "\xED\xBE\xBD\xED\xAE\xBD"},  // U+DFBD U+DBBD
        {"\u8000\u8400", "\xF3\xBF\x9E\xBD"},          // the pair U+DBBD U+DFBD = U+FF7BD
        {"\U0001F600", "\u8380\u85BD"},                // D83D DE00 scrambled
    };
    for (const auto& [text, bytes] : stored) {
        SCOPED_TRACE(text);
        SecureKeystash::SetString("k", text);
        ASSERT_NE(valueEntry("k"), nullptr);
        EXPECT_EQ(*valueEntry("k"), bytes);
        EXPECT_EQ(SecureKeystash::xorEncryptDecrypt(text), bytes);
        // The checksum is the digest of exactly those bytes.
        EXPECT_EQ(SecureKeystash::xorEncryptDecrypt(*checksumEntry("k")), md5Hex(bytes));
    }
}

TEST_F(SecureKeystashTest, InvalidCallerTextReadsAsReplacementCharacters) {
    // The literal is split after \xFF because a and b are hex digits and would be read as part of
    // the escape. The cut-off E2 82 at the end counts as one replacement.
    SecureKeystash::SetString("k",
                              "\xFF"
                              "ab\xE2\x82");
    EXPECT_EQ(SecureKeystash::GetString("k"),
              "\uFFFD"
              "ab\uFFFD");

    // A key is read the same way whenever it is given.
    SecureKeystash::SetInt("bad\xC3", 4);
    EXPECT_EQ(SecureKeystash::GetInt("bad\xC3"), 4);
    EXPECT_EQ(SecureKeystash::GenerateMD5("bad\xC3"), md5Hex("bad\uFFFD"));
}

// Someone who knows the scheme can write any bytes with a matching checksum; reading them must
// still give valid UTF-8.
TEST_F(SecureKeystashTest, ForgedEntriesDecodeToValidText) {
    // Bad bytes are decoded to U+FFFD first and then XORed: 0xFFFD XOR 0x5BBD is 0xA440. A unit
    // that becomes a lone surrogate only after the XOR is replaced at the end, so the caller still
    // gets U+FFFD.
    const std::pair<std::string, std::string> forged[] = {
        {"\xFF", "\uA440"},            // U+FFFD scrambled back
        {"\xE5\xAE", "\uA440"},        // a truncated sequence is one U+FFFD
        {"\xED\xA0\x80", "\u83BD"},    // a lone surrogate, scrambled back to a character
        {"\u8000", "\uFFFD"},          // scrambles back to a lone surrogate
        {"\xC0\x80", "\uA440\uA440"},  // overlong
    };
    for (const auto& [bytes, text] : forged) {
        SCOPED_TRACE(text);
        store().SetString(md5Hex("k"), bytes);
        // The digest is taken over the raw bytes, before any decoding, so the entry passes the
        // check and the decoding itself is put to the test.
        store().SetString(md5Hex("k_cks"), scrambledAscii(md5Hex(bytes), defaultKey));
        EXPECT_EQ(SecureKeystash::GetString("k"), text);
    }
}

TEST_F(SecureKeystashTest, SettingsDecideWhatReadsBack) {
    SecureKeystash::SetString("k", "written under the defaults");

    struct Case {
        const char* name;
        KeystashSettings settings;
        bool reads;
    };
    // 23485 + 0x10000 has the same low 16 bits as 23485 and reads normally. Another key
    // unscrambles the checksum to different text, and another suffix looks for a checksum entry
    // that does not exist, so both read as empty.
    const Case cases[] = {
        {"defaults", {}, true},
        {"only the low 16 bits of the key count", {23485 + 0x10000, "_cks"}, true},
        {"another key", {1234, "_cks"}, false},
        {"another suffix", {23485, "_sum"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SecureKeystash::configure(c.settings);
        // The value's name involves neither the key nor the suffix, so the entry is found under
        // all four settings.
        EXPECT_TRUE(SecureKeystash::HasKey("k"));
        EXPECT_EQ(SecureKeystash::GetString("k"), c.reads ? "written under the defaults" : "");
    }
}

TEST_F(SecureKeystashTest, AChecksumTakenUnderOneKeyIsNotReusedUnderAnother) {
    // "AB" under key 1 and "BA" under key 2 are both stored as "@C"; their checksums differ.
    SecureKeystash::configure({1, "_cks"});
    // 'A' (0x41) XOR 1 is '@' (0x40) and 'B' (0x42) XOR 1 is 'C' (0x43). Under key 2 it is 'B'
    // that becomes '@' and 'A' that becomes 'C'.
    SecureKeystash::SetString("a", "AB");
    SecureKeystash::configure({2, "_cks"});
    SecureKeystash::SetString("b", "BA");
    ASSERT_NE(valueEntry("b"), nullptr);
    EXPECT_EQ(*valueEntry("b"), "@C");
    ASSERT_NE(checksumEntry("b"), nullptr);
    // The digest of "@C" is the same for both entries, but this one must be scrambled with 2. A
    // checksum remembered by stored bytes alone would carry the scrambling of key 1 and fail on
    // reading.
    EXPECT_EQ(*checksumEntry("b"), scrambledAscii(md5Hex("@C"), 2));
    EXPECT_EQ(SecureKeystash::GetString("b"), "BA");
}

TEST_F(SecureKeystashTest, EveryKeyRoundTrips) {
    // 0 leaves texts as they are; 0xD800 and 0xDC00 turn every ASCII unit, the checksum's
    // included, into a lone surrogate.
    const std::int32_t keys[] = {0, 1, 0x7F, 0xD800, 0xDC00, 0xFFFF, -1, 23485};
    for (std::int32_t key : keys) {
        SCOPED_TRACE(key);
        SecureKeystash::configure({key, "-check"});
        // The setting keeps the full 32-bit number, -1 included, even though only its low 16 bits
        // take part in the XOR.
        EXPECT_EQ(SecureKeystash::settings().key, key);
        for (const std::string& text : roundTripTexts()) {
            SecureKeystash::SetString("k", text);
            EXPECT_EQ(SecureKeystash::GetString("k"), text);
        }
        SecureKeystash::SetFloat("f", -2.5f);
        EXPECT_EQ(SecureKeystash::GetFloat("f"), -2.5f);
        ASSERT_NE(store().findString(md5Hex("f")), nullptr);
        // With key 0 the XOR changes nothing, so the stored text can be compared directly.
        if (key == 0) {
            EXPECT_EQ(*store().findString(md5Hex("f")), "-2.5");
        }
        // Unscrambles the stored checksum rather than building the expected one with
        // scrambledAscii, which cannot represent the surrogates that keys such as 0xD800 produce.
        EXPECT_EQ(SecureKeystash::xorEncryptDecrypt(*store().findString(md5Hex("f-check"))),
                  md5Hex(*store().findString(md5Hex("f"))));
    }
}

// The two-step form scrambling had before it took one pass.
std::string xoredInSteps(std::string_view bytes, char16_t key) {
    // Serves as the reference for appendXoredWtf8: decoding everything first means surrogates pair
    // up by their values after the XOR, wherever the original characters began or ended.
    std::u16string units = decodeWtf8(bytes);
    for (char16_t& unit : units) unit = static_cast<char16_t>(unit ^ key);
    return encodeWtf8(units);
}

TEST(Wtf8Test, XoringInOnePassEqualsDecodingXoringAndEncoding) {
    // 0xD800 and 0xDC00 make surrogates of ASCII, so pairs form and break across units.
    const char16_t keys[] = {0, defaultKey, 0xD800, 0xDC00, 0x8000, 0xFFFF};
    const std::string texts[] = {
        "",
        "ascii {\"k\":1}",
        "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
        "\xED\xA0\x80 lone high, lone low \xED\xBF\xBF",
        "\xED\xA0\x80\xED\xB0\x80 two 3-byte halves",
        "cut \xE4\xB8 and \xFF and \xC0\xAF",
        "\xE4\x80\x80\xE4\x80\x80",
    };
    for (const char16_t key : keys) {
        for (const std::string& text : texts) {
            // Starts non-empty because the function appends; text already in the buffer must stay
            // untouched.
            std::string out = "kept";
            appendXoredWtf8(out, text, key);
            EXPECT_EQ(out, "kept" + xoredInSteps(text, key))
                << std::hex << static_cast<unsigned>(key) << " " << shownText(text);
        }
    }
    // Every unit next to one that may pair with it after the XOR.
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        // Under 0xD800, 'a' becomes a high surrogate, 0x0400 becomes the low surrogate 0xDC00, and
        // 0xDC00 becomes the ordinary 0x0400. So unit 0 followed by 0x0400 turns into a pair,
        // while 0xD800 followed by 0xDC00 stops being one.
        for (const char16_t next : {u'a', u'\x0400', u'\xDC00'}) {
            const std::string bytes = encodeWtf8(std::u16string{static_cast<char16_t>(unit), next});
            std::string out;
            appendXoredWtf8(out, bytes, 0xD800);
            ASSERT_EQ(out, xoredInSteps(bytes, 0xD800)) << std::hex << static_cast<unsigned>(unit);
        }
    }
}

TEST(Wtf8Test, EncodesEveryCodeUnitSequenceLosslessly) {
    const std::pair<std::u16string, std::string> cases[] = {
        {u"", ""},
        {u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"\xD800", "\xED\xA0\x80"},
        {u"\xDFFF", "\xED\xBF\xBF"},
        {u"\xDC00\xD800", "\xED\xB0\x80\xED\xA0\x80"},
        {u"\xD800\xD800\xDC00", "\xED\xA0\x80\xF0\x90\x80\x80"},
        {u"x\xDBFF", "x\xED\xAF\xBF"},
    };
    for (const auto& [units, bytes] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(encodeWtf8(units), bytes);
        EXPECT_EQ(decodeWtf8(bytes), units);
        EXPECT_TRUE(isWellFormedWtf8(bytes));
    }
    for (char32_t unit = 0; unit <= 0xFFFF; ++unit) {
        // The x after the unit cannot pair with it, so every surrogate is tested as a lone one in
        // front of more text.
        const std::u16string units{static_cast<char16_t>(unit), u'x'};
        ASSERT_EQ(decodeWtf8(encodeWtf8(units)), units) << std::hex << static_cast<unsigned>(unit);
    }
}

TEST(Wtf8Test, DecodesIllFormedBytesAsReplacementCharacters) {
    // The number of U+FFFD depends on how far a sequence was valid. E2 82 is a correct start and
    // counts once, whereas 80 may not follow E0, so E0 80 80 yields one for each of its three
    // bytes.
    const std::pair<std::string, std::u16string> cases[] = {
        {"\xFF", u"\uFFFD"},
        {"a\x80z", u"a\uFFFDz"},
        {"\xC0\xAF", u"\uFFFD\uFFFD"},  // overlong: no lead byte is valid
        {"\xE0\x80\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"\xE2\x82", u"\uFFFD"},  // truncated: one for the maximal subpart
        {"\xE2\x82z", u"\uFFFDz"},
        {"\xF0\x9F\x98", u"\uFFFD"},
        {"\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},  // beyond U+10FFFF
    };
    for (const auto& [bytes, units] : cases) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(decodeWtf8(bytes), units);
        EXPECT_FALSE(isWellFormedWtf8(bytes));
    }
    // A pair split into two 3-byte forms decodes to the pair but is not what the encoder writes.
    EXPECT_EQ(decodeWtf8("\xED\xA0\x80\xED\xB0\x80"), u"\xD800\xDC00");
    // The encoder writes this pair as F0 90 80 80, so the six-byte spelling is decodable but not
    // canonical.
    EXPECT_FALSE(isWellFormedWtf8("\xED\xA0\x80\xED\xB0\x80"));
}

// Well-formed bytes are exactly those that survive a decode and encode unchanged, and a decode
// of any bytes encodes to well-formed ones.
TEST(Wtf8Test, DecodingAnyBytesIsSafeAndCanonical) {
    // Bytes that start, continue and break sequences, surrogate forms included.
    const unsigned char alphabet[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0,
                                      0xAF, 0xB0, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xE2,
                                      0xED, 0xEF, 0xF0, 0xF4, 0xF5, 0xFF};
    // A fixed seed with a simple linear generator gives the same 20000 inputs on every run, so the
    // index printed on failure identifies the input. Unsigned overflow wraps by definition here.
    std::uint32_t state = 12345;
    for (int i = 0; i < 20000; ++i) {
        std::string bytes;
        state = state * 1664525u + 1013904223u;
        // The top four bits give a length of 0 to 15, so empty input occurs as well.
        const int length = static_cast<int>(state >> 28);
        for (int j = 0; j < length; ++j) {
            state = state * 1664525u + 1013904223u;
            // Picks from the upper half of the state, as the low bits of such a generator repeat
            // after short cycles. sizeof equals the number of elements because each is one byte.
            bytes.push_back(static_cast<char>(alphabet[(state >> 16) % sizeof alphabet]));
        }
        const std::string reencoded = encodeWtf8(decodeWtf8(bytes));
        ASSERT_TRUE(isWellFormedWtf8(reencoded)) << i;
        // Checked in both directions: well-formed input must come back unchanged, and input that
        // comes back changed must have been reported as ill-formed.
        ASSERT_EQ(isWellFormedWtf8(bytes), reencoded == bytes) << i;
    }
}

// These conversions are strict, unlike the WTF-8 ones: a surrogate without its partner is replaced
// in both directions, and ED A0 80 gives a single U+FFFD instead of 0xD800.
TEST(Utf16Test, ConvertsValidTextAndReplacesWhatIsNot) {
    EXPECT_EQ(utf8ToUtf16("Grüße \U0001F600"), u"Grüße \U0001F600");
    EXPECT_EQ(utf16ToUtf8(u"Grüße \U0001F600"), "Grüße \U0001F600");
    EXPECT_EQ(utf8ToUtf16("a\xFF"
                          "b"),
              u"a\uFFFDb");
    EXPECT_EQ(utf8ToUtf16("\xED\xA0\x80"), u"\uFFFD");
    // Split before the b for the same reason as other literals here: it is a hex digit and would
    // extend the escape.
    EXPECT_EQ(utf16ToUtf8(u"a\xD800"
                          "b\xDC00"),
              "a\uFFFDb\uFFFD");
}

}  // namespace
}  // namespace corvel
