#pragma once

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
// the whole text at most once a frame (PrefsStore::queue), scrambled on the way for the records
// of the scrambled store, so a change costs the same whatever the record's size.
class StoredText : public QueuedEntry, public std::enable_shared_from_this<StoredText> {
public:
    // An entry of the plain store under `key`.
    static std::shared_ptr<StoredText> plain(std::string key);
    // A scrambled entry under the logical key, with the scrambling settings current now.
    static std::shared_ptr<StoredText> scrambled(std::string_view key);

    std::string head;
    std::vector<std::string> entries;
    std::string tail;

    // Hands the text to the current world's store by the end of this frame.
    void queue();
    // The whole text, as written before scrambling.
    std::string text() const;

    bool sets(const std::string& key) const override;
    void writeTo(PrefsStore& store) override;

private:
    // A point of the text last handed over from which scrambling and hashing can carry on:
    // the text before it scrambles to the bytes before scrambledAt, whose MD5 stood at md5.
    struct Resume {
        std::size_t plainAt = 0;
        std::size_t scrambledAt = 0;
        Md5 md5;
    };
    void writeScrambled(PrefsStore& store);

    std::string key_;  // the store key of a plain entry
    std::optional<SecureKeystash::Entry> scrambled_;
    // A scrambled record is scrambled and hashed again only from the last resume point before
    // its first changed byte: a record that grows at its end costs what was added.
    std::string lastPlain_;
    std::string lastScrambled_;
    std::vector<Resume> resumes_;
};

}  // namespace corvel
