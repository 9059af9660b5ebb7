#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

class ValueScript;

// The registry of the scene's values, in the order in which they started.
class valueManager : public Component {
public:
    static thread_local valueManager* instance;

    std::vector<Ref<ValueScript>> values;
    bool awaked = false;

    // Called by each value at its start.
    void registerValueScript(ValueScript* vs);
    // The first registered value of the type, or nullptr.
    ValueScript* getFirstFittingValue(valueDefinitions::values v) const;

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(valueManager, (), (), (), ())
};

}  // namespace corvel
