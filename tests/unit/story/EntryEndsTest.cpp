#include "corvel/story/EntryEnds.hpp"

#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <vector>

namespace corvel {
namespace {

// The tree read back must give the ends a plain list of ends gives, through every mix of
// appends, truncations and entries growing and shrinking, at sizes across many powers of two.
TEST(EntryEnds, GivesTheEndsOfAPlainListThroughAppendsTruncationsAndResizes) {
    std::mt19937 random(18);
    EntryEnds tree;
    std::vector<std::size_t> plain;
    const auto append = [&] {
        const std::size_t end = (plain.empty() ? 0 : plain.back()) + random() % 40;
        plain.push_back(end);
        tree.push_back(end);
    };
    for (int step = 0; step < 4000; ++step) {
        const unsigned kind = random() % 100;
        if (kind < 60 || plain.empty()) {
            append();
        } else if (kind < 98) {
            const std::size_t i = random() % plain.size();
            const std::size_t from = plain[i] - (i == 0 ? 0 : plain[i - 1]);
            const std::size_t to = random() % 40;
            for (std::size_t k = i; k < plain.size(); ++k) plain[k] = plain[k] - from + to;
            tree.resizeEntry(i, from, to);
        } else {
            const std::size_t count = random() % (plain.size() + 1);
            plain.resize(count);
            tree.truncate(count);
        }
        ASSERT_EQ(tree.size(), plain.size());
        for (std::size_t i = 0; i < plain.size(); ++i) ASSERT_EQ(tree[i], plain[i]) << step;
    }
    tree.clear();
    EXPECT_EQ(tree.size(), 0u);
}

}  // namespace
}  // namespace corvel
