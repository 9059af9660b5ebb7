#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "corvel/platform/Log.hpp"

namespace corvel {

// One stored entry: the store keeps ints, floats and strings apart, as the platform's does.
using PrefValue = std::variant<std::int32_t, float, std::string>;

// A store that cannot be opened (missing folder, not a database, locked, unreadable).
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Whether changes reach the disk. While they do not, they are kept in memory and retried, and
// the game shows the reason to the player.
struct StoreStatus {
    bool saving = true;
    std::string reason;  // why changes are not reaching the disk; empty while saving
    bool operator==(const StoreStatus&) const = default;
};

// One score on a local leaderboard of the social service stand-in.
struct LeaderboardScore {
    std::string board;
    std::int64_t score = 0;
};

// The best scores a local leaderboard keeps.
constexpr std::size_t kLeaderboardKept = 10;

// How long quitting keeps retrying changes the disk refuses before giving them up.
constexpr std::chrono::seconds kQuitPatience{3};

// The text of an entry computed from another entry's text (see PrefsStore::setDerived): a pure
// function, callable from any thread.
using DerivedText = std::function<std::string(std::string_view)>;

// A change of a string in place: `erased` bytes at `at` replaced by `inserted`.
struct TextEdit {
    std::size_t at = 0;
    std::size_t erased = 0;
    std::string inserted;
};

// Where the entries go. Every call comes from the frame thread and must not wait on a disk,
// except flush.
class StoreBackend {
public:
    virtual ~StoreBackend() = default;
    // Every entry stored so far; called once, when the store opens.
    virtual std::vector<std::pair<std::string, PrefValue>> loadAll() = 0;
    virtual void set(const std::string& key, const PrefValue& value) = 0;
    virtual void remove(const std::string& key) = 0;
    virtual void removeAll() = 0;
    // `key` takes derive(ofText), ofText being the string just set under ofKey in this frame.
    // Until a later set or remove of `key` replaces it, it is taken from ofKey's last string of
    // the frame, so a backend that writes off the frame thread computes it there; the store sets
    // `key` itself before any other change of ofKey.
    virtual void setDerived(const std::string& key, const std::string& ofKey,
                            const std::string& ofText, const DerivedText& derive) {
        (void)ofKey;
        set(key, derive(ofText));
    }
    // An owned string (see PrefsStore::ownedString) handed on whole: a backend that keeps its
    // own copy of it takes `text` as that copy.
    virtual void setOwned(const std::string& key, const std::string& text) { set(key, text); }
    // An owned string handed on again: `edits`, applied in order to the string last handed on
    // under `key`, make `text`. A backend that keeps its own copy applies them to it instead of
    // copying the text.
    virtual void editOwned(const std::string& key, const std::string& text,
                           std::vector<TextEdit>&& edits) {
        (void)edits;
        set(key, text);
    }
    // Whether the owned string under `key` may lag behind the edits handed on: the backend has
    // the owner's text and applies the edits itself (or keeps nothing), so that it reads neither
    // editOwned's `text` nor, for a string handed on in the same frame, setDerived's `ofText`.
    virtual bool followsEdits(const std::string& key) const {
        (void)key;
        return false;
    }
    // Closes the frame: everything handed on since the last call becomes durable together.
    virtual void endFrame() = 0;
    // Ends the frame in progress and waits until everything handed on so far is durable, or
    // until it has all been tried and `patience` has passed; true when it is all durable.
    virtual bool flush(std::chrono::milliseconds patience) = 0;
    // Callable from any thread.
    virtual StoreStatus status() const = 0;
    // Write failures and recoveries seen since the last call (they happen off the frame thread).
    virtual std::vector<LogLine> takeReports() = 0;
    // Local leaderboards, kept apart from the entries: deleting all entries leaves them. A
    // backend without them keeps none beyond the store's own memory.
    virtual std::vector<LeaderboardScore> loadScores() { return {}; }
    // Becomes durable with the frame's entries.
    virtual void addScore(const LeaderboardScore&) {}
};

// Throws StoreError naming the file; a file that is not a database is left untouched.
std::unique_ptr<StoreBackend> openSqliteBackend(const std::filesystem::path& file);
std::unique_ptr<StoreBackend> makeMemoryBackend();
// ":memory:" gives the in-memory backend, anything else the SQLite file.
std::unique_ptr<StoreBackend> openBackend(const std::string& location);

class PrefsStore;

// The owner of an owned string (see PrefsStore::ownedString): known by its address alone.
class StringOwner {
protected:
    ~StringOwner() = default;
};

// Entries kept up to date by their owner that reach the store at most once a frame, however
// often they changed in it: a record changed in place would otherwise copy its whole text into
// the store at every change.
class QueuedEntry : public StringOwner {
public:
    virtual ~QueuedEntry() = default;
    // Whether it sets this store key, so a direct change of the key keeps its place in order.
    virtual bool sets(const std::string& key) const = 0;
    // Sets its entries as they now are.
    virtual void writeTo(PrefsStore& store) = 0;
};

// The persistent key-value store. Reads come from memory; every change takes effect at once
// and is handed to the backend at once. A queued entry counts as set from the moment it is
// queued: it is written before any read, before any change of its keys, deletion or flush, and
// before the frame ends, so it is durable with the frame it was queued in.
class PrefsStore {
public:
    explicit PrefsStore(std::unique_ptr<StoreBackend> backend);
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    void SetInt(const std::string& key, std::int32_t value);
    void SetFloat(const std::string& key, float value);
    void SetString(const std::string& key, const std::string& value);
    void SetString(const std::string& key, std::string&& value);
    // Once per frame at most: queueing an entry already queued does nothing. The store keeps it
    // alive until it is written, so its owner may go first.
    void queue(const std::shared_ptr<QueuedEntry>& entry);
    // For an owner that keeps a long text up to date in place (a queued entry, or one that hands
    // it over as it changes), so that the text is not copied into the store at every hand-over:
    // the string under the key. `ownersText` tells
    // whether it is still the text this owner last handed over; when the key was set, deleted
    // or wiped otherwise since, or the owner never handed it over, it is an empty string now.
    // After changing it, the owner hands it on with handOverOwnedString: whole, or as the edits
    // made to the text it last handed over, which a backend writing elsewhere applies to its own
    // copy so that a long text is not copied at every hand-over.
    std::string& ownedString(const std::string& key, const StringOwner& owner, bool& ownersText);
    void handOverOwnedString(const std::string& key);
    void handOverOwnedString(const std::string& key, std::vector<TextEdit> edits);
    // Whether the owner of the string under `key` may hand on edits it has not made to the
    // string (handOverLaggingString): the backend has the owner's last hand-over and needs only
    // the edits.
    bool letsLag(const std::string& key) const;
    // As handOverOwnedString(key, edits), the edits from `firstLagging` on not yet made to the
    // store's string: the store makes them, in order, before it next reads the string's bytes,
    // so that a long text is not moved at every change of length. Until a whole hand-over ends
    // the lag, the owner's string is not what it holds and takes no edits in place.
    void handOverLaggingString(const std::string& key, std::vector<TextEdit> edits,
                               std::size_t firstLagging);
    // From now on the string entry `key` reads as derive(the string under ofKey), which the
    // store computes only when `key` is read, or before ofKey changes otherwise than by its
    // owner's hand-over: a checksum of a long text changed in place is not taken on every
    // hand-over. An owner declares it again after every hand-over of ofKey; a change of `key`
    // itself or a wipe ends it. ofKey must hold a string.
    void setDerived(const std::string& key, const std::string& ofKey, DerivedText derive);
    // A missing entry, or one of another kind, reads as the default.
    std::int32_t GetInt(const std::string& key, std::int32_t defaultValue = 0) const;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const;
    std::string GetString(const std::string& key, const std::string& defaultValue = {}) const;
    // The stored string without a copy, or nullptr when there is no string entry.
    const std::string* findString(const std::string& key) const;
    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();
    // How often DeleteAll has run on this store: state read before a wipe is not written back
    // on the way out, so the next launch starts afresh.
    std::uint64_t wipes() const { return wipes_; }

