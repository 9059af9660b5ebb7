// docs/authoring.md quotes real files: a block after "<!-- file: PATH -->" is the whole file,
// after "<!-- from: PATH -->" a run of its lines. The files themselves are loaded and run by
// the scene tests (docs/examples) and by the command tests (games/minimal), so the guide can
// not drift from what the code does.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const fs::path kRoot = fs::path(CORVEL_TEST_DIR) / "..";

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

struct Quote {
    std::string kind;  // "file" or "from"
    std::string path;
    std::string text;  // the fenced block's lines, each ending in '\n'
};

std::vector<Quote> quotesOf(const std::string& guide) {
    static const std::regex marker(R"(<!-- (file|from): (\S+) -->\n```[a-z]*\n)");
    std::vector<Quote> quotes;
    for (auto it = std::sregex_iterator(guide.begin(), guide.end(), marker);
         it != std::sregex_iterator(); ++it) {
        const std::size_t start = static_cast<std::size_t>(it->position() + it->length());
        const std::size_t end = guide.find("```", start);
        quotes.push_back(
            {(*it)[1], (*it)[2], guide.substr(start, end == std::string::npos ? 0 : end - start)});
    }
    return quotes;
}

TEST(AuthoringGuide, QuotesTheFilesAsTheyAre) {
    const std::vector<Quote> quotes = quotesOf(readText(kRoot / "docs" / "authoring.md"));
    ASSERT_GT(quotes.size(), 20u);
    for (const Quote& quote : quotes) {
        SCOPED_TRACE(quote.path);
        ASSERT_TRUE(fs::is_regular_file(kRoot / quote.path));
        const std::string file = readText(kRoot / quote.path);
        if (quote.kind == "file") {
            EXPECT_EQ(quote.text, file);
        } else {
            ASSERT_FALSE(quote.text.empty());
            // A run of whole lines.
            EXPECT_NE(("\n" + file).find("\n" + quote.text), std::string::npos) << quote.text;
        }
    }
}

TEST(AuthoringGuide, WalksThroughEveryFileOfTheMinimalGame) {
    const std::string guide = readText(kRoot / "docs" / "authoring.md");
    const fs::path minimal = kRoot / "games" / "minimal";
    for (const auto& entry : fs::recursive_directory_iterator(minimal)) {
        if (!entry.is_regular_file()) continue;
        const std::string path = "games/minimal/" + fs::relative(entry.path(), minimal).string();
        const bool quoted = guide.find("<!-- file: " + path + " -->") != std::string::npos ||
                            guide.find("<!-- from: " + path + " -->") != std::string::npos;
        EXPECT_TRUE(quoted) << path;
    }
}

}  // namespace
