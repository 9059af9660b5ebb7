#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/story/EntryEnds.hpp"

namespace corvel {

// The stored JSON text of a story record, kept in pieces so that a change rewrites only the
// piece it touches: a head, one piece per entry (joined with commas) and a tail. The store takes
// the text at most once a frame (PrefsStore::queue), scrambled on the way for the records of the
// scrambled store: its own string is changed in place, a changed entry or head overwritten where
// it stands, and everything from an inserted or erased entry on written again. A change of length
// would move the rest of the text: where the store lets it (PrefsStore::handOverLaggingString),
// the store makes such changes when the string is next read, else the rest is moved once a
// hand-over. Only changed entries are scrambled again. The checksum of a scrambled record covers
// the whole text, so it is left to the store to compute when it is needed (PrefsStore::setDerived):
// off the frame thread, or on reading it. The store's backend gets the bytes changed, not the
// whole text (PrefsStore::handOverOwnedString).
class StoredText : public QueuedEntry, public std::enable_shared_from_this<StoredText> {
public:
    // The entries' texts. Every access that can change an entry counts as a change of it, so
    // the hand-over scrambles and rewrites only the entries changed.
    class Entries {
    public:
        using const_iterator = std::vector<std::string>::const_iterator;

        std::size_t size() const { return texts_.size(); }
        bool empty() const { return texts_.empty(); }
        const_iterator begin() const { return texts_.begin(); }
        const_iterator end() const { return texts_.end(); }
        const std::string& operator[](std::size_t i) const { return texts_[i]; }
        std::string& operator[](std::size_t i) {
            touch(i);
            return texts_[i];
        }
        const std::string& back() const { return texts_.back(); }
        std::string& back() { return (*this)[texts_.size() - 1]; }

        void push_back(std::string text) { insert(end(), std::move(text)); }
        std::string& emplace_back(std::string text = {}) {
            push_back(std::move(text));
            return texts_.back();
        }
        void insert(const_iterator at, std::string text);
        void erase(const_iterator at);
        void clear() { resize(0); }
        void resize(std::size_t size);
        void reserve(std::size_t size);

    private:
        friend class StoredText;
        void touch(std::size_t i) {
            if (touched_[i]) return;
            touched_[i] = true;
            changed_.push_back(i);
        }

        std::vector<std::string> texts_;
        // Each entry scrambled, for the records of the scrambled store, as last handed over.
        std::vector<std::string> scrambled_;
        // Entries that may have changed since; a new entry counts as one.
        std::vector<char> touched_;
        // The positions of the entries touched in place, so a hand-over does not look at all;
        // those from firstMoved_ on may name other entries by now and are written again anyway.
        std::vector<std::size_t> changed_;
        // The entries before it are where they were: none was inserted or erased before them.
        std::size_t firstMoved_ = 0;
    };

    // An entry of the plain store under `key`.
    static std::shared_ptr<StoredText> plain(std::string key);
    // A scrambled entry under the logical key, with the scrambling settings current now.
    static std::shared_ptr<StoredText> scrambled(std::string_view key);

    std::string head;
    Entries entries;
    std::string tail;

    // Hands the text to the current world's store by the end of this frame.
    void queue();
    // The whole text, as written before scrambling.
    std::string text() const;

    bool sets(const std::string& key) const override;
    void writeTo(PrefsStore& store) override;

private:
    // The form a piece takes in the store: scrambled, or as it is.
    void appendStored(std::string& out, std::string_view piece) const;
    // Appends a piece, noting whether it joins the text before it differently from the whole
    // text encoded at once.
    void join(std::string& out, std::string_view plainPiece, std::string_view storedPiece);
    // Brings the store's text up to date; true when it was changed in place, by edits_. With
    // `lag`, the store lets edits wait (PrefsStore::handOverLaggingString).
    bool update(std::string& out, bool lag);
    // Overwrites the head where it stands; false when its seam with the entries forbids it.
    bool replaceHead(std::string& out, bool lag);
    // Overwrites the entries changed in place where they stand, in order; the first that cannot
    // be, because of a seam or, without `lag`, as the second to change its length, and the
    // entries after it are left to be written again.
    std::size_t replaceChanged(std::string& out, std::size_t moved, bool lag);
    // Makes the edit in `out`, or with `lag` leaves it to the store once one must wait: a change
    // of length, or any change once the store's string lags.
    void edit(std::string& out, TextEdit change, bool lag);
    // The first stored bytes after the head, enough to see a seam.
    std::string bytesAfterHead() const;
    // Whether the stored piece can stand between the stored bytes before and after it as the
    // whole text scrambled at once would store it.
    bool fitsBetween(std::string_view plainPiece, std::string_view storedPiece,
                     std::string_view before, std::string_view after) const;

    std::string key_;  // the store key of a plain entry
    std::optional<SecureKeystash::Entry> scrambled_;

    // What the store's text, as last handed over, is made of. Valid while joined_ is true and
    // the store still holds that text.
    const PrefsStore* store_ = nullptr;
    bool joined_ = false;
    bool seamless_ = true;  // every join encoded as the whole text encodes it
    char lastPlain_ = 0;    // the last byte joined, before encoding
    std::string lastHead_;
    std::string lastTail_;
    // The head and the tail as stored, for the seams of a text the store's string lags behind.
    std::string storedHead_;
    std::string storedTail_;
    std::size_t headEnd_ = 0;
    // Where each entry ends, counted from headEnd_, so a head of another length moves none.
    EntryEnds entryEnds_;
    std::string comma_;  // "," as stored
    // The changes update made to the store's text, in order, for the store's backend; those from
    // firstLagging_ on are left to the store.
    std::vector<TextEdit> edits_;
    std::size_t firstLagging_ = 0;
    // Edits handed over that the store's string may not have yet; none once written whole.
    std::size_t lagged_ = 0;
};

}  // namespace corvel