    const std::unordered_map<std::string, PrefValue>& entries() const;

    // Adds a score to a local leaderboard, which keeps its kLeaderboardKept best.
    void addLeaderboardScore(const std::string& board, std::int64_t score);
    // Every local leaderboard, best score first.
    const std::map<std::string, std::vector<std::int64_t>>& leaderboards() const {
        return leaderboards_;
    }

    // Called by the world at the end of every frame; reports write failures to the log.
    void endFrame();
    // Waits until every change so far is on disk, retrying for up to `patience` while the disk
    // refuses them; false when some are still unsaved (they stay kept for later retries). The
    // destructor flushes too.
    bool flush(std::chrono::milliseconds patience = {});
    // Callable from any thread, so a window can show it too.
    StoreStatus status() const { return backend_->status(); }

private:
    void report();
    void keepScore(const LeaderboardScore& score);
    // Writes every queued entry. Const because reads call it: a queued entry is already part
    // of what the store holds, writing it only moves it into the map.
    void writeQueued() const;
    // Before a direct change of the key, the queued entry that sets it.
    void writeQueuedFor(const std::string& key);
    // Sets an entry; a string entry takes a copied text into the memory it has.
    template <class V>
    void put(const std::string& key, V&& value) const;
    // A change of an owned string other than its owner's hand-over.
    void dropClaim(const PrefValue* value) const;
    // Before a read of the key: its value, if derived, computed and set.
    void resolve(const std::string& key) const;
    // Before a direct change of the key: the entries derived from it computed and set, and the
    // key no longer derived itself.
    void settleDerived(const std::string& key);
    // Computes the derived entry at `at`, sets it and forgets the derivation.
    void resolveAt(std::size_t at) const;
    // Before the bytes of the string under `key`, or of every string, are read: the edits it
    // lags behind made.
    void catchUp(const std::string& key) const;
    void catchUpAll() const;

    std::unique_ptr<StoreBackend> backend_;
    mutable std::unordered_map<std::string, PrefValue> entries_;
    mutable std::vector<std::shared_ptr<QueuedEntry>> queued_;
    // The owned strings, by their place in entries_ (stable until erased), and their owners;
    // an owner is only compared, never called.
    struct Claim {
        PrefValue* value;
        const StringOwner* owner;
        // Whether the backend holds its text as last handed over, so edits can follow.
        bool handedOver = false;
        // Handed on, not yet made to the string.
        std::vector<TextEdit> lagging = {};
    };
    Claim* claimOf(const PrefValue& value) const;
    mutable std::vector<Claim> claims_;
    // The derived entries, few (one per scrambled record): found by walking.
    struct Derived {
        std::string key;
        std::string ofKey;
        DerivedText derive;
    };
    mutable std::vector<Derived> derived_;
    std::map<std::string, std::vector<std::int64_t>> leaderboards_;
    std::uint64_t wipes_ = 0;
};

// The store of the world running on this thread (the world makes itself current).
PrefsStore& currentStore();

}  // namespace corvel
