/*
 * Adds the flow classes to the registry, as the fourth step of builtinRegistry(), so that content
 * can name them.
 */
#include "corvel/content/TypeBuilder.hpp"
#include "corvel/flow/DeleteKeystash.hpp"
#include "corvel/flow/ExitScript.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/flow/LoadScene.hpp"
#include "corvel/flow/firstStartScenenodeSetter.hpp"
#include "corvel/flow/saveSlider.hpp"

namespace corvel {

void registerFlowTypes(Registry& registry) {
    addType<GameStateManager>(registry, "GameStateManager");
    addType<LoadScene>(registry, "LoadScene");
    addType<ExitScript>(registry, "ExitScript");
    addType<DeleteKeystash>(registry, "DeleteKeystash");
    // The small first letter is part of the key, here and in saveSlider below.
    addType<firstStartScenenodeSetter>(registry, "firstStartScenenodeSetter");
    addType<saveSlider>(registry, "saveSlider");
}

}  // namespace corvel
