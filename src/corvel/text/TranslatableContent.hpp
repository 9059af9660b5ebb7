#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"

namespace corvel {

// A component that owns texts the player may see. At its start it registers with the scene's
// translation manager, which collects every registered content's terms into the term list.
// A derived component that overrides start() calls TranslatableContent::start() at the point
// where it registers.
class TranslatableContent : public Component {
public:
    // The authored texts that need translation; none by default.
    virtual std::vector<std::string> getTranslatableTerms();

    void start() override;

    BOOST_DESCRIBE_CLASS(TranslatableContent, (), (), (), ())
};

}  // namespace corvel
