#pragma once

#include <cstddef>
#include <vector>

namespace corvel {

// Where each entry of a stored text ends, kept as running sums of the entries' spans in a
// Fenwick tree: a change of one entry's length moves the ends of all later entries at the cost
// of a few nodes, not by touching each end. Node j (from 1) holds the spans of the entries
// (j - lowbit(j), j], so the first nodes depend only on the first entries: truncating and
// appending keep the tree valid. Sums are taken modulo the size type's range, which is exact
// for the non-negative ends a text has.
class EntryEnds {
public:
    std::size_t size() const { return nodes_.size(); }
    void clear() { nodes_.clear(); }
    // Keeps the first `count` entries' ends.
    void truncate(std::size_t count) {
        if (count < nodes_.size()) nodes_.resize(count);
    }

    // Where entry i ends.
    std::size_t operator[](std::size_t i) const { return sumOfFirst(i + 1); }

    // One entry more, ending at `end`, not before the last entry's end.
    void push_back(std::size_t end) {
        const std::size_t j = nodes_.size() + 1;
        nodes_.push_back(end - sumOfFirst(j - lowbit(j)));
    }

    // Entry i now spans `to` bytes instead of `from`: it and every entry after it end that much
    // later or earlier.
    void resizeEntry(std::size_t i, std::size_t from, std::size_t to) {
        const std::size_t delta = to - from;  // wraps for a shorter entry; the sums wrap back
        for (std::size_t j = i + 1; j <= nodes_.size(); j += lowbit(j)) nodes_[j - 1] += delta;
    }

private:
    static std::size_t lowbit(std::size_t j) { return j & (~j + 1); }

    std::size_t sumOfFirst(std::size_t count) const {
        std::size_t sum = 0;
        for (std::size_t j = count; j > 0; j -= lowbit(j)) sum += nodes_[j - 1];
        return sum;
    }

    std::vector<std::size_t> nodes_;
};

}  // namespace corvel
