// The campaign motion step (speed and capsule height per motion), the online
// pacing, the weapon pose and the shot effects of each weapon kind.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/core/Math.h"
#include "engine/audio/AudioSource.h"
#include "engine/graph/Graph.h"
#include "engine/physics/Collider.h"
#include "game/core/GameModeS.h"
#include "game/core/UserDataS.h"
#include "game/effects/FXManager.h"
#include "game/effects/SoundLogic.h"
#include "game/soldier/EntityNode.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierMotionTables.h"
#include "game/weapons/BulletNode.h"
#include "game/weapons/GearManager.h"
#include "game/weapons/GearManagerS.h"

#include <set>

namespace {

// Puts campaign soldiers with a chosen weapon on a floor and counts what a shot leaves in the
// world. Objects pile up during a test, so the helpers return totals and the tests compare the
// difference before and after a shot.
class MotionStepTest : public SoldierTest {
protected:
    // The floor keeps stepped soldiers from falling, which would replace the motion state a test
    // has set.
    MotionStepTest() { world.CreatePrimitive("Plane", "Ground")->transform().SetLocalScale(eng::Vec3(5, 1, 5)); }
    // A campaign soldier carrying one weapon id.
    PlayerNodeS* Campaign(int weapon) {
        // The profile is one shared object that outlives a call, so character 0 is added only if
        // it is not there yet. Both item slots get the same weapon, so it does not matter which
        // one is in hand, and they are filled before the soldier is created and initialized.
        UserDataS& profile = UserDataS::inst();
        if (!profile.GetCharByIndex(0)) profile.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
        profile.GetItemSlotByIndex(0, 0)->index = weapon;
        profile.GetItemSlotByIndex(0, 1)->index = weapon;
        eng::GameObject* root = world.Instantiate("Models/Player/PlayerSoldier05", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        // The soldier component is not on the prefab's root but on the player object that the
        // root's EntityNode hands out.
        auto* s = root->GetComponent<EntityNode>()->GetPlayer()->GetComponent<PlayerNodeS>();
        s->Initialize();
        Step();
        return s;
    }
    int Count(const std::string& name) {
        int n = 0;
        // The comparison adds 1 for each object whose name matches exactly.
        world.ForEachObject([&](eng::GameObject& go) { n += go.name() == name; }, true);
        return n;
    }
    std::vector<BulletNode*> Tracers() { return world.FindObjectsOfType<BulletNode>(); }
};

// SetMotion applies speed and capsule height when the state changes and leaves both alone when the
// same state is given again.
TEST_F(MotionStepTest, CampaignMotionSetsSpeedAndCapsuleHeightOncePerState) {
    PlayerNodeS* s = Campaign(0);
    struct Case { int motion; float speed; float height; };
    const Case cases[] = {
        {PlayerNodeS::Slide, 1.5f, 0.7f},
        {PlayerNodeS::CoverLo_Idle2CoverR, 2.2f, 0.9f},
        {PlayerNodeS::CoverLo_WalkL, 2.0f, 0.9f},
        {PlayerNodeS::CoverLo_AimU2CoverL, 1.5f, 0.9f},
        {PlayerNodeS::CoverLo_AimU, 2.0f, 1.8f},
        {PlayerNodeS::CoverLo_CoverR2Idle_Right, 1.0f, 1.8f},   // not one of the low-cover rows
        {PlayerNodeS::CoverHi_CoverR, 1.0f, 1.8f},
        {PlayerNodeS::Rifle_RunFwdLoop, 1.0f, 1.8f},
    };
    for (const Case& c : cases) {
        s->SetMotion(c.motion);
        EXPECT_FLOAT_EQ(s->m_Animator->speed(), c.speed) << c.motion;
        EXPECT_FLOAT_EQ(s->m_CapsuleCollider->height(), c.height) << c.motion;
        // The centre at half the height keeps the capsule's bottom at the soldier's origin: 0.9
        // high means a centre at 0.45.
        EXPECT_FLOAT_EQ(s->m_CapsuleCollider->center().y, c.height / 2) << c.motion;
        EXPECT_EQ(s->m_idxMotion, c.motion);
    }
    // The same state again changes nothing.
    s->m_Animator->SetSpeed(3);
    // The row for this motion would set 1, so the 3 written above survives only if the repeated
    // state is ignored.
    s->SetMotion(PlayerNodeS::Rifle_RunFwdLoop);
    EXPECT_EQ(s->m_Animator->speed(), 3.0f);
    // The physics step follows the animator's base-layer state.
    s->m_Animator->Play("Slide", 0, 0);
    // Nobody calls SetMotion here: the step itself reads the animator's state and passes it on, so
    // a motion set by hand can be replaced by the next step.
    Step();
    EXPECT_EQ(s->m_idxMotion, PlayerNodeS::Slide);
    EXPECT_FLOAT_EQ(s->m_CapsuleCollider->height(), 0.7f);
}

TEST_F(MotionStepTest, OnlinePacingBySetUserMotion) {
    PlayerNode* s = world.Instantiate("PlayerSoldier", eng::Vec3(0), eng::Quat(1, 0, 0, 0))->GetComponent<PlayerNode>();
    Step();
    struct Case { int motion; bool gear; float before; float speed; };
    // Rows that expect 1 start from 3, otherwise a reset to normal speed could not be told from
    // doing nothing.
    const Case cases[] = {
        {PlayerNode::CoverHi_CoverL2Idle, false, 1, 2.5f},
        {PlayerNode::CoverLo_AimU, false, 1, 2.0f},
        {PlayerNode::Monster_Down_Idle, false, 1, 2.0f},
        {PlayerNode::Slide, false, 1, 1.5f},
        {PlayerNode::Climb2m, false, 1, 1.2f},
        {PlayerNode::Rolling, false, 1, 0.9f},
        {PlayerNode::Rifle_Idle, true, 3, 1.0f},
        {PlayerNode::Fall, false, 3, 1.0f},
        {PlayerNode::Water_Idle, true, 3, 3.0f},   // a weapon switch keeps its speed
    };
    for (const Case& c : cases) {
        // Cleared so that each row is a change of state, whatever the row before left behind.
        s->m_idxMotion = 0;
        // The gear flag alone does not keep the speed: with it set, Rifle_Idle still goes from 3
        // back to 1, while Water_Idle stays at 3.
        s->m_bGear = c.gear;
        s->m_Animator->SetSpeed(c.before);
        s->SetUserMotion(c.motion);
        EXPECT_FLOAT_EQ(s->m_Animator->speed(), c.speed) << c.motion;
        EXPECT_EQ(s->m_idxMotion, c.motion);
    }
}

TEST_F(MotionStepTest, WeaponPoseFollowsTheMinigunAndTheMeleeDraw) {
    PlayerNodeS* rifle = Campaign(0);
    EXPECT_EQ(rifle->m_Animator->GetFloat("WeaponNumber"), 0.0f);
    std::set<int> poses;
    // The draw is random. If both poses are equally likely, the chance that 40 draws miss one of
    // them is about 2 in a million million.
    for (int i = 0; i < 40; ++i) {
        rifle->RandWeaponMotion();
        poses.insert(rifle->m_idxMelee);
        EXPECT_EQ(rifle->m_Animator->GetFloat("WeaponNumber"), static_cast<float>(rifle->m_idxMelee));
    }
    EXPECT_EQ(poses, (std::set<int>{0, 1}));
    PlayerNodeS* minigun = Campaign(18);
    EXPECT_EQ(minigun->m_Animator->GetFloat("WeaponNumber"), 2.0f);
    // 7 is a value no draw gives, so it shows that the minigun skips the draw and keeps its fixed
    // pose, 2.
    minigun->m_idxMelee = 7;
    minigun->RandWeaponMotion();
    EXPECT_EQ(minigun->m_idxMelee, 7);
    EXPECT_EQ(minigun->m_Animator->GetFloat("WeaponNumber"), 2.0f);
}

// Fires one shot per weapon kind and checks everything it adds: flash, shell, impact, tracers and
// sound. Flash and shell come with each row; the rest depends on weapon, aim and motion.
TEST_F(MotionStepTest, ShotEffectsByWeaponKind) {
    world.Service<eng::Audio>();
    world.CreateObject("FX")->AddComponent<FXManager>();
    auto* bank = world.CreateObject("Sound")->AddComponent<SoundLogic>();
    Step();
    struct Case {
        const char* what;
        int weapon;
        bool aim;
        int motion;
        float distance;
        int tracers;
        float speed;    // of each tracer
        int impacts;
        int sound;      // bank entry, -1 none
    };
    // While aiming, the sniper rifle loses its tracer but keeps impact and sound. A melee strike
    // silences the rifle but not its other effects.
    const Case cases[] = {
        {"rifle", 6, false, 0, 20, 1, 7, 0, 1},
        {"submachine gun", 7, false, 0, 20, 1, 7, 0, 24},
        {"minigun takes the rifle branch", 18, false, 0, 20, 1, 7, 0, 24},
        {"sniper rifle", 16, false, 0, 20, 1, 10, 1, 12},
        {"sniper rifle while aiming", 16, true, 0, 20, 0, 0, 1, 12},
        {"shotgun", 12, false, 0, 20, 3, 70.0f / 8, 0, 13},
        {"rifle during a melee strike", 0, false, PlayerNodeS::Rifle_Melee_Hard, 20, 1, 7, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerNodeS* s = Campaign(c.weapon);
        s->m_bAim = c.aim;
        s->m_idxMotion = c.motion;
        eng::Transform* gun = s->gunPivot();
        // The shot starts 0.1 above the gun pivot along the pivot's own up axis, so the target is
        // laid out from that point and not from the pivot.
        const eng::Vec3 origin = gun->position() + 0.1f * gun->up();
        const eng::Vec3 target = origin + eng::Normalized(gun->forward()) * c.distance;
        // The shot takes its target from the aim graph, so this has to be set before the call.
        s->FSM_Aim->SetVector("HitPoint", target);
        // Voices already playing are counted per bank entry, with 0 for an entry that has no
        // source, because sounds of earlier rows may still be there.
        std::vector<std::size_t> voices(30);
        for (int e = 0; e < 30; ++e) voices[e] = bank->Source(e) ? bank->Source(e)->voices().size() : 0;
        const int muzzles = Count("FX_Muzzle_01"), shells = Count("FX_Capsulas"), impacts = Count("FX_BImpact_01");
        const std::size_t tracersBefore = Tracers().size();

        s->SetEffectByMotion(s, false);

        EXPECT_EQ(Count("FX_Muzzle_01"), muzzles + 1);
        EXPECT_EQ(Count("FX_Capsulas"), shells + 1);
        EXPECT_EQ(Count("FX_BImpact_01"), impacts + c.impacts);
        const std::vector<BulletNode*> tracers = Tracers();
        // This must stop the test on a mismatch, since the loop below reads the new tracers by
        // index. The loop also relies on the search listing new tracers after the old ones.
        ASSERT_EQ(tracers.size(), tracersBefore + c.tracers);
        for (std::size_t i = tracersBefore; i < tracers.size(); ++i) {
            EXPECT_NEAR(tracers[i]->m_fSpeed, c.speed, c.weapon == 12 ? 0.05f : 1e-3f);   // shotgun: 70 / its reach
            const float reach = eng::Distance(tracers[i]->m_vStartPosition, tracers[i]->m_vTargetPosition);
            // Shotgun tracers stop 8 m out (their offsets are 0.3 m); the others reach the target
            // within the rifle's spread of 2 % of the distance.
            if (c.weapon == 12) EXPECT_NEAR(reach, 8, 0.45f);
            else EXPECT_NEAR(reach, c.distance, 0.03f * c.distance);
        }
        // Each entry is compared, so a sound played from the wrong one fails too. A row with -1
        // matches no entry and expects no new voice at all.
        for (int e = 0; e < 30; ++e) {
            const std::size_t now = bank->Source(e) ? bank->Source(e)->voices().size() : 0;
            EXPECT_EQ(now, voices[e] + (e == c.sound ? 1 : 0)) << "bank entry " << e;
        }
        // The whole prefab goes, from the root down; destroying just the player object would leave
        // its other parts to the next row.
        world.DestroyNow(&s->transform().root()->gameObject());
        Step();
    }
}

TEST_F(MotionStepTest, ASoldierWithoutCarriedWeaponsShowsOnlyFlashAndShell) {
    world.CreateObject("FX")->AddComponent<FXManager>();
    PlayerNode* s = world.Instantiate("PlayerSoldier", eng::Vec3(0), eng::Quat(1, 0, 0, 0))->GetComponent<PlayerNode>();
    // Taken away before the first frame, so the soldier is never stepped with carried weapons.
    world.DestroyNow(s->GetComponent<GearManager>());
    Step();
    ASSERT_EQ(s->GetGearType(), 4);   // MAX: no carried-weapons component
    s->SetEffectByMotion(s, true);
    EXPECT_EQ(Count("FX_Muzzle_01"), 1);
    EXPECT_EQ(Count("FX_Capsulas"), 1);
    // Without a weapon kind no branch adds a tracer, while flash and shell do not depend on it.
    EXPECT_TRUE(Tracers().empty());
    EXPECT_TRUE(Logged("SetEffectByMotion = soldier_1"));
}

}  // namespace
