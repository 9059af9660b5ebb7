#include "corvel/story/StoredText.hpp"

namespace corvel {

namespace {

// Bytes of stored text between resume points: few points per record, little hashed again past
// one.
constexpr std::size_t kResumeSpacing = 4096;

bool isAscii(char byte) {
    return static_cast<unsigned char>(byte) < 0x80;
}

// Whether the stored text ends in a high surrogate and the piece starts with a low one: the
// whole text scrambled at once writes such a pair as one 4-byte sequence, not two of 3 bytes.
bool pairsAcross(std::string_view text, std::string_view piece) {
    const auto byte = [](std::string_view s, std::size_t i) {
        return static_cast<unsigned char>(s[i]);
    };
    return text.size() >= 3 && piece.size() >= 3 && byte(text, text.size() - 3) == 0xED &&
           (byte(text, text.size() - 2) & 0xF0) == 0xA0 && byte(piece, 0) == 0xED &&
           (byte(piece, 1) & 0xF0) == 0xB0;
}

}  // namespace

// ---- entries ----

void StoredText::Entries::insert(const_iterator at, std::string text) {
    const auto i = static_cast<std::size_t>(at - texts_.begin());
    const auto offset = static_cast<std::ptrdiff_t>(i);
    texts_.insert(texts_.begin() + offset, std::move(text));
    scrambled_.insert(scrambled_.begin() + offset, std::string());
    touched_.insert(touched_.begin() + offset, true);
    firstChanged_ = std::min(firstChanged_, i);
    firstMoved_ = std::min(firstMoved_, i);
}

void StoredText::Entries::erase(const_iterator at) {
    const auto i = static_cast<std::size_t>(at - texts_.begin());
    const auto offset = static_cast<std::ptrdiff_t>(i);
    texts_.erase(texts_.begin() + offset);
    scrambled_.erase(scrambled_.begin() + offset);
    touched_.erase(touched_.begin() + offset);
    firstChanged_ = std::min(firstChanged_, i);
    firstMoved_ = std::min(firstMoved_, i);
}

void StoredText::Entries::resize(std::size_t size) {
    firstChanged_ = std::min({firstChanged_, size, texts_.size()});
    firstMoved_ = std::min({firstMoved_, size, texts_.size()});
    texts_.resize(size);
    scrambled_.resize(size);
    touched_.resize(size, true);
}

void StoredText::Entries::reserve(std::size_t size) {
    texts_.reserve(size);
    scrambled_.reserve(size);
    touched_.reserve(size);
}

// ---- the record ----

std::shared_ptr<StoredText> StoredText::plain(std::string key) {
    auto text = std::make_shared<StoredText>();
    text->key_ = std::move(key);
    return text;
}

std::shared_ptr<StoredText> StoredText::scrambled(std::string_view key) {
    auto text = std::make_shared<StoredText>();
    text->scrambled_ = SecureKeystash::entryOf(key);
    SecureKeystash::appendScrambled(text->comma_, ",", *text->scrambled_);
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

// ---- the hand-over ----

void StoredText::writeTo(PrefsStore& store) {
    const std::string& key = scrambled_ ? scrambled_->valueKey : key_;
    bool ours = false;
    // The store's own string, changed in place: a long text is not copied at every hand-over.
    std::string& out = store.ownedString(key, *this, ours);
    if (!ours || &store != store_) joined_ = false;
    store_ = &store;
    const std::size_t changedAt = update(out);
    store.handOverOwnedString(key);
    if (!scrambled_) return;
    std::string checksum;
    SecureKeystash::appendScrambled(checksum, digest(out, changedAt), *scrambled_);
    store.SetString(scrambled_->checksumKey, std::move(checksum));
}

void StoredText::appendStored(std::string& out, std::string_view piece) const {
    if (scrambled_)
        SecureKeystash::appendScrambled(out, piece, *scrambled_);
    else
        out += piece;
}

void StoredText::join(std::string& out, std::string_view plainPiece, std::string_view storedPiece) {
    if (plainPiece.empty()) return;
    // Pieces scrambled apart join as the whole text would scramble unless a character or a
    // surrogate pair spans the join: two non-ASCII bytes meet, or two surrogates that pair.
    if (scrambled_ &&
        ((!isAscii(lastPlain_) && !isAscii(plainPiece.front())) || pairsAcross(out, storedPiece)))
        seamless_ = false;
    out += storedPiece;
    lastPlain_ = plainPiece.back();
}

std::size_t StoredText::update(std::string& out) {
    const std::vector<std::string>& texts = entries.texts_;
    const std::size_t count = texts.size();
    std::string stored;
    const bool whole = !joined_ || head != lastHead_;
    // Until it is done, the store's text matches no bookkeeping.
    joined_ = false;
    std::size_t from = 0;  // the first entry written again
    if (whole) {
        out.clear();
        lastPlain_ = 0;
        seamless_ = true;
        appendStored(stored, head);
        join(out, head, stored);
        headEnd_ = out.size();
        lastHead_ = head;
        entryEnds_.clear();
    } else {
        from = std::min(entries.firstChanged_, count);
        if (scrambled_) from = firstDiffering(from);
        // The last byte before the first entry written again: that entry's predecessor, the
        // comma after an empty one, or the head's.
        if (from == 0 || !texts[from - 1].empty())
            lastPlain_ = from == 0 ? (head.empty() ? 0 : head.back()) : texts[from - 1].back();
        else
            lastPlain_ = from > 1 ? ',' : (head.empty() ? 0 : head.back());
        out.resize(from == 0 ? headEnd_ : entryEnds_[from - 1]);
        entryEnds_.resize(from);
    }
    const std::size_t changedAt = whole ? 0 : out.size();
    for (std::size_t i = from; i < count; ++i) {
        if (i > 0) join(out, ",", scrambled_ ? std::string_view(comma_) : ",");
        if (scrambled_) {
            std::string& cached = entries.scrambled_[i];
            if (entries.touched_[i]) {
                cached.clear();
                appendStored(cached, texts[i]);
            }
            join(out, texts[i], cached);
        } else {
            join(out, texts[i], texts[i]);
        }
        entries.touched_[i] = false;
        entryEnds_.push_back(out.size());
    }
    stored.clear();
    appendStored(stored, tail);
    join(out, tail, stored);
    entries.firstChanged_ = count;
    entries.firstMoved_ = count;
    joined_ = seamless_;
    if (seamless_) return changedAt;
    // A join the pieces cannot make: the whole text scrambled at once, and again next time.
    out.clear();
    appendStored(out, text());
    return 0;
}

std::size_t StoredText::firstDiffering(std::size_t from) {
    Entries& e = entries;
    const std::size_t moved = std::min(e.firstMoved_, e.texts_.size());
    std::string fresh;
    for (; from < moved; ++from) {
        if (!e.touched_[from]) continue;
        fresh.clear();
        appendStored(fresh, e.texts_[from]);
        e.touched_[from] = false;
        if (fresh != e.scrambled_[from]) {
            e.scrambled_[from] = std::move(fresh);
            break;
        }
    }
    return from;
}

std::string StoredText::digest(const std::string& out, std::size_t changedAt) {
    if (resumes_.empty()) resumes_.emplace_back();
    resumes_.resize(std::min(resumes_.size(), changedAt / kResumeSpacing + 1));
    Md5 md5 = resumes_.back();
    std::size_t at = (resumes_.size() - 1) * kResumeSpacing;
    const std::string_view text(out);
    for (; at + kResumeSpacing <= text.size(); at += kResumeSpacing) {
        md5.update(text.substr(at, kResumeSpacing));
        resumes_.push_back(md5);
    }
    md5.update(text.substr(at));
    return md5.hex();
}

}  // namespace corvel
