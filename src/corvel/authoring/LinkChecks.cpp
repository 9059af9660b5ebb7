/*
 * Collects the OpenURL components under every root of the world and reports as an error each one
 * whose and_url isOpenableLink turns down. That function alone decides, so no rule about the form
 * of a link is kept here.
 */
#include "corvel/authoring/DeepChecks.hpp"
#include "corvel/platform/LinkOpener.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/OpenURL.hpp"

namespace corvel {

void checkLinks(World& world, const ContentPlace& place, std::vector<Finding>& out) {
    std::vector<OpenURL*> openers;
    for (const auto& root : world.roots()) root->GetComponentsInChildren(openers, true);
    for (const OpenURL* opener : openers) {
        if (isOpenableLink(opener->and_url)) continue;
        out.push_back(findingAt(Finding::Severity::error, "link", place.of(*opener, ".and_url"),
                                "the link '" + opener->and_url + "' of '" +
                                    opener->gameObject().name + "' would not be opened",
                                "write an absolute http or https link without spaces or quotes"));
    }
}

}  // namespace corvel
