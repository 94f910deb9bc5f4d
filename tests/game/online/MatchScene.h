#pragma once
// The match objects of one device as the level set-up builds them, and
// soldiers made by hand (their own set-up stays off; tests give the fields).
#include "engine/core/Core.h"

#include <string>

class GameState;
class PlayerManager;
class UX_Result;
class PlayerNode;
namespace eng {
struct NetPlayer;
}

namespace onlinetest {

struct MatchScene {
    eng::GameObject* scripts = nullptr;
    GameState* state = nullptr;
    PlayerManager* registry = nullptr;
    UX_Result* result = nullptr;
};

// "Scripts" with scene view 1, the match state, the registry, the result
// screen, the effect spawner and the sound bank; the local network player
// handed over (null: none).
MatchScene MakeMatchScene(eng::World& world, const eng::NetPlayer* local);

PlayerNode* HandSoldier(eng::World& world, int actor, eng::Vec3 at = eng::Vec3(0), const std::string& name = "soldier",
                        int viewId = 0, const std::string& objectName = "soldier_1");

}  // namespace onlinetest
