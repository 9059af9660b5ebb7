#pragma once

#include <cstdint>

namespace corvel {

// Frame timing of one world. Accumulated times are doubles so long sessions do not drift.
struct Time {
    float deltaTime = 0;          // scaled frame time
    float unscaledDeltaTime = 0;  // real frame time
    float timeScale = 1;
    double time = 0;          // scaled time since start
    double unscaledTime = 0;  // real time since start
    std::int64_t frameCount = 0;

    void advance(float realDelta) {
        ++frameCount;
        unscaledDeltaTime = realDelta;
        deltaTime = realDelta * timeScale;
        unscaledTime += realDelta;
        time += deltaTime;
    }
};

}  // namespace corvel
