#pragma once

#include <functional>
#include <string>
#include <string_view>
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
    // Keeps every line from now on; the returned list lives as long as the log.
    const std::vector<LogLine>& capture();

private:
    std::vector<Sink> sinks_;
    std::vector<LogLine> captured_;
    bool capturing_ = false;
};

// The current world's log; a process-wide fallback log when no world is current.
Log& currentLog();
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
