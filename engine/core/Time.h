/*
 * Reads the clock of whichever world is current on the calling thread, so one must exist.
 */
#pragma once
// Static reads of the current world's clock.
#include "engine/core/World.h"

namespace eng::Time {
// Inside a fixed step this gives the fixed step length, so the same movement code works in
// OnFixedStep and OnUpdate.
inline float deltaTime() { return World::current().time().inFixedStep ? World::current().time().fixedDeltaTime : World::current().time().deltaTime; }
inline float unscaledDeltaTime() { return World::current().time().unscaledDeltaTime; }
inline float fixedDeltaTime() { return World::current().time().fixedDeltaTime; }
inline float time() { return static_cast<float>(World::current().time().time); }
inline double timeAsDouble() { return World::current().time().time; }
inline float unscaledTime() { return static_cast<float>(World::current().time().unscaledTime); }
inline float realtimeSinceStartup() { return static_cast<float>(World::current().time().unscaledTime); }
inline long frameCount() { return World::current().time().frameCount; }
inline float timeScale() { return World::current().time().timeScale; }
// Negative scales become 0, which stops scaled time and fixed steps.
inline void SetTimeScale(float s) { World::current().time().timeScale = s < 0 ? 0 : s; }
}  // namespace eng::Time
