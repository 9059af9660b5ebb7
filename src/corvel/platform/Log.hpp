#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace corvel {

enum class LogLevel { Info, Warning, Error };

// "info", "warning" or "error": the prefix every printed log line carries.
std::string_view logLevelName(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

class Log;
// The current world's log; a process-wide fallback log when no world is current.
Log& currentLog();

// One world's log. Sinks see every line in order, as valid UTF-8 (ill-formed bytes written as
// \xNN); the capture sink keeps them for tests.
class Log {
public:
    using Sink = std::function<void(const LogLine&)>;

    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    // Prints "level: text" lines to standard output.
    void addConsoleSink();
    // Lines written so far, those dropped as given before left out.
    std::size_t lineCount() const { return lineCount_; }
    // Keeps every line from now on; the returned list lives as long as the log.
    const std::vector<LogLine>& capture();

    // While set, a warning whose text is in `given` is dropped and a new one is added to it.
    // For work repeated on a timer, which would otherwise report one cause again and again.
    // Returns the list set before.
    std::vector<std::string>* setGivenWarnings(std::vector<std::string>* given) {
        return std::exchange(givenWarnings_, given);
    }

private:
    std::vector<Sink> sinks_;
    std::vector<LogLine> captured_;
    bool capturing_ = false;
    std::size_t lineCount_ = 0;
    std::vector<std::string>* givenWarnings_ = nullptr;
};

// Gives each warning once across the repeats of one piece of work: the warnings given
// while a scope lives are remembered in `given`, which outlives the scopes.
class WarnOnceScope {
public:
    explicit WarnOnceScope(std::vector<std::string>& given)
        : log_(currentLog()), previous_(log_.setGivenWarnings(&given)) {}
    ~WarnOnceScope() { log_.setGivenWarnings(previous_); }
    WarnOnceScope(const WarnOnceScope&) = delete;
    WarnOnceScope& operator=(const WarnOnceScope&) = delete;

private:
    Log& log_;
    std::vector<std::string>* previous_;
};

inline void logInfo(std::string_view text) {
    currentLog().info(text);
}
inline void logWarning(std::string_view text) {
    currentLog().warning(text);
}
inline void logError(std::string_view text) {
    currentLog().error(text);
}

}  // namespace corvel
