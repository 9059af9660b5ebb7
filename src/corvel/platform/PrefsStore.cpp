/*
 * Keeps typed entries and leaderboards in memory, loaded from a backend at construction, and
 * passes changes on to that backend. Three kinds of work wait until a result is needed: queued
 * entries not yet written, derived strings not yet computed, and edits that a claimed string still
 * lags behind. String reads settle them in that order before looking in the map. endFrame and
 * flush write the queue before calling the backend, then log what it reports.
 */
#include "corvel/platform/PrefsStore.hpp"

#include <algorithm>
#include <cstring>
#include <functional>
#include <type_traits>
#include <utility>

#include "corvel/platform/Assert.hpp"

namespace corvel {

namespace {

// Null for a missing key and for an entry of another type alike, so a float 3 read as an int gives
// the caller's default.
template <class T>
const T* find(const std::unordered_map<std::string, PrefValue>& entries, const std::string& key) {
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

// Keys are mostly digests of one length, which only their bytes tell apart: the first eight
// tell nearly all, without a call to compare the rest.
bool sameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    if (a.size() >= 8) {
        std::uint64_t x = 0, y = 0;
        std::memcpy(&x, a.data(), sizeof x);
        std::memcpy(&y, b.data(), sizeof y);
        if (x != y) return false;
    }
    return a == b;
}

// Each offset refers to the text as the edits before it left it: replacing 1 character at 0 of
// "abc" with "xy" gives "xybc", where offset 2 is now 'b'.
void applyEdits(std::string& text, const std::vector<TextEdit>& edits) {
    for (const TextEdit& edit : edits) text.replace(edit.at, edit.erased, edit.inserted);
}

}  // namespace

std::unique_ptr<StoreBackend> openBackend(const std::string& location) {
    if (location == ":memory:") return makeMemoryBackend();
    return openSqliteBackend(location);
}

PrefsStore::PrefsStore(std::unique_ptr<StoreBackend> backend) : backend_(std::move(backend)) {
    for (auto& [key, value] : backend_->loadAll()) {
        entries_.insert_or_assign(std::move(key), std::move(value));
    }
    for (const LeaderboardScore& score : backend_->loadScores()) keepScore(score);
}

// Keeps the list sorted from high to low: 80 put into {90, 80, 70} lands after the equal 80. Past
// kLeaderboardKept the lowest falls off, perhaps the new score itself.
void PrefsStore::keepScore(const LeaderboardScore& score) {
    std::vector<std::int64_t>& best = leaderboards_[score.board];
    best.insert(std::upper_bound(best.begin(), best.end(), score.score, std::greater<>()),
                score.score);
    if (best.size() > kLeaderboardKept) best.resize(kLeaderboardKept);
}

void PrefsStore::addLeaderboardScore(const std::string& board, std::int64_t score) {
    const LeaderboardScore entry{board, score};
    keepScore(entry);
    backend_->addScore(entry);
}

PrefsStore::~PrefsStore() {
    // Quitting must not lose the last frame; a failure can only be reported, not thrown.
    try {
        flush();
    } catch (...) {
    }
}

// Const because reads also store through it, by way of resolveAt. The map value keeps its address
// whatever is stored, so a claim on it must be dropped, or its owner would take the new text for
// its own.
template <class V>
void PrefsStore::put(const std::string& key, V&& value) const {
    using T = std::remove_cvref_t<V>;
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        it = entries_.emplace(key, PrefValue(std::in_place_type<T>, std::forward<V>(value))).first;
    } else {
        if (T* held = std::get_if<T>(&it->second))
            *held = std::forward<V>(value);
        else
            it->second.template emplace<T>(std::forward<V>(value));
        if (!claims_.empty()) dropClaim(&it->second);
    }
    backend_->set(key, it->second);
}

void PrefsStore::dropClaim(const PrefValue* value) const {
    std::erase_if(claims_, [&](const Claim& claim) { return claim.value == value; });
}

// Gives an owner direct access to the string in the map. If the same owner object, compared by
// address, already holds the claim, the text is left for it to change; otherwise the string starts
// empty and the claim passes to the caller.
std::string& PrefsStore::ownedString(const std::string& key, const StringOwner& owner,
                                     bool& ownersText) {
    auto it = entries_.find(key);
    auto claim = claims_.end();
    if (it != entries_.end())
        claim = std::find_if(claims_.begin(), claims_.end(),
                             [&](const Claim& c) { return c.value == &it->second; });
    ownersText = claim != claims_.end() && claim->owner == &owner;
    if (ownersText) return std::get<std::string>(it->second);
    if (it == entries_.end())
        it = entries_.emplace(key, std::string()).first;
    else
        it->second = std::string();
    if (claim == claims_.end())
        claims_.push_back({&it->second, &owner});
    else
        *claim = {&it->second, &owner};
    return std::get<std::string>(it->second);
}

