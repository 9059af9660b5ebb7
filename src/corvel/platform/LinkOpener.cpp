#include "corvel/platform/LinkOpener.hpp"

#include <algorithm>
#include <cctype>

#include "corvel/platform/Log.hpp"

namespace corvel {

namespace {

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    // The prefix is lower case.
    return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char p, char t) {
        return std::tolower(static_cast<unsigned char>(t)) == p;
    });
}

// Printable ASCII without the space and the quotes: such a link reaches the opener unchanged
// whatever it does with its argument.
bool safeCharacter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u > 0x20 && u < 0x7F && c != '"' && c != '\'' && c != '`' && c != '\\';
}

}  // namespace

bool isOpenableLink(std::string_view link) {
    std::string_view rest;
    if (startsWithNoCase(link, "https://"))
        rest = link.substr(8);
    else if (startsWithNoCase(link, "http://"))
        rest = link.substr(7);
    else
        return false;
    // A host comes first: "http:///path" and "http://?q" name no site.
    if (rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#')
        return false;
    return std::all_of(link.begin(), link.end(), safeCharacter);
}

bool LinkOpener::open(const std::string& link) const {
    if (!isOpenableLink(link)) {
        logWarning("The link '" + link +
                   "' is not opened: only absolute http and https links are opened.");
        return false;
    }
    if (!handler_) {
        logInfo("Opening link: " + link);
        return true;
    }
    handler_(link);
    return true;
}

}  // namespace corvel
