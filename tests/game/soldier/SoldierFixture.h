#pragma once
// A fresh headless world on the project's data, stepped at a fixed dt, with
// the log captured; small fakes of the soldier's partners.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"
#include "game/soldier/INPCManager.h"
#include "game/soldier/INPCNodeS.h"
#include "game/soldier/IPlayerManagerSoldier.h"
#include "game/soldier/IUXPlayer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

class SoldierTest : public ::testing::Test {
protected:
    // Static because it runs in the constructor's initializer list, before `world` exists. The SDL
    // variables must be set before the world is built; the final 1 overwrites values inherited
    // from the shell, so a desktop session's drivers are not picked up.
    static eng::WorldOptions Options() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::WorldOptions o;
        o.dataDir = MURK_DATA_DIR;
        return o;
    }
    SoldierTest() : world(Options()) {
        world.MakeCurrent();
        world.log().SetCapture(true);
    }
    // Simulated time is frames times dt and does not depend on the wall clock: the defaults give
    // 0.02 s, and Step(50) gives one second.
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    // Captured warnings and errors (bad data shows up there).
    std::vector<std::string> Problems() {
        std::vector<std::string> out;
        // Looks at what was captured since the last ClearCaptured, so a test looping over cases
        // clears first to keep them apart.
        for (const auto& l : world.log().Captured())
            if (l.level != eng::LogLevel::Info) out.push_back(l.message);
        return out;
    }
    bool Logged(const std::string& fragment) { return world.log().Contains(fragment); }
    eng::World world;
};

// Records what the battle director is asked; `near` and `splash` are its answers.
struct FakeNPCManager : eng::Component, INPCManager {
    std::vector<PlayerNodeS*> users;
    std::vector<std::pair<int, float>> shells;
    INPCNodeS* near = nullptr;
    // The distances passed to GetNearPlayer, one per call, so a test can check both the range and
    // how often it was asked.
    std::vector<float> nearAsked;
    std::vector<INPCNodeS*> splash;
    void SetUserNode(PlayerNodeS* node) override { users.push_back(node); }
    void AddShell(int actor, float fPower) override { shells.emplace_back(actor, fPower); }
    INPCNodeS* GetNearPlayer(PlayerNodeS*, float d) override {
        nearAsked.push_back(d);
        return near;
    }
    std::vector<INPCNodeS*> GetNearPlayerByShotgun(PlayerNodeS*, INPCNodeS*, float) override { return splash; }
    void OnFinish(bool, bool) override {}
};

// A campaign enemy that records the damage it is dealt.
struct FakeNPC : eng::Component, INPCNodeS {
    struct Hit {
        float damage;
        float hitY;
        int nMaxRand;
    };
    std::vector<Hit> hits;
    bool ko = false;
    bool healthBar = false;
    eng::Vec3 GetPosition() const override { return transform().position(); }
    bool IsKO() const override { return ko; }
    std::string GetName() const override { return "zombie"; }
    // Leaves `ko` alone whatever the damage; a test that needs a knocked-out enemy sets it.
    void OnDamage(float fDamage, float fHitY, int nMaxRand) override { hits.push_back({fDamage, fHitY, nMaxRand}); }
    void OnHealthBar(bool enable) override { healthBar = enable; }
    float Dealt() const {
        float sum = 0;
        for (const Hit& h : hits) sum += h.damage;
        return sum;
    }
};

// A registry that knows network players by actor number.
struct FakePlayerManager : eng::Component, IPlayerManagerSoldier {
    std::map<int, eng::NetPlayer> players;
    // Keyed by id, so adding the same id again replaces the earlier node.
    std::map<int, PlayerNode*> added;
    PlayerNode* user = nullptr;
    std::vector<int> positionsAsked;
    void SetUserNode(PlayerNode* node, const eng::NetPlayer*) override { user = node; }
    PlayerNode* GetUserNode() const override { return user; }
    void AddPlayer(int id, PlayerNode* node) override { added[id] = node; }
    // The pointer leads into `players`; map entries do not move when others are added, so it holds
    // until that entry is erased.
    const eng::NetPlayer* GetPlayer(int id) const override {
        auto it = players.find(id);
        return it == players.end() ? nullptr : &it->second;
    }
    eng::Vec3 GetPositionByIndex(int index, bool) override {
        // Each index gets its own spot along x, index 2 giving (20, 0, 0), so a soldier's position
        // tells which index was used.
        positionsAsked.push_back(index);
        return eng::Vec3(10.0f * static_cast<float>(index), 0, 0);
    }
    PlayerNode* near = nullptr;
    bool sameTeam = false;
    std::vector<std::pair<int, float>> shells;
    PlayerNode* GetNearPlayer(PlayerNode*, float, bool) override { return near; }
    bool IsOurTeamComp(int, int) const override { return sameTeam; }
    void AddShell(int actor, float fPower) override { shells.emplace_back(actor, fPower); }
    void UpdatePlayerRank() override {}
};

// The campaign heads-up display as the soldier calls it.
struct FakeUXPlayerS : eng::Component, IUXPlayerS {
    std::vector<std::pair<bool, float>> sniper;
    std::vector<float> sniperTimes;
    int clears = 0;
    void Clear() override { ++clears; }
    void OnSniper(bool b, float t) override { sniper.emplace_back(b, t); }
    void OnSniperTime(float t) override { sniperTimes.push_back(t); }
};