PrefsStore::Claim* PrefsStore::claimOf(const PrefValue& value) const {
    const auto claim = std::find_if(claims_.begin(), claims_.end(),
                                    [&](const Claim& c) { return c.value == &value; });
    return claim == claims_.end() ? nullptr : &*claim;
}

void PrefsStore::handOverOwnedString(const std::string& key) {
    // Present: ownedString made it, and only the owner's hand-over comes in between.
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    Claim* claim = claimOf(it->second);
    CORVEL_ASSERT(claim, "an owned string is handed over by its owner");
    if (!claim) return;
    claim->handedOver = true;
    // Written whole by its owner: nothing lags any more.
    claim->lagging.clear();
    backend_->setOwned(key, std::get<std::string>(it->second));
}

void PrefsStore::handOverOwnedString(const std::string& key, std::vector<TextEdit> edits) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    Claim* claim = claimOf(it->second);
    // Edits to a text the backend never had from this owner go whole.
    if (!claim || !claim->handedOver) {
        handOverOwnedString(key);
        return;
    }
    CORVEL_ASSERT(claim->lagging.empty(),
                  "a string is changed in place only once it has caught up");
    backend_->editOwned(key, std::get<std::string>(it->second), std::move(edits));
}

// The map's copy may fall behind only while the backend already has this owner's text and follows
// edits to it.
bool PrefsStore::letsLag(const std::string& key) const {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return false;
    const Claim* claim = claimOf(it->second);
    return claim && claim->handedOver && backend_->followsEdits(key);
}

// Edits before firstLagging are taken to be in the stored text already; the rest are kept for
// catchUp. With 5 edits and firstLagging 3, the last two lag; a value past the end means none do.
void PrefsStore::handOverLaggingString(const std::string& key, std::vector<TextEdit> edits,
                                       std::size_t firstLagging) {
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    Claim* claim = claimOf(it->second);
    CORVEL_ASSERT(claim && letsLag(key), "a string lags only where the store lets it");
    if (!claim) return;
    firstLagging = std::min(firstLagging, edits.size());
    claim->lagging.insert(claim->lagging.end(),
                          edits.begin() + static_cast<std::ptrdiff_t>(firstLagging), edits.end());
    if (!letsLag(key)) {
        // Catching up comes first: handOverOwnedString clears lagging, so edits not yet applied
        // would be lost.
        catchUp(key);
        handOverOwnedString(key);
        return;
    }
    backend_->editOwned(key, std::get<std::string>(it->second), std::move(edits));
}

// Applied edits are cleared, or the next read would apply them again. The backend isn't told,
// having received them at hand-over.
void PrefsStore::catchUp(const std::string& key) const {
    if (std::all_of(claims_.begin(), claims_.end(),
                    [](const Claim& c) { return c.lagging.empty(); }))
        return;
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    if (Claim* claim = claimOf(it->second)) {
        applyEdits(std::get<std::string>(it->second), claim->lagging);
        claim->lagging.clear();
    }
}

void PrefsStore::catchUpAll() const {
    for (Claim& claim : claims_) {
        if (claim.lagging.empty()) continue;
        applyEdits(std::get<std::string>(*claim.value), claim.lagging);
        claim.lagging.clear();
    }
}

void PrefsStore::setDerived(const std::string& key, const std::string& ofKey, DerivedText derive) {
    const std::string* ofText = find<std::string>(entries_, ofKey);
    CORVEL_ASSERT(ofText, "an entry is derived from a string entry");
    if (!ofText) return;
    // Present as a string from now on; its bytes are computed when read.
    auto [it, inserted] = entries_.try_emplace(key, std::string());
    if (!inserted && !std::holds_alternative<std::string>(it->second)) it->second = std::string();
    // The backend is given derive here, before it is moved into derived_ below. ofText is still
    // valid, as a rehash doesn't move the map's elements.
    backend_->setDerived(key, ofKey, *ofText, derive);
    const auto known = std::find_if(derived_.begin(), derived_.end(),
                                    [&](const Derived& d) { return d.key == key; });
    if (known == derived_.end()) {
        derived_.push_back({key, ofKey, std::move(derive)});
    } else {
        // Declared at every hand-over: assigned in place, the key strings keep their memory.
        known->ofKey = ofKey;
        known->derive = std::move(derive);
    }
}

// Turns a derivation into a plain stored string. It leaves the list first, so later changes to the
// source don't reach it until setDerived is called again. A missing or non-string source counts as
// empty text.
void PrefsStore::resolveAt(std::size_t at) const {
    Derived d = std::move(derived_[at]);
    derived_.erase(derived_.begin() + static_cast<std::ptrdiff_t>(at));
    catchUp(d.ofKey);
    const auto* ofText = find<std::string>(entries_, d.ofKey);
    put(d.key, d.derive(ofText ? *ofText : std::string()));
}

