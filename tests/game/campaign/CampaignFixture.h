#pragma once
// A fresh headless world on the project's data with memory preferences, the
// log captured and a fixed frame time; helpers that build a battle director,
// a bare campaign soldier, markers and enemies from the shipped templates.
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/prefs/Prefs.h"
#include "game/campaign/NPCAgent.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/campaign/PointAgent.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/soldier/PlayerNodeS.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

class CampaignTest : public ::testing::Test {
protected:
    static eng::WorldOptions Options() {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        eng::WorldOptions o;
        o.dataDir = MURK_DATA_DIR;
        return o;
    }
    CampaignTest() : world(Options()) {
        world.MakeCurrent();
        world.log().SetCapture(true);
        mem = &eng::UseMemoryPrefs(world);
        UserSaveDataS::inst();  // reads the default profile
        GameModeS::inst().SetGameMode(GameModeS::STAGE);
    }
    void Step(int frames = 1, float dt = 0.02f) {
        for (int i = 0; i < frames; ++i) world.Step(dt);
    }
    void StepSeconds(float seconds, float dt = 0.02f) { Step(static_cast<int>(seconds / dt + 0.5f), dt); }
    bool Logged(const std::string& fragment) { return world.log().Contains(fragment); }
    int CountLogged(const std::string& fragment) {
        int n = 0;
        for (const auto& l : world.log().Captured()) n += l.message.find(fragment) != std::string::npos;
        return n;
    }
    // Warnings and errors (bad data shows up there).
    std::vector<std::string> Problems() {
        std::vector<std::string> out;
        for (const auto& l : world.log().Captured())
            if (l.level != eng::LogLevel::Info) out.push_back(l.message);
        return out;
    }

    // A ground box with its top at y = 0 (enemies' ground rays hit it).
    eng::GameObject* Ground(float size = 60) {
        eng::GameObject* g = world.CreatePrimitive("Cube", "Ground");
        g->transform().SetPosition({0, -0.5f, 0});
        g->transform().SetLocalScale({size, 1, size});
        return g;
    }
    // A campaign soldier without its template: position, capsule and the
    // soldier component, enough for the director and the enemies.
    PlayerNodeS* Soldier(eng::Vec3 at = {0, 0, 0}) {
        eng::GameObject* go = world.CreateObject("soldier_1");
        go->transform().SetPosition(at);
        auto* cc = go->AddComponent<eng::CapsuleCollider>();
        cc->SetHeight(1.7f);
        cc->SetRadius(0.3f);
        cc->SetCenter({0, 0.85f, 0});
        return go->AddComponent<PlayerNodeS>();
    }
    NPCManager* Director() { return world.CreateObject("Director")->AddComponent<NPCManager>(); }
    NPCAgent* Marker(int wave, NPCManager::NPCTYPE type = NPCManager::ZOMBIE_01, eng::Vec3 at = {0, 0, 10},
                     float start = 0, NPCNodeS::NPCSTATE state = NPCNodeS::WALK, int walk = 0) {
        eng::GameObject* go = world.CreateObject("Respawn");
        go->SetTag("Respawn");
        go->transform().SetPosition(at);
        auto* m = go->AddComponent<NPCAgent>();
        m->m_idxWave = wave;
        m->m_NPCType = type;
        m->m_fStartTime = start;
        m->m_NPCState = state;
        m->m_idxWalk = walk;
        return m;
    }
    PointAgent* Point(int wave, eng::Vec3 at, float zoom = 0.7f) {
        eng::GameObject* go = world.CreateObject("Point");
        go->SetTag("MissionPoint");
        go->transform().SetPosition(at);
        auto* p = go->AddComponent<PointAgent>();
        p->m_idxWave = wave;
        p->m_fMaxZoom = zoom;
        return p;
    }
    // The living enemies the director spawned, in spawn order.
    std::vector<NPCNodeS*> Enemies(const NPCManager& d) const {
        std::vector<NPCNodeS*> out;
        for (const auto& [k, rec] : d.mListNPC)
            if (NPCNodeS* n = rec.node.get()) out.push_back(n);
        return out;
    }
    // An enemy from its template, with a soldier to chase.
    NPCNodeS* Enemy(NPCManager::NPCTYPE type, eng::Vec3 at, PlayerNodeS* soldier) {
        eng::GameObject* go = world.Instantiate(NPCManager::TemplatePath(type), at, eng::Quat(1, 0, 0, 0));
        auto* npc = go ? go->GetComponent<NPCNodeS>() : nullptr;
        if (npc) {
            npc->SetUserPlayer(soldier);
            npc->SetType(type);
        }
        return npc;
    }
    // Kills an enemy as a body shot would.
    static void Kill(NPCNodeS* n, bool head = false) {
        n->OnDamage(1e6f, n->GetPosition().y + (head ? 1.8f : 1.0f), 9);
    }

    eng::World world;
    eng::MemoryPrefsBackend* mem = nullptr;
};
