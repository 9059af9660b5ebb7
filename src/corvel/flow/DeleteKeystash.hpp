#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"

namespace corvel {

// Wipes the persistent store: settings, progress and game state alike. Components that read
// their state before keep it in memory until the scene loads again, but do not write it back
// on the way out, so the next launch is a first launch.
class DeleteKeystash : public Component {
public:
    void DeleteAll();

    BOOST_DESCRIBE_CLASS(DeleteKeystash, (), (DeleteAll), (), ())
};

}  // namespace corvel
