#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"

namespace corvel {

// Quits the app on the back key (Escape on a desktop) or when a hook asks: the frame in
// progress ends, the scene is destroyed as on any quit (components save) and the store flushes.
class ExitScript : public Component {
public:
    void quit();

    void update() override;

    BOOST_DESCRIBE_CLASS(ExitScript, (), (quit), (), ())
};

}  // namespace corvel
