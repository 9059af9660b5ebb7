#include "corvel/content/JsonFile.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>

#include "corvel/content/JsonScan.hpp"
#include "corvel/platform/TextEncoding.hpp"

namespace corvel {

namespace {

// Parser messages echo what they read; this much of one is shown.
constexpr std::size_t kShownMessageLimit = 300;

// A file of unknown size (a pipe) is read this much at a time.
constexpr std::size_t kUnsizedReadStep = 64 * 1024;

// Closes the file however the read ends.
struct OpenFile {
    explicit OpenFile(int opened) : fd(opened) {}
    ~OpenFile() {
        if (fd >= 0) ::close(fd);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;

    const int fd;
};

// Line and column (both from 1) of a byte offset; columns count bytes, as editors do for ASCII.
std::pair<std::size_t, std::size_t> lineColumn(std::string_view text, std::size_t offset) {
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

std::string positionText(std::string_view text, std::size_t offset) {
    const auto [line, column] = lineColumn(text, offset);
    return std::to_string(line) + ":" + std::to_string(column);
}

// nlohmann's message without its "[json.exception...] parse error at ..." prefix.
std::string syntaxMessage(const std::string& what) {
    const auto colon = what.find(": ");
    return colon == std::string::npos ? what : what.substr(colon + 2);
}

// Offset of the first bracket, outside strings, that opens a level deeper than kMaxJsonDepth;
// npos when there is none. Exact for JSON text; what else it meets the parser rejects anyway.
std::size_t tooDeepAt(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::string_view::npos;
}

// Builds the tree from the parser's events, without recursion, noting keys repeated in an
// object and where the parse failed.
class TreeBuilder {
public:
    explicit TreeBuilder(const std::string& shownName) : shownName_(shownName) {}

    bool null() { return put(nullptr) != nullptr; }
    bool boolean(bool value) { return put(value) != nullptr; }
    bool number_integer(Json::number_integer_t value) { return put(value) != nullptr; }
    bool number_unsigned(Json::number_unsigned_t value) { return put(value) != nullptr; }
    bool number_float(Json::number_float_t value, const std::string&) {
        return put(value) != nullptr;
    }
    bool string(std::string& value) { return put(std::move(value)) != nullptr; }
    bool binary(Json::binary_t& value) { return put(std::move(value)) != nullptr; }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(std::string& name) {
        Level& level = open_[depth_ - 1];
        level.repeatedAt = level.positionOf(name);
        level.key = std::move(name);
        if (level.repeatedAt != kNew)
            warnings_.push_back(shownName_ + ": " + pathText() + ": the key '" +
                                shownText(level.key) + "' is repeated; the last value counts");
        return true;
    }

    bool parse_error(std::size_t position, const std::string& token, const Json::exception& e) {
        failedAt_ = position;
        failedToken_ = token;
        overflow_ = dynamic_cast<const Json::out_of_range*>(&e) != nullptr;
        message_ = e.what();
        return false;
    }

    // The message of a failed parse, "line:column: message".
    std::string failure(std::string_view text) const {
        if (overflow_) {
            // The position is just past the number; the line points at its start.
            const std::size_t start =
                failedAt_ >= failedToken_.size() ? failedAt_ - failedToken_.size() : 0;
            return positionText(text, start) + ": the number " + shownText(failedToken_) +
                   " is beyond the range of a double";
        }
        // The offset is one past the byte that broke the parse.
        return positionText(text, failedAt_ > 0 ? failedAt_ - 1 : 0) + ": " +
               shownText(syntaxMessage(message_), kShownMessageLimit);
    }

    JsonDocument take() { return {std::move(root_), std::move(warnings_)}; }

private:
    static constexpr std::size_t kNew = static_cast<std::size_t>(-1);

    // Objects up to this many members find a repeated key by looking through them; larger
    // ones keep an index, so a large object stays linear.
    static constexpr std::size_t kScannedMembers = 16;

    // An object or array being filled: where its next value goes.
    struct Level {
        Json* value;
        // Objects: the members read so far, moved into the object when it closes. The ordered
        // map's own vector has const keys, so each time it grew it copied whole subtrees.
        std::vector<std::pair<std::string, Json>> members;
        std::unordered_map<std::string, std::size_t> keys;  // large objects: each key's place
        std::string key;                                    // objects: the key being read
        std::size_t repeatedAt = kNew;  // objects: the earlier position of a repeated key

        // The place of an earlier member of that name, or kNew; a new key is placed last.
        std::size_t positionOf(const std::string& name) {
            if (members.size() < kScannedMembers) {
                std::size_t i = 0;
                for (const auto& member : members) {
                    if (member.first == name) return i;
                    ++i;
                }
                return kNew;
            }
            if (keys.empty()) {
                std::size_t i = 0;
                for (const auto& member : members) keys.emplace(member.first, i++);
            }
            const auto [it, isNew] = keys.try_emplace(name, members.size());
            return isNew ? kNew : it->second;
        }
    };

    // Where a value goes: the root, the end of an array, or its key's place in an object.
    Json* put(Json&& value) {
        if (depth_ == 0) {
            root_ = std::move(value);
            return &root_;
        }
        Level& level = open_[depth_ - 1];
        if (level.value->is_array()) {
            level.value->push_back(std::move(value));
            return &level.value->back();
        }
        if (level.repeatedAt != kNew) {
            // A repeated key keeps its first place and takes the last value, as JSON readers
            // commonly do.
            Json& earlier = level.members[level.repeatedAt].second;
            earlier = std::move(value);
            return &earlier;
        }
        // The key index has already told a new key, so it is appended without a search.
        level.members.emplace_back(level.key, std::move(value));
        return &level.members.back().second;
    }

    // Levels are kept when they close, so their buffers serve the next container that deep.
    bool open(Json&& container) {
        Json* placed = put(std::move(container));
        if (depth_ == open_.size()) open_.emplace_back();
        Level& level = open_[depth_++];
        level.value = placed;
        level.repeatedAt = kNew;
        return true;
    }

    bool close() {
        Level& level = open_[--depth_];
        if (level.value->is_object()) {
            auto& object = level.value->get_ref<Json::object_t&>();
            object.reserve(level.members.size());
            for (auto& [name, value] : level.members)
                object.emplace_back(std::move(name), std::move(value));
            level.members.clear();
            level.keys.clear();
        }
        return true;
    }

    // The JSON path of the key being read, as ReadContext writes paths.
    std::string pathText() const {
        std::string text;
        for (std::size_t depth = 0; depth < depth_; ++depth) {
            const Level& level = open_[depth];
            if (level.value->is_array()) {
                // The element being filled is the last one.
                text += "[" + std::to_string(level.value->size() - 1) + "]";
            } else {
                if (!text.empty()) text += '.';
                text += shownText(level.key);
            }
        }
        return text;
    }

    const std::string& shownName_;
    Json root_;
    std::vector<Level> open_;  // the first depth_ are open, innermost last
    std::size_t depth_ = 0;
    std::vector<std::string> warnings_;
    std::size_t failedAt_ = 0;
    std::string failedToken_;
    std::string message_;
    bool overflow_ = false;
};

}  // namespace

JsonDocument parseJsonText(std::string_view text, const std::string& shownName) {
    {
        TreeBuilder builder(shownName);
        if (JsonScan(text, builder, kMaxJsonDepth).run()) return builder.take();
    }
    // Unusual or faulty text: nlohmann's parser reads it and words what is wrong.
    if (const std::size_t deep = tooDeepAt(text); deep != std::string_view::npos)
        throw ContentError(shownName + ":" + positionText(text, deep) + ": nesting deeper than " +
                           std::to_string(kMaxJsonDepth) + " levels");
    TreeBuilder builder(shownName);
    if (!Json::sax_parse(text, &builder))
        throw ContentError(shownName + ":" + builder.failure(text));
    return builder.take();
}

JsonDocument readJsonFile(const std::filesystem::path& file, const std::string& shownName) {
    const OpenFile in(::open(file.c_str(), O_RDONLY | O_CLOEXEC));
    const int fd = in.fd;
    if (fd < 0) throw ContentError(shownName + ": can not be read");
    // One read where the size is known (a file, not a pipe); what is unknown is read in pieces.
    struct stat info {};
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    std::string text(sized ? static_cast<std::size_t>(info.st_size) : 0, '\0');
    std::size_t filled = 0;
    for (;;) {
        if (filled == text.size()) {
            if (sized) break;
            text.resize(text.size() + kUnsizedReadStep);
        }
        const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw ContentError(shownName + ": can not be read");
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    text.resize(filled);
    return parseJsonText(text, shownName);
}

}  // namespace corvel
