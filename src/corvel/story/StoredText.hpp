#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Md5.hpp"
#include "corvel/platform/PrefsStore.hpp"

namespace corvel {

// The stored JSON text of a story record, kept in pieces so that a change rewrites only the
// piece it touches: a head, one piece per entry (joined with commas) and a tail. The store takes
// the text at most once a frame (PrefsStore::queue), scrambled on the way for the records of the
// scrambled store: its own string is rewritten in place from the first changed piece on, and
// only the changed entries are scrambled again. The checksum of a scrambled record covers the
// whole text, so hashing starts again at the last resume point before the first change: a record
// that grows at its end costs what was added, one changed at its start costs its whole digest.
class StoredText : public QueuedEntry, public std::enable_shared_from_this<StoredText> {
public:
    // The entries' texts. Every access that can change an entry counts as a change of it, so
    // the hand-over scrambles only the entries changed and starts at the first whose stored
    // bytes differ.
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
            firstChanged_ = std::min(firstChanged_, i);
            touched_[i] = true;
        }

        std::vector<std::string> texts_;
        // Each entry scrambled, for the records of the scrambled store, as last handed over.
        std::vector<std::string> scrambled_;
        // Entries that may have changed since; a new entry counts as one.
        std::vector<char> touched_;
        // The entries before it are as last handed over, at the same positions.
        std::size_t firstChanged_ = 0;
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
    // Brings the store's text up to date; the offset of its first byte that may have changed.
    std::size_t update(std::string& out);
    // The first entry from `from` on that no longer stores as it did; entries rewritten with
    // their old bytes keep their place, which a counter going back and forth does.
    std::size_t firstDiffering(std::size_t from);
    // The MD5 of the scrambled text, hashed again from the last resume point at or before
    // `changedAt`.
    std::string digest(const std::string& out, std::size_t changedAt);

    std::string key_;  // the store key of a plain entry
    std::optional<SecureKeystash::Entry> scrambled_;

    // What the store's text, as last handed over, is made of. Valid while joined_ is true and
    // the store still holds that text.
    const PrefsStore* store_ = nullptr;
    bool joined_ = false;
    bool seamless_ = true;  // every join encoded as the whole text encodes it
    char lastPlain_ = 0;    // the last byte joined, before encoding
    std::string lastHead_;
    std::size_t headEnd_ = 0;
    std::vector<std::size_t> entryEnds_;
    std::string comma_;  // "," as stored
    // resumes_[k] is the MD5 of the stored text's first k * kResumeSpacing bytes: a change
    // hashes again only what follows the last point before it.
    std::vector<Md5> resumes_;
};

}  // namespace corvel
