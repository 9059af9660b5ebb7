#include "corvel/content/JsonFile.hpp"

#include <fstream>
#include <sstream>

namespace corvel {

namespace {

// Line and column (both from 1) of a byte offset; columns count bytes, as editors do for ASCII.
std::pair<std::size_t, std::size_t> lineColumn(const std::string& text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// nlohmann's message without its "[json.exception...] parse error at ..." prefix.
std::string syntaxMessage(const std::string& what) {
    const auto colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

}  // namespace

Json readJsonFile(const std::filesystem::path& file, const std::string& shownName) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(shownName + ": can not be read");
    std::ostringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        // The offset is one past the byte that broke the parse.
        const auto [line, column] = lineColumn(text, e.byte > 0 ? e.byte - 1 : 0);
        throw ContentError(shownName + ":" + std::to_string(line) + ":" + std::to_string(column) +
                           ": " + syntaxMessage(e.what()));
    }
}

}  // namespace corvel
