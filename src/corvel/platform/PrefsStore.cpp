#include "corvel/platform/PrefsStore.hpp"

#include <algorithm>
#include <functional>

namespace corvel {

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

void PrefsStore::SetInt(const std::string& key, std::int32_t value) {
    entries_.insert_or_assign(key, value);
    backend_->set(key, value);
}

void PrefsStore::SetFloat(const std::string& key, float value) {
    entries_.insert_or_assign(key, value);
    backend_->set(key, value);
}

void PrefsStore::SetString(const std::string& key, const std::string& value) {
    auto [it, inserted] = entries_.insert_or_assign(key, value);
    backend_->set(key, it->second);
}

namespace {

template <class T>
const T* find(const std::unordered_map<std::string, PrefValue>& entries, const std::string& key) {
    const auto it = entries.find(key);
    return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

std::int32_t PrefsStore::GetInt(const std::string& key, std::int32_t defaultValue) const {
    const auto* value = find<std::int32_t>(entries_, key);
    return value ? *value : defaultValue;
}

float PrefsStore::GetFloat(const std::string& key, float defaultValue) const {
    const auto* value = find<float>(entries_, key);
    return value ? *value : defaultValue;
}

std::string PrefsStore::GetString(const std::string& key, const std::string& defaultValue) const {
    const auto* value = find<std::string>(entries_, key);
    return value ? *value : defaultValue;
}

const std::string* PrefsStore::findString(const std::string& key) const {
    return find<std::string>(entries_, key);
}

bool PrefsStore::HasKey(const std::string& key) const {
    return entries_.contains(key);
}

void PrefsStore::DeleteKey(const std::string& key) {
    // The backend holds what the map holds, so a missing key has nothing to delete there.
    if (entries_.erase(key) != 0) backend_->remove(key);
}

void PrefsStore::DeleteAll() {
    ++wipes_;
    entries_.clear();
    backend_->removeAll();
}

void PrefsStore::endFrame() {
    backend_->endFrame();
    report();
}

bool PrefsStore::flush(std::chrono::milliseconds patience) {
    const bool saved = backend_->flush(patience);
    report();
    return saved;
}

void PrefsStore::report() {
    for (const LogLine& line : backend_->takeReports()) currentLog().write(line.level, line.text);
}

}  // namespace corvel
