/*
 * Passes each log line through the repeated-warning filter, repairs its encoding, then counts it,
 * captures it if asked and hands it to the sinks in the order they were added.
 */
#include "corvel/platform/Log.hpp"

#include <algorithm>
#include <cstdio>

#include "corvel/platform/TextEncoding.hpp"

namespace corvel {

std::string_view logLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    // Reached only by a value outside the enumerators.
    return "error";
}

void Log::write(LogLevel level, std::string_view text) {
    // Compares the text as given, before the UTF-8 repair. A dropped warning leaves here, so it is
    // neither counted, captured nor sent.
    if (level == LogLevel::Warning && givenWarnings_) {
        std::vector<std::string>& given = *givenWarnings_;
        if (std::find(given.begin(), given.end(), text) != given.end()) return;
        given.emplace_back(text);
    }
    // Lines quote content and stored data; whatever their bytes, every sink gets UTF-8.
    LogLine line{level, validUtf8(text)};
    ++lineCount_;
    if (capturing_) captured_.push_back(line);
    for (auto& sink : sinks_) sink(line);
}

void Log::addConsoleSink() {
    addSink([](const LogLine& line) {
        std::string out;
        // Room for the longest prefix: "warning" (7), ": " (2) and the newline (1).
        out.reserve(line.text.size() + 10);
        out.append(logLevelName(line.level)).append(": ").append(line.text).push_back('\n');
        std::fwrite(out.data(), 1, out.size(), stdout);
    });
}

const std::vector<LogLine>& Log::capture() {
    capturing_ = true;
    return captured_;
}

}  // namespace corvel