void PrefsStore::resolve(const std::string& key) const {
    for (std::size_t i = 0; i < derived_.size(); ++i) {
        if (derived_[i].key == key) {
            resolveAt(i);
            return;
        }
    }
}

// Must run before the key's entry changes. A derivation of the key itself is dropped, as its value
// is about to go; one made from the key is computed now: if b derives from a, setting a first
// stores b from a's old text.
void PrefsStore::settleDerived(const std::string& key) {
    // Index loop: each entry resolved leaves the list.
    for (std::size_t i = 0; i < derived_.size();) {
        if (sameKey(derived_[i].key, key))
            derived_.erase(derived_.begin() + static_cast<std::ptrdiff_t>(i));
        else if (sameKey(derived_[i].ofKey, key))
            resolveAt(i);
        else
            ++i;
    }
}

void PrefsStore::SetInt(const std::string& key, std::int32_t value) {
    // A queued entry that sets this key must be written first; left for later, it would overwrite
    // the newer value.
    writeQueuedFor(key);
    settleDerived(key);
    put(key, value);
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    writeQueuedFor(key);
    settleDerived(key);
    put(key, value);
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    writeQueuedFor(key);
    settleDerived(key);
    put(key, value);
}

void PrefsStore::SetString(const std::string& key, std::string&& value) {
    writeQueuedFor(key);
    settleDerived(key);
    put(key, std::move(value));
}

void PrefsStore::queue(const std::shared_ptr<QueuedEntry>& entry) {
    if (std::find(queued_.begin(), queued_.end(), entry) == queued_.end()) queued_.push_back(entry);
}

// Entries queued while others are being written go in the next pass, so this returns only once a
// pass queues nothing.
void PrefsStore::writeQueued() const {
    // Taken first: an entry's own sets must not write it again.
    while (!queued_.empty()) {
        const std::vector<std::shared_ptr<QueuedEntry>> taken = std::exchange(queued_, {});
        // No store is created const; a read through a const reference still writes the queue.
        for (const auto& entry : taken) entry->writeTo(const_cast<PrefsStore&>(*this));
    }
}

// One match writes the whole queue, which keeps its entries in the order they were queued.
void PrefsStore::writeQueuedFor(const std::string& key) {
    if (std::any_of(queued_.begin(), queued_.end(),
                    [&](const std::shared_ptr<QueuedEntry>& e) { return e->sets(key); }))
        writeQueued();
}

// Hands out the live map, brought up to date first. The queue leads, since its entries may set
// values or declare derivations.
const std::unordered_map<std::string, PrefValue>& PrefsStore::entries() const {
    writeQueued();
    catchUpAll();
    while (!derived_.empty()) resolveAt(0);
    return entries_;
}

std::int32_t PrefsStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    writeQueued();
    if (!derived_.empty()) resolve(key);
    const auto* value = find<std::int32_t>(entries_, key);
    return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    writeQueued();
    if (!derived_.empty()) resolve(key);
    const auto* value = find<float>(entries_, key);
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    writeQueued();
    if (!derived_.empty()) resolve(key);
    catchUp(key);
    const auto* value = find<std::string>(entries_, key);
    return value ? *value : defaultValue;
}

// Points at the map's own string, without a copy. Adding other keys leaves the pointer valid;
// deleting this key or storing another type ends it.
const std::string* PrefsStore::findString(const std::string& key) const {
    writeQueued();
    if (!derived_.empty()) resolve(key);
    catchUp(key);
    return find<std::string>(entries_, key);
}

// Nothing needs computing: setDerived has already put a string under a derived key.
bool PrefsStore::HasKey(const std::string& key) const {
    writeQueued();
    return entries_.contains(key);
}

void PrefsStore::DeleteKey(const std::string& key) {
    // A pending entry that sets the key would otherwise bring it back after the deletion.
    writeQueued();
    settleDerived(key);
    // The backend holds what the map holds, so a missing key has nothing to delete there.
    const auto it = entries_.find(key);
    if (it == entries_.end()) return;
    // Claims are matched by address, so this one must go before the entry's memory can be reused
    // by another.
    dropClaim(&it->second);
    entries_.erase(it);
    backend_->remove(key);
}

void PrefsStore::DeleteAll() {
    // Pending entries are written before the wipe so that they can't reappear after it;
    // derivations are then dropped uncomputed.
    writeQueued();
    ++wipes_;
    claims_.clear();
    derived_.clear();
    entries_.clear();
    backend_->removeAll();
}

void PrefsStore::endFrame() {
    writeQueued();
    backend_->endFrame();
    report();
}

// Returns the backend's own answer. Reports are taken afterwards, so what this flush gives rise to
// is logged at once.
bool PrefsStore::flush(std::chrono::milliseconds patience) {
    writeQueued();
    const bool saved = backend_->flush(patience);
    report();
    return saved;
}

void PrefsStore::report() {
    for (const LogLine& line : backend_->takeReports()) currentLog().write(line.level, line.text);
}

}  // namespace corvel
