#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"

namespace corvel {

// Opens an authored web link when a hook asks. The desktop opens `and_url`; the other three
// are kept for the platforms that would use them. Only absolute http and https links open.
class OpenURL : public Component {
public:
    std::string ios_url = "URL";
    std::string wp8_url = "URL";
    std::string and_url = "URL";
    std::string else_url = "URL";

    void loadurl();

    BOOST_DESCRIBE_CLASS(OpenURL, (), (ios_url, wp8_url, and_url, else_url, loadurl), (), ())
};

}  // namespace corvel
