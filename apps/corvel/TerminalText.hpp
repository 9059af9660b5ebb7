#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvel {

// Text laid out in the fixed columns of a terminal. Texts are UTF-8, one column to a code
// point, and are never cut inside one.

std::size_t columns(std::string_view text);
// The text cut to `width` columns, "..." marking a cut.
std::string clipped(std::string_view text, std::size_t width);
// Words to lines of at most `width` columns, a line for each paragraph at least; a word
// longer than a line is clipped.
std::vector<std::string> wrapped(const std::string& text, std::size_t width);
// The first `rows` lines; " ..." closes the last when lines are left out.
std::vector<std::string> firstRows(std::vector<std::string> lines, std::size_t rows,
                                   std::size_t width);

}  // namespace corvel
