#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace corvel {

namespace listeners_detail {

// What a subscription sees of its list: enough to leave it.
class Membership {
public:
    virtual void leave(std::uint64_t id) = 0;

protected:
    ~Membership() = default;
};

}  // namespace listeners_detail

// A place in an OwnedListeners list, held by the subscriber: it leaves the list when it is
// destroyed or reset. It watches the list without owning it, so a list that goes first (its
// component destroyed in a scene teardown, a thread's instances ending) leaves it holding
// nothing. Moving hands the place on. A copy holds no place: components are cloned by
// copying, and a clone joins in its own start rather than sharing its original's place.
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) noexcept {}
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept : list_(std::move(other.list_)), id_(other.id_) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            reset();
            list_ = std::move(other.list_);
            id_ = other.id_;
        }
        return *this;
    }
    ~Subscription() { reset(); }

    // Leaves the list at once; nothing when no place is held or the list is gone.
    void reset() {
        if (const auto list = list_.lock()) list->leave(id_);
        list_.reset();
    }

private:
    template <class...>
    friend class OwnedListeners;
    Subscription(std::weak_ptr<listeners_detail::Membership> list, std::uint64_t id)
        : list_(std::move(list)), id_(id) {}

    std::weak_ptr<listeners_detail::Membership> list_;
    std::uint64_t id_ = 0;
};

// The code listeners of one notification, called in the order they joined. A listener joins
// either by an owner, who leaves with all of its listeners at once, or through a Subscription
// that leaves when it is destroyed. Calls walk a copy taken when the call begins: a listener
// that joins during a call is first called by the next one; one that leaves is not called
// after it left, nor is anyone once the list itself is destroyed by a listener. A copy of the
// list is a new, empty list: those who joined the original did not join the copy.
template <class... Args>
class OwnedListeners {
public:
    using Call = std::function<void(Args...)>;

    OwnedListeners() = default;
    OwnedListeners(const OwnedListeners&) {}
    OwnedListeners& operator=(const OwnedListeners&) = delete;

    // `owner` is not null; `ownerName` is shown in diagnostics.
    void add(const void* owner, std::string ownerName, Call call) {
        join(owner, std::move(ownerName), std::move(call));
    }
    void add(const void* owner, Call call) { add(owner, {}, std::move(call)); }
    // Drops every listener the owner added; subscriptions are left alone.
    void remove(const void* owner) {
        if (owner) state_->dropIf([owner](const Entry& e) { return e.owner == owner; });
    }
    [[nodiscard]] Subscription subscribe(Call call) {
        return Subscription(state_, join(nullptr, {}, std::move(call)));
    }
    void clear() {
        state_->dropIf([](const Entry&) { return true; });
    }

    void call(Args... args) const {
        const std::vector<std::shared_ptr<Entry>> copy = state_->entries;
        for (const auto& entry : copy)
            if (entry->joined && entry->call) entry->call(args...);
    }

    bool empty() const { return state_->entries.empty(); }
    std::size_t size() const { return state_->entries.size(); }
    std::vector<std::string> ownerNames() const {
        std::vector<std::string> names;
        for (const auto& entry : state_->entries) names.push_back(entry->ownerName);
        return names;
    }

private:
    struct Entry {
        std::uint64_t id = 0;
        const void* owner = nullptr;  // null for a subscription's entry
        std::string ownerName;
        Call call;
        bool joined = true;  // cleared on leaving, for the copy a running call walks
    };

    // Shared with nobody; subscriptions watch it, so they see it end with the list.
    struct State final : listeners_detail::Membership {
        std::vector<std::shared_ptr<Entry>> entries;
        std::uint64_t nextId = 0;

        State() = default;
        State(const State&) = delete;
        State& operator=(const State&) = delete;
        // A call in progress holds the entries; they are not called after the list went.
        ~State() {
            for (const auto& entry : entries) entry->joined = false;
        }

        template <class Pred>
        void dropIf(Pred pred) {
            std::erase_if(entries, [&pred](const std::shared_ptr<Entry>& entry) {
                if (!pred(*entry)) return false;
                entry->joined = false;
                return true;
            });
        }
        void leave(std::uint64_t id) override {
            dropIf([id](const Entry& e) { return e.id == id; });
        }
    };

    std::uint64_t join(const void* owner, std::string ownerName, Call call) {
        const std::uint64_t id = ++state_->nextId;
        state_->entries.push_back(
            std::make_shared<Entry>(Entry{id, owner, std::move(ownerName), std::move(call), true}));
        return id;
    }

    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace corvel
