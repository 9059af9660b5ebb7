/*
 * Checks Escape once per update and hands the quit request to the world.
 */
#include "corvel/flow/ExitScript.hpp"

#include "corvel/platform/KeyCode.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

void ExitScript::quit() {
    world().requestQuit();
}

void ExitScript::update() {
    if (world().input().GetKeyDown(KeyCode::Escape)) quit();
}

}  // namespace corvel
