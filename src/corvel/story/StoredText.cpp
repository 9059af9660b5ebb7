#include "corvel/story/StoredText.hpp"

#include <algorithm>
#include <cstring>

namespace corvel {

namespace {

// Bytes of text between resume points: few points per record, little hashed again past one.
constexpr std::size_t kResumeSpacing = 4096;

// How many bytes at the start of the two texts are the same.
std::size_t samePrefix(std::string_view a, std::string_view b) {
    const std::size_t size = std::min(a.size(), b.size());
    constexpr std::size_t kBlock = 256;
    std::size_t at = 0;
    while (at + kBlock <= size && std::memcmp(a.data() + at, b.data() + at, kBlock) == 0)
        at += kBlock;
    while (at < size && a[at] == b[at]) ++at;
    return at;
}

// Whether scrambling may stop after this byte and carry on with the next as a text of its own
// and give the same bytes: so after an ASCII character that the key turns into no surrogate,
// as a surrogate could pair with the unit next to it.
bool endsPiece(char byte, char16_t key) {
    const auto unit = static_cast<unsigned char>(byte);
    if (unit >= 0x80) return false;
    const auto scrambled = static_cast<char16_t>(unit ^ key);
    return scrambled < 0xD800 || scrambled > 0xDFFF;
}

}  // namespace

std::shared_ptr<StoredText> StoredText::plain(std::string key) {
    auto text = std::make_shared<StoredText>();
    text->key_ = std::move(key);
    return text;
}

std::shared_ptr<StoredText> StoredText::scrambled(std::string_view key) {
    auto text = std::make_shared<StoredText>();
    text->scrambled_ = SecureKeystash::entryOf(key);
    return text;
}

void StoredText::queue() {
    currentStore().queue(shared_from_this());
}

std::string StoredText::text() const {
    std::size_t size = head.size() + tail.size() + entries.size();
    for (const std::string& entry : entries) size += entry.size();
    std::string out;
    out.reserve(size);
    out += head;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out += ',';
        out += entries[i];
    }
    out += tail;
    return out;
}

bool StoredText::sets(const std::string& key) const {
    if (scrambled_) return key == scrambled_->valueKey || key == scrambled_->checksumKey;
    return key == key_;
}

void StoredText::writeTo(PrefsStore& store) {
    if (!scrambled_) {
        store.SetString(key_, text());
        return;
    }
    writeScrambled(store);
}

void StoredText::writeScrambled(PrefsStore& store) {
    std::string plain = text();
    const std::size_t same = samePrefix(plain, lastPlain_);
    // The first resume point is the start, so one always lies at or before the change.
    if (resumes_.empty()) resumes_.emplace_back();
    while (resumes_.back().plainAt > same) resumes_.pop_back();
    std::string scrambled = std::move(lastScrambled_);
    scrambled.resize(resumes_.back().scrambledAt);
    Md5 md5 = resumes_.back().md5;
    std::size_t at = resumes_.back().plainAt;
    while (at < plain.size()) {
        std::size_t end = std::min(at + kResumeSpacing, plain.size());
        while (end < plain.size() && !endsPiece(plain[end - 1], scrambled_->scrambleKey)) ++end;
        const std::size_t before = scrambled.size();
        SecureKeystash::appendScrambled(scrambled, std::string_view(plain).substr(at, end - at),
                                        *scrambled_);
        md5.update(std::string_view(scrambled).substr(before));
        at = end;
        if (at < plain.size()) resumes_.push_back({at, scrambled.size(), md5});
    }
    lastScrambled_ = scrambled;
    lastPlain_ = std::move(plain);
    SecureKeystash::setScrambled(store, *scrambled_, std::move(scrambled), md5.hex());
}

}  // namespace corvel
