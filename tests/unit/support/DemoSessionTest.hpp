#pragma once

// A test on the demo game as a player starts it: an in-memory store, a fixed seed, three
// frames run, the output dropped.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"

namespace corvel::testsupport {

class DemoSessionTest : public testing::Test {
protected:
    DemoSessionTest() : game(GameFolder::load(std::string(CORVEL_TEST_DIR) + "/../games/demo")) {
        SessionOptions options;
        options.store = ":memory:";
        options.seed = 11;
        options.output = [](const std::string&) {};
        session = std::make_unique<GameSession>(game, options);
        session->frames(3);
    }

    GameFolder game;
    std::unique_ptr<GameSession> session;
};

}  // namespace corvel::testsupport
