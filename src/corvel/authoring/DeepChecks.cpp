/*
 * Gathers the facts of one started scene once, runs the checks over them into a single list, and
 * merges the scene's story uses into the caller's running total.
 */
#include "corvel/authoring/DeepChecks.hpp"

namespace corvel {

std::vector<Finding> runSceneChecks(World& world, const ContentPlace& place, StoryUses& story) {
    const ContentFacts facts = gatherFacts(world, place);
    std::vector<Finding> out;
    checkNeverDrawnCards(facts, place, out);
    checkFallbackCards(facts, place, out);
    checkFollowUpLoops(facts, place, out);
    checkAnswers(facts, place, out);
    checkTexts(world, facts, place, out);
    checkLinks(world, place, out);
    story.merge(facts.story);
    return out;
}

}  // namespace corvel
