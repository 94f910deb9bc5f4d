#pragma once
// A yard with a ground, soldiers from the shipped templates and cover boxes
// built in code, for the cover, aim and shooting tests.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "engine/graph/Graph.h"
#include "engine/render/Camera.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/PlayerAgent.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierPlacement.h"
#include "game/weapons/GearCore.h"

class CombatTest : public SoldierTest {
protected:
    static constexpr float kDt = 0.02f;

    CombatTest() {
        eng::GameObject* ground = world.CreatePrimitive("Plane", "Ground");
        ground->transform().SetLocalScale(eng::Vec3(10, 1, 10));
    }

    // The campaign soldier at the origin facing +z, settled on the ground,
    // past the moment its (absent) display would be added.
    PlayerNodeS* Campaign() {
        eng::GameObject* marker = world.CreateObject("Marker");
        marker->SetTag("Player");
        marker->AddComponent<PlayerAgent>();
        const std::vector<PlayerNodeS*> placed = PlaceCampaignSoldiers(world);
        EXPECT_EQ(placed.size(), 1u);
        Step(20, kDt);
        return placed.empty() ? nullptr : placed.front();
    }

    // An online soldier at the origin facing +z. Without a room every copy is
    // a remote one; `local` makes it the device's local player for the test.
    PlayerNode* Online(bool local, eng::Vec3 at = eng::Vec3(0), float yaw = 0) {
        eng::GameObject* go = world.Instantiate("PlayerSoldier", at, eng::QuatFromEuler(eng::Vec3(0, yaw, 0)));
        auto* s = go ? go->GetComponent<PlayerNode>() : nullptr;
        EXPECT_TRUE(s);
        if (!s) return nullptr;
        Step(1, kDt);
        if (local) {
            s->m_bUser = true;
            s->EnableCamera(true);
            if (eng::Graph* look = s->FSM_Look.get()) look->SetEnabled(true);
        }
        return s;
    }

    // A box cover point standing on the ground, its -z face `front` m ahead
    // of the soldier's position along +z (and as far as `x` to the side).
    CoverNode* Cover(float front, CoverNode::COVERTYPE type, eng::Vec3 size = eng::Vec3(4, 1, 0.7f), float x = 0,
                     float base = 0) {
        eng::GameObject* go = world.CreatePrimitive("Cube", "Cover");
        go->transform().SetPosition(eng::Vec3(x, base + size.y * 0.5f, front + size.z * 0.5f));
        go->transform().SetLocalScale(size);
        auto* cover = go->AddComponent<CoverNode>();
        cover->m_CoverType = type;
        return cover;
    }

    // Frames until `done` (at most max); false when it never happened.
    template <class F>
    bool StepUntil(F done, int max = 300) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            Step(1, kDt);
        }
        return done();
    }

    static float Yaw(const SoldierCore& s) { return s.transform().eulerAngles().y; }
    static std::string MoveState(const SoldierCore& s) {
        return s.FSM_Move ? s.FSM_Move->activeStateName() : std::string();
    }
};
