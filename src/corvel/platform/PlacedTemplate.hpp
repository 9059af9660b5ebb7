#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// Places a copy of a template under its object when the object comes into the scene: a panel
// written once as a template serves every scene that places it. The copy's own references go
// from its root, and "/..." from the scene root, as in any instantiated template.
class PlacedTemplate : public Component {
public:
    TemplateRef blueprint;

    void awake() override;

    BOOST_DESCRIBE_CLASS(PlacedTemplate, (), (blueprint), (), ())
};

}  // namespace corvel
