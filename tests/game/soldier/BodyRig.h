#pragma once
// A ground, soldiers from the shipped templates and recording fakes of the
// match state, the player registry, the level and the displays, for the
// tests of damage, death, locomotion, water and the intro.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/effects/ILevelManager.h"
#include "game/soldier/IGameStateSoldier.h"
#include "game/soldier/IUXNPCStatus.h"
#include "game/soldier/IUXPlayer.h"
#include "game/soldier/PlayerAgent.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierPlacement.h"

#include <map>
#include <vector>

// The match state: kill-feed lines, countdowns and results.
struct KillFeed : eng::Component, IGameStateSoldier {
    struct Line {
        PlayerNode* actor;
        PlayerNode* target;
        int type;
        int index;
    };
    std::vector<Line> lines;
    int failed = 0;
    int results = 0;
    void AddKilledText(PlayerNode* a, PlayerNode* t, int type, int index) override { lines.push_back({a, t, type, index}); }
    void OnGameFailed() override { ++failed; }
    void OnGameResult(bool) override { ++results; }
};

// The player registry: network players of the world's room (or set by hand),
// teams by actor number, rank re-sorts counted.
struct TeamRegistry : eng::Component, IPlayerManagerSoldier {
    std::map<int, eng::NetPlayer> players;  // used when the world has no room
    std::map<int, int> teams;               // actor number -> team
    int ranks = 0;
    const eng::NetPlayer* GetPlayer(int id) const override {
        if (const eng::NetPlayer* p = world().Service<eng::Network>().FindPlayer(id)) return p;
        auto it = players.find(id);
        return it == players.end() ? nullptr : &it->second;
    }
    bool IsOurTeamComp(int a, int b) const override {
        auto ia = teams.find(a), ib = teams.find(b);
        return ia != teams.end() && ib != teams.end() && ia->second == ib->second;
    }
    void UpdatePlayerRank() override { ++ranks; }
};

// The level set-up with the level type of the map.
struct FakeLevel : eng::Component, ILevelManager {
    int type = -1;
    int GetLevelType() const override { return type; }
};

// The local player's display: hit directions.
struct HitDisplay : eng::Component, IUXPlayer {
    std::vector<float> damage;
    void Clear() override {}
    void SetDamage(float fAngle) override { damage.push_back(fAngle); }
    void OnSniper(bool) override {}
    void OnSniperTime(float) override {}
    void SetButtonType(int) override {}
    int GetButtonType() const override { return MAX; }
    void OnVibration(float) override {}
};

// A remote copy's overhead status: health and down flags shown.
struct StatusRecord : eng::Component, IUXNPCStatus {
    std::vector<float> hp;
    std::vector<bool> down;
    void SetName(std::string) override {}
    void SetCountry(int) override {}
    void SetOurTeam(bool) override {}
    void SetHP(float f) override { hp.push_back(f); }
    void SetNPCDown(bool b) override { down.push_back(b); }
};

class BodyTest : public SoldierTest {
protected:
    static constexpr float kDt = 0.02f;

    explicit BodyTest(bool ground = true) {
        if (ground) world.CreatePrimitive("Plane", "Ground")->transform().SetLocalScale(eng::Vec3(10, 1, 10));
    }

    // An online soldier from its template. Without a room every copy is a
    // remote one; `local` makes it the device's local player: its body free
    // to move, its camera and look on, a recording display, no status.
    PlayerNode* Online(bool local, eng::Vec3 at = eng::Vec3(0)) {
        eng::GameObject* go = world.Instantiate("PlayerSoldier", at, eng::Quat(1, 0, 0, 0));
        auto* s = go ? go->GetComponent<PlayerNode>() : nullptr;
        EXPECT_TRUE(s);
        if (!s) return nullptr;
        Step(1, kDt);
        if (local) {
            s->StopAllSequences();  // the copy's killer-camera preparation
            s->m_bUser = true;
            s->GetComponent<eng::Rigidbody>()->SetConstraints(eng::kFreezeRotation);
            s->EnableCamera(true);
            s->m_pUX_Status = nullptr;
            s->m_pUXPlayer = go->AddComponent<HitDisplay>();
        } else {
            s->m_pUX_Status = go->AddComponent<StatusRecord>();
        }
        return s;
    }
    static HitDisplay* Display(PlayerNode* s) { return s->GetComponent<HitDisplay>(); }
    static StatusRecord* Status(PlayerNode* s) { return s->GetComponent<StatusRecord>(); }

    // The campaign soldier placed at a marker at the origin facing +z.
    PlayerNodeS* Campaign(int intro = -1, float introTime = 0) {
        eng::GameObject* marker = world.CreateObject("Marker");
        marker->SetTag("Player");
        auto* agent = marker->AddComponent<PlayerAgent>();
        agent->m_bIntro = intro >= 0;
        agent->m_idxIntro = intro;
        agent->m_fIntroTime = introTime;
        const std::vector<PlayerNodeS*> placed = PlaceCampaignSoldiers(world);
        EXPECT_EQ(placed.size(), 1u);
        return placed.empty() ? nullptr : placed.front();
    }

    KillFeed* Feed() { return world.CreateObject("GameState")->AddComponent<KillFeed>(); }
    TeamRegistry* Registry() { return world.CreateObject("Scripts")->AddComponent<TeamRegistry>(); }

    static int Motion(const SoldierCore& s) { return s.m_Animator->GetCurrentAnimatorStateInfo(0).fullPathHash; }
    static eng::CapsuleCollider* Capsule(const SoldierCore& s) { return s.GetComponent<eng::CapsuleCollider>(); }

    // Frames until `done` (at most max); the frames taken, or -1.
    template <class F>
    int StepUntil(F done, int max = 500) {
        for (int i = 0; i <= max; ++i) {
            if (done()) return i;
            Step(1, kDt);
        }
        return -1;
    }
};
