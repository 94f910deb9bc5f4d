#pragma once
// A fresh headless world on the project's data and memory preferences,
// stepped at a fixed dt.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "game/effects/ILevelManager.h"
#include "game/gui/IGameState.h"
#include "game/gui/IPlayerManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

// The online side as the effects call it (player registry, level set-up,
// match state), on one scene object.
struct OnlineStandIn : eng::Component, IPlayerManager, ILevelManager, IGameState {
    eng::Transform* GetUserTransform() override { return user.get(); }
    void OnUserWaterSFX(bool below) override {
        if (user) waterSounds.push_back(below);
    }
    int GetLevelType() const override { return level; }
    GAMESTATE GetGameState() const override { return state; }

    eng::Ref<eng::Transform> user;
    int level = -1;
    GAMESTATE state = MAX;
    std::vector<bool> waterSounds;
};

class EffectsTest : public ::testing::Test {
protected:
    static eng::WorldOptions Options() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::WorldOptions o;
        o.dataDir = MURK_DATA_DIR;
        return o;
    }
    EffectsTest() : world(Options()) {
        world.MakeCurrent();
        eng::UseMemoryPrefs(world);
        world.log().SetCapture(true);
    }
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    // Steps until pred holds or the time runs out; returns the seconds taken.
    template <class Pred>
    float StepUntil(Pred pred, float maxSeconds, float dt = 0.02f) {
        float t = 0;
        while (!pred() && t < maxSeconds) {
            world.Step(dt);
            t += dt;
        }
        return t;
    }
    eng::World world;
};
