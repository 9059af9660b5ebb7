#include "corvel/story/StoredText.hpp"

namespace corvel {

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
    // Scrambled as one text: a scrambling key may pair units across the joins of the pieces.
    std::string scrambledText;
    SecureKeystash::appendScrambled(scrambledText, text(), *scrambled_);
    SecureKeystash::setScrambled(store, *scrambled_, std::move(scrambledText));
}

}  // namespace corvel
