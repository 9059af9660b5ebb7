#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace corvel {

// Code listeners joined by an owner, who leaves with all of its listeners at once. Calls walk
// a copy: a listener may join or leave the list while it runs.
template <class... Args>
class OwnedListeners {
public:
    struct Entry {
        const void* owner = nullptr;
        std::string ownerName;  // shown in diagnostics
        std::function<void(Args...)> call;
    };

    void add(const void* owner, std::string ownerName, std::function<void(Args...)> call) {
        entries_.push_back({owner, std::move(ownerName), std::move(call)});
    }
    void remove(const void* owner) {
        std::erase_if(entries_, [owner](const Entry& e) { return e.owner == owner; });
    }
    void clear() { entries_.clear(); }
    void call(Args... args) const {
        const auto copy = entries_;
        for (const Entry& e : copy) e.call(args...);
    }
    const std::vector<Entry>& entries() const { return entries_; }

private:
    std::vector<Entry> entries_;
};

}  // namespace corvel
