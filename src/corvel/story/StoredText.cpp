#include "corvel/story/StoredText.hpp"

#include <algorithm>

#include "corvel/platform/Md5.hpp"
#include "corvel/platform/TextEncoding.hpp"

namespace corvel {

namespace {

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

// The checksum entry of a scrambled record: the scrambled MD5hex of the stored text. Pure, so
// the store may compute it on another thread; it keeps only the scramble key.
DerivedText checksumOfStored(char16_t scrambleKey) {
    return [scrambleKey](std::string_view stored) {
        std::string checksum;
        appendXoredWtf8(checksum, md5Hex(stored), scrambleKey);
        return checksum;
    };
}

// Edits a store's string may lag behind before the record is written whole again: writing it
// whole costs about as much as moving a long text a dozen times, and reading the string makes them
// one by one.
constexpr std::size_t kMostLagging = 256;
constexpr std::size_t kNoEdit = static_cast<std::size_t>(-1);

}  // namespace

// ---- entries ----

void StoredText::Entries::insert(const_iterator at, std::string text) {
    const auto i = static_cast<std::size_t>(at - texts_.begin());
    const auto offset = static_cast<std::ptrdiff_t>(i);
    texts_.insert(texts_.begin() + offset, std::move(text));
    scrambled_.insert(scrambled_.begin() + offset, std::string());
    touched_.insert(touched_.begin() + offset, true);
    firstMoved_ = std::min(firstMoved_, i);
}

void StoredText::Entries::erase(const_iterator at) {
    const auto i = static_cast<std::size_t>(at - texts_.begin());
    const auto offset = static_cast<std::ptrdiff_t>(i);
    texts_.erase(texts_.begin() + offset);
    scrambled_.erase(scrambled_.begin() + offset);
    touched_.erase(touched_.begin() + offset);
    firstMoved_ = std::min(firstMoved_, i);
}

void StoredText::Entries::resize(std::size_t size) {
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
    text->comma_ = ",";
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
    edits_.clear();
    firstLagging_ = kNoEdit;
    if (!update(out, joined_ && store.letsLag(key))) {
        lagged_ = 0;
        store.handOverOwnedString(key);
    } else if (lagged_ > 0) {
        // Also without a change: the string still lags, and no edit is made to it in place.
        store.handOverLaggingString(key, std::move(edits_), firstLagging_);
    } else {
        store.handOverOwnedString(key, std::move(edits_));
    }
    if (scrambled_)
        store.setDerived(scrambled_->checksumKey, key, checksumOfStored(scrambled_->scrambleKey));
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

bool StoredText::fitsBetween(std::string_view plainPiece, std::string_view storedPiece,
                             std::string_view before, std::string_view after) const {
    if (!scrambled_) return true;
    // With ASCII at both ends no character spans a seam, whatever its neighbours hold; an
    // empty piece would make its neighbours meet.
    return !plainPiece.empty() && isAscii(plainPiece.front()) && isAscii(plainPiece.back()) &&
           !pairsAcross(before, storedPiece) && !pairsAcross(storedPiece, after);
}

void StoredText::edit(std::string& out, TextEdit change, bool lag) {
    if (lag && (lagged_ > 0 || change.erased != change.inserted.size())) {
        if (firstLagging_ == kNoEdit) firstLagging_ = edits_.size();
        ++lagged_;
    } else {
        out.replace(change.at, change.erased, change.inserted);
    }
    edits_.push_back(std::move(change));
}

std::string StoredText::bytesAfterHead() const {
    // A seam is seen in three bytes; a piece between the head and them may be shorter.
    constexpr std::size_t kSeen = 3;
    std::string bytes;
    for (std::size_t i = 0; i < entries.size() && bytes.size() < kSeen; ++i) {
        if (i > 0) bytes += comma_;
        bytes += scrambled_ ? entries.scrambled_[i] : entries.texts_[i];
    }
    if (bytes.size() < kSeen) bytes += storedTail_;
    return bytes;
}

bool StoredText::replaceHead(std::string& out, bool lag) {
    std::string stored;
    appendStored(stored, head);
    const std::string after = lagged_ > 0 ? bytesAfterHead() : out.substr(headEnd_, 3);
    if (!fitsBetween(head, stored, {}, after)) return false;
    edit(out, {0, headEnd_, stored}, lag);
    headEnd_ = stored.size();
    storedHead_ = std::move(stored);
    lastHead_ = head;
    return true;
}

std::size_t StoredText::replaceChanged(std::string& out, std::size_t moved, bool lag) {
    Entries& e = entries;
    std::size_t rewriteFrom = moved;
    std::string fresh;
    bool resizedOne = false;
    std::sort(e.changed_.begin(), e.changed_.end());
    for (const std::size_t i : e.changed_) {
        if (i >= rewriteFrom) break;
        const std::string& plainText = e.texts_[i];
        std::string_view stored = plainText;
        if (scrambled_) {
            fresh.clear();
            appendStored(fresh, plainText);
            std::string& cached = e.scrambled_[i];
            // Rewritten with the bytes it had (a counter going back and forth): nothing to do.
            if (fresh == cached) {
                e.touched_[i] = false;
                continue;
            }
            cached.swap(fresh);
            stored = cached;
        }
        e.touched_[i] = false;
        const std::size_t start = headEnd_ + (i == 0 ? 0 : entryEnds_[i - 1] + comma_.size());
        const std::size_t end = headEnd_ + entryEnds_[i];
        // The neighbours as stored: a string that lags has them only in the pieces, where the
        // comma stands between two entries.
        const std::string_view text(out);
        const std::string_view before =
            lagged_ == 0 ? text.substr(0, start) : std::string_view(i == 0 ? storedHead_ : comma_);
        const std::string_view after =
            lagged_ == 0 ? text.substr(end)
                         : std::string_view(i + 1 < e.size() ? comma_ : storedTail_);
        const bool resized = stored.size() != end - start;
        // A change of length moves the rest of the text; past the first, writing the rest again
        // once is cheaper than moving it at every change, as when a frame changes many entries.
        // A store that lets the move wait makes it once for many changes.
        if (!fitsBetween(plainText, stored, before, after) || (resized && resizedOne && !lag)) {
            rewriteFrom = i;
            break;
        }
        edit(out, {start, end - start, std::string(stored)}, lag);
        if (resized) {
            resizedOne = true;
            // Every entry from this one on ends that much later or earlier.
            entryEnds_.resizeEntry(i, end - start, stored.size());
        }
    }
    e.changed_.clear();
    return rewriteFrom;
}

bool StoredText::update(std::string& out, bool lag) {
    const std::vector<std::string>& texts = entries.texts_;
    const std::size_t count = texts.size();
    std::string stored;
    // Edits wait only where nothing is written again from a place on (no entry inserted, erased
    // or cut off, the tail as it was): the bytes the store's string holds from there are not known.
    // A string that lags is written whole instead, and after kMostLagging edits, to catch up.
    lag = lag && tail == lastTail_ && entries.firstMoved_ >= count && entryEnds_.size() == count;
    bool whole = !joined_ || (lagged_ > 0 && (!lag || lagged_ >= kMostLagging));
    // Until it is done, the store's text matches no bookkeeping.
    joined_ = false;
    if (!whole && head != lastHead_) whole = !replaceHead(out, lag);
    std::size_t from = 0;     // the first entry written again
    std::size_t cut = 0;      // where the text is written again from
    std::size_t cutSize = 0;  // the text's size before
    if (!whole) {
        from = replaceChanged(out, std::min(entries.firstMoved_, count), lag);
        if (lagged_ > 0 && from < count) whole = true;
    }
    if (!whole && lagged_ > 0) {
        // Every change made in place or left to the store; the tail is as it was.
        entries.firstMoved_ = count;
        joined_ = true;
        return true;
    }
    if (whole) {
        from = 0;
        lagged_ = 0;
        firstLagging_ = kNoEdit;
        edits_.clear();
        out.clear();
        lastPlain_ = 0;
        seamless_ = true;
        appendStored(stored, head);
        join(out, head, stored);
        headEnd_ = out.size();
        lastHead_ = head;
        storedHead_ = stored;
        entryEnds_.clear();
        entries.changed_.clear();
    } else {
        // The last byte before the first entry written again: that entry's predecessor, the
        // comma after an empty one, or the head's.
        if (from == 0 || !texts[from - 1].empty())
            lastPlain_ = from == 0 ? (head.empty() ? 0 : head.back()) : texts[from - 1].back();
        else
            lastPlain_ = from > 1 ? ',' : (head.empty() ? 0 : head.back());
        cut = headEnd_ + (from == 0 ? 0 : entryEnds_[from - 1]);
        cutSize = out.size();
        out.resize(cut);
        entryEnds_.truncate(from);
    }
    for (std::size_t i = from; i < count; ++i) {
        if (i > 0) join(out, ",", comma_);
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
        entryEnds_.push_back(out.size() - headEnd_);
    }
    stored.clear();
    appendStored(stored, tail);
    join(out, tail, stored);
    lastTail_ = tail;
    storedTail_ = std::move(stored);
    entries.firstMoved_ = count;
    joined_ = seamless_;
    if (seamless_) {
        if (!whole) edits_.push_back({cut, cutSize - cut, out.substr(cut)});
        return !whole;
    }
    // A join the pieces cannot make: the whole text scrambled at once, and again next time.
    out.clear();
    appendStored(out, text());
    return false;
}

}  // namespace corvel
