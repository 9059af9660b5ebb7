/*
 * Gathers the texts of registered contents and writes them as a list of distinct terms to a file.
 * Contents add themselves through the shared instance pointer, so awake() has to run before they
 * register. generateTermList drives the export: collectTerms asks each living content for its
 * terms, saveListToFile writes them, and a file-system error thrown on the way ends up in the log.
 * Trailing white space is cut before terms are compared.
 */
#include "corvel/text/TranslationManager.hpp"

#include <array>
#include <cerrno>
#include <ctime>
#include <fstream>
#include <string_view>
#include <system_error>
#include <unordered_set>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace fs = std::filesystem;

thread_local TranslationManager* TranslationManager::instance = nullptr;

namespace {

// The UTF-8 forms of the Unicode White_Space characters. UTF-8 never starts a character
// with a continuation byte, so a text ending in one of these ends in that character.
constexpr std::array<std::string_view, 25> kWhiteSpace = {
    "\t",           "\n",           "\v",           "\f",           "\r",           " ",
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80"};

std::size_t trailingWhiteSpaceLength(std::string_view text) {
    for (std::string_view space : kWhiteSpace)
        if (text.ends_with(space)) return space.size();
    // Zero ends the loop in trimTrailingWhiteSpace.
    return 0;
}

std::string shortLocalTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    const std::size_t n = std::strftime(text, sizeof text, "%H:%M", &local);
    return std::string(text, n);
}

[[noreturn]] void failWrite(const char* what, const fs::path& file) {
    // A stream can fail without setting errno; EIO then keeps the exception from carrying a code
    // that means success.
    const int error = errno != 0 ? errno : EIO;
    throw fs::filesystem_error(what, file, std::error_code(error, std::generic_category()));
}

}  // namespace

// Cuts one white space character per pass: "Yes \n" shrinks from 5 bytes to 4, then to 3. A text
// of white space alone becomes empty.
std::string trimTrailingWhiteSpace(std::string text) {
    while (const std::size_t n = trailingWhiteSpaceLength(text)) text.resize(text.size() - n);
    return text;
}

void TranslationManager::awake() {
    // A second manager is reported but still takes over the pointer, so later registrations
    // through it go to the newer one.
    if (instance && instance != this) logError("Only one 'TranslationManager' per scene allowed.");
    instance = this;
    translateableContents.clear();
}

void TranslationManager::onDestroy() {
    // A manager that has been replaced must leave its successor's pointer alone.
    if (instance == this) instance = nullptr;
}

std::string TranslationManager::translateIfAvail(const std::string& term) {
    return term;
}

void TranslationManager::registerTranslateableContentScript(TranslatableContent* tc) {
    translateableContents.emplace_back(tc);
}

void TranslationManager::clearTranslatableContentScripts() {
    translateableContents.clear();
}

std::vector<std::string> TranslationManager::collectTerms() const {
    std::vector<std::string> terms;
    std::unordered_set<std::string> seen;
    for (const Ref<TranslatableContent>& content : translateableContents) {
        TranslatableContent* tc = content.get();
        if (!tc) continue;
        for (std::string& term : tc->getTranslatableTerms()) {
            std::string trimmed = trimTrailingWhiteSpace(std::move(term));
            // The set keeps its own copy, so the string can still be moved into the result. "Yes"
            // and "Yes " give one term, as both are trimmed first.
            if (seen.insert(trimmed).second) terms.push_back(std::move(trimmed));
        }
    }
    return terms;
}

void TranslationManager::generateTermList() {
    try {
        saveListToFile(collectTerms());
    } catch (const fs::filesystem_error& e) {
        // The operation ends here; a developer run from a hook must not stop the game.
        logError(
            std::string("Corvel error (TranslationManager): the term list could not be written: ") +
            e.what());
    }
}

fs::path TranslationManager::termListFile() const {
    return world().dataDir() / "Corvel" / "TermList.txt";
}

void TranslationManager::saveListToFile(const std::vector<std::string>& rowData) {
    std::string text;
    for (const std::string& row : rowData) {
        // Collected terms arrive trimmed already; this serves callers that pass their own rows.
        text += trimTrailingWhiteSpace(row);
        text += '\n';
    }
    // An empty folder would make the path relative, and the file would land under the working
    // directory.
    if (world().dataDir().empty())
        throw fs::filesystem_error("the world has no data folder",
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    const fs::path file = termListFile();
    fs::create_directories(file.parent_path());
    // Clears any older error, so that failWrite does not report a cause unrelated to this file.
    errno = 0;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) failWrite("can not open the term list", file);
    // An empty list still writes a single line break.
    out << text << '\n';
    // Closing flushes the buffer, so a failed write may show only in the check that follows.
    out.close();
    if (!out) failWrite("can not write the term list", file);
    // Set last, after every step that can fail on the file. The count is of rows, without the
    // extra line break.
    saveState = std::to_string(rowData.size()) + " entries saved to 'Corvel/TermList.txt' at " +
                shortLocalTime() + ".";
}

}  // namespace corvel
