/*
 * A storage backend that stores nothing: loading gives an empty list, every write is dropped, and
 * status and reports come back empty. Callers can use it through the same interface as any other
 * backend.
 */
#include "corvel/platform/PrefsStore.hpp"

namespace corvel {
namespace {

// The store's own map is the whole state; nothing outlives the store.
class MemoryBackend final : public StoreBackend {
public:
    std::vector<std::pair<std::string, PrefValue>> loadAll() override { return {}; }
    void set(const std::string&, const PrefValue&) override {}
    void remove(const std::string&) override {}
    void removeAll() override {}
    void setDerived(const std::string&, const std::string&, const std::string&,
                    const DerivedText&) override {}
    void setOwned(const std::string&, const std::string&) override {}
    void editOwned(const std::string&, const std::string&, std::vector<TextEdit>&&) override {}
    // Edits are dropped just like whole texts, so every key gets the same answer.
    bool followsEdits(const std::string&) const override { return true; }
    void endFrame() override {}
    // No write is ever pending, so it succeeds at once and ignores the timeout.
    bool flush(std::chrono::milliseconds) override { return true; }
    StoreStatus status() const override { return {}; }
    std::vector<LogLine> takeReports() override { return {}; }
};

}  // namespace

std::unique_ptr<StoreBackend> makeMemoryBackend() {
    return std::make_unique<MemoryBackend>();
}

}  // namespace corvel
