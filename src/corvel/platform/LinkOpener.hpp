#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace corvel {

// Whether a link is an absolute http or https address that an opener can take as one argument:
// a scheme of its own (so it is never read as an option or a file), a host, and no spaces,
// quotes or control characters.
bool isOpenableLink(std::string_view link);

// Hands links to the desktop's opener, never through a shell. Anything but an openable link
// is refused with a warning. Without a handler (headless runs) the link is written as an
// information line instead of being opened.
class LinkOpener {
public:
    // Receives the link as one argument, already checked.
    using Handler = std::function<void(const std::string& link)>;

    void setHandler(Handler handler) { handler_ = std::move(handler); }
    // True when the link was handed over (or, headless, written).
    bool open(const std::string& link) const;

private:
    Handler handler_;
};

}  // namespace corvel
