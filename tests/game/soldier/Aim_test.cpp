// Aiming and view: the aim kind each cover situation gives in both twins,
// the blends of the camera and the field of view, and the target under the
// aim.
#include "CombatRig.h"

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "game/soldier/SoldierPolicy.h"
#include "game/weapons/GearManager.h"

#include <cmath>

namespace {

using AIMTYPE = SoldierCore::AIMTYPE;
using ANISTATE = SoldierCore::ANISTATE;

// Replaces the carried weapons (slot values are weapon id + 1).
void Arm(SoldierCore& s, int slot1, int slot2 = 0) {
    // A failed assertion in this helper returns from the helper only, and the calling test carries
    // on with the old weapons.
    GearCore* g = s.gear();
    ASSERT_TRUE(g);
    g->mListGear.clear();
    g->SetType(0, slot1, slot2);
    g->SetGearByIndex(0);
}
// These are slot values, one above the weapon ids: 1 is id 0, 12 is id 11 and 16 is id 15.
constexpr int kRifle = 1, kShotgun = 12, kSniper = 16;

class AimTest : public CombatTest {
protected:
    // Back to not aiming, the camera graph in its normal state.
    static void Reset(SoldierCore& s) {
        // The fields are written directly instead of calling OnAim(false), so no leaving blend
        // starts and no refusal rule can keep the old aim alive between table rows.
        s.m_bAim = s.m_bAimMove = false;
        s.m_AimType = AIMTYPE::NONE;
        s.m_fAimTime = 0;
        s.animator()->SetBool("IsAim", false);
        s.animator()->SetBool("IsAimTop", false);
        s.FSM_Camera->SetFloat("AimAxis", 0);
        s.FSM_Camera->GoTo("Normal");
    }
    static float Fov(const SoldierCore& s) { return s.mainCamera()->fieldOfView; }
    // Frames of the blend until it stands still.
    int BlendFrames(SoldierCore& s) {
        // m_bAimMove is set while a blend runs, so this belongs right after OnAim and gives 0 when
        // nothing is blending. The cap of 200 turns a blend that never ends into a wrong count
        // instead of a hang.
        int frames = 0;
        while (s.m_bAimMove && frames < 200) {
            Step(1, kDt);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AimTest, TheCoverSituationDecidesTheAimKindInBothTwins) {
    // The five flags after the name set up the situation. The rest is expected: whether aim
    // starts, its kind, the two animator flags, the AimAxis value right after the call, and the
    // camera state one frame later.
    struct Case {
        const char* what;
        bool cover, node, high, limit, aimBeyond;
        bool aims;
        AIMTYPE type;
        bool isAim, isAimTop;
        float axis;
        const char* camera;
    };
    const Case cases[] = {
        {"open", false, false, false, false, false, true, AIMTYPE::NONE, true, false, 1, "Aim"},
        {"low cover", true, true, false, false, false, true, AIMTYPE::TOP, false, true, 1, "Normal"},
        {"high cover away from the ends", true, true, true, false, false, false, AIMTYPE::NONE, false, false, 0, "Normal"},
        {"high cover at an end", true, true, true, true, false, true, AIMTYPE::SIDE, true, false, 1, "Normal"},
        {"high cover at an end with an aim side beyond", true, true, true, true, true, false, AIMTYPE::NONE, false, false,
         0, "Normal"},
        {"low cover at an end", true, true, false, true, false, true, AIMTYPE::SIDE, true, false, 1, "Normal"},
        {"low cover at an end with an aim side beyond", true, true, false, true, true, true, AIMTYPE::TOP, false, true, 1,
         "Normal"},
        {"in cover without a cover point", true, false, false, false, false, true, AIMTYPE::SIDE, true, false, 0,
         "Normal"},
    };
    PlayerNodeS* campaign = Campaign();
    PlayerNode* online = Online(true, eng::Vec3(6, 0, 0));
    ASSERT_TRUE(campaign && online);
    // This one LOW cover also serves the rows for high cover. Those rows differ only in the
    // soldier's m_bHighCover, so the aim kind has to follow from that flag and not from the
    // cover's type.
    CoverNode* cover = Cover(20, CoverNode::COVERTYPE::LOW);
    cover->m_idxPlane = 2;
    for (SoldierCore* s : {static_cast<SoldierCore*>(campaign), static_cast<SoldierCore*>(online)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(s->IsOnline() ? "online: " : "campaign: ") + c.what);
            Reset(*s);
            s->m_bCover = c.cover;
            s->m_pCoverNode = c.node ? cover : nullptr;
            s->m_bHighCover = c.high;
            // The soldier faces right along the cover, which matches m_bRight and the second
            // argument of SetLimit below. The left-facing test further down passes false there.
            s->m_AniState = c.cover ? ANISTATE::COVER_R : ANISTATE::NONE;
            s->m_ColNormal = eng::Vec3(0, 0, -1);
            cover->SetLimit(c.limit, true);
            cover->m_bRight = true;
            // Only the last entry varies. With m_idxPlane at 2 and the soldier facing right, it is
            // the side that the rows call beyond, and setting it rules out leaning out: low cover
            // falls back to TOP, high cover gives no aim.
            cover->m_listAim = {false, false, false, c.aimBeyond};
            s->OnAim(true, false);
            EXPECT_EQ(s->IsAim(), c.aims);
            EXPECT_EQ(s->m_AimType, c.type);
            EXPECT_EQ(s->animator()->GetBool("IsAim"), c.isAim);
            EXPECT_EQ(s->animator()->GetBool("IsAimTop"), c.isAimTop);
            EXPECT_FLOAT_EQ(s->FSM_Camera->GetFloat("AimAxis"), c.axis);
            // Cover is dropped so that the frame runs with the soldier in the open. The frame
            // itself is needed because the camera graph changes state when stepped, not inside
            // OnAim.
            s->m_bCover = false;
            s->m_pCoverNode = nullptr;
            Step(1, kDt);
            EXPECT_EQ(s->FSM_Camera->activeStateName(), c.camera) << "only free aim sends \"toAim\"";
        }
    }
}

TEST_F(AimTest, RefusalsOfEachTwin) {
    PlayerNodeS* campaign = Campaign();
    PlayerNode* copy = Online(false, eng::Vec3(6, 0, 0));
    PlayerNode* local = Online(true, eng::Vec3(-6, 0, 0));
    ASSERT_TRUE(campaign && copy && local);
    // Force is on here and in the water call below, so neither refusal can be overridden by it.
    copy->OnAim(true, true);
    EXPECT_FALSE(copy->IsAim()) << "a remote copy does not aim";
    local->m_WaterState = PlayerNode::WATERSTATE::WATER;
    local->OnAim(true, true);
    EXPECT_FALSE(local->IsAim()) << "in the water";
    local->m_WaterState = PlayerNode::WATERSTATE::NONE;

    struct Case { const char* what; void (*set)(SoldierCore&); bool force; bool aims; };
    // Force overrides a weapon switch but not death or a slide. Sprinting and being knocked down
    // are tried without force only.
    const Case cases[] = {
        {"dead, even forced", [](SoldierCore& s) { s.m_bDeath = true; }, true, false},
        {"sliding, even forced", [](SoldierCore& s) { s.m_idxMotion = SoldierMotion::Slide; }, true, false},
        {"switching weapons", [](SoldierCore& s) { s.m_bGear = true; }, false, false},
        {"switching weapons, forced", [](SoldierCore& s) { s.m_bGear = true; }, true, true},
        {"sprinting", [](SoldierCore& s) { s.m_idxMotion = SoldierMotion::Rifle_SprintLoop; }, false, false},
        {"knocked down", [](SoldierCore& s) { s.m_bDown = true; }, false, false},
    };
    for (SoldierCore* s : {static_cast<SoldierCore*>(campaign), static_cast<SoldierCore*>(local)}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            Reset(*s);
            // Reset covers the aim state alone. Without these lines the dead soldier of the first
            // row would refuse every later row as well.
            s->m_bDeath = s->m_bGear = s->m_bDown = false;
            s->m_idxMotion = 0;
            c.set(*s);
            s->OnAim(true, c.force);
            EXPECT_EQ(s->IsAim(), c.aims);
        }
        s->m_bDeath = s->m_bGear = s->m_bDown = false;
        // Leaving during a slide is allowed.
        Reset(*s);
        s->OnAim(true, false);
        // The slide starts only after aim has begun, because entering aim during a slide is
        // refused. Just the leaving call runs under it.
        s->m_idxMotion = SoldierMotion::Slide;
        s->OnAim(false, false);
        EXPECT_FALSE(s->IsAim());
        s->m_idxMotion = 0;
    }
}

TEST_F(AimTest, FreeAimBlendsCameraAndFieldOfViewInAFifthOfASecond) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    struct Case { int slot; float fov; };
    for (const Case& c : {Case{kRifle, 45}, Case{kSniper, 10}}) {
        SCOPED_TRACE(c.slot);
        Arm(*s, c.slot);
        // A new HUD for each weapon starts with empty records, so the sniper checks count calls
        // from this blend alone.
        FakeUXPlayerS* hud = s->gameObject().AddComponent<FakeUXPlayerS>();
        s->m_pUXPlayer = hud;
        const bool sniper = c.slot == kSniper;
        s->OnAim(true, false);
        EXPECT_EQ(s->FSM_Camera->enabled(), !sniper) << "a sniper rifle switches the camera graph off";
        // Read after OnAim, which stores the blend's end points. The camera travels from here to a
        // point 0.3 further along x.
        const eng::Vec3 start = s->m_CamStart;
        EXPECT_EQ(s->m_CamPoint, start + eng::Vec3(0.3f, 0, 0));
        const int in = BlendFrames(*s);
        EXPECT_NEAR(in, 10, 1);
        EXPECT_FLOAT_EQ(s->GetAimTime(), 1);
        EXPECT_FLOAT_EQ(Fov(*s), c.fov);
        EXPECT_NEAR(glm::length(s->m_VRCamera->localPosition() - s->m_CamPoint), 0, 1e-5f);
        if (sniper) {
            ASSERT_FALSE(hud->sniper.empty());
            EXPECT_EQ(hud->sniper.front(), std::make_pair(true, 0.0f));
            ASSERT_EQ(hud->sniperTimes.size(), static_cast<std::size_t>(in)) << "the blend, each frame";
            // Index 4 is the fifth frame of about ten: 5 x 0.02 s out of 0.2 s is 0.5.
            EXPECT_NEAR(hud->sniperTimes[4], 0.5f, 1e-4f);
        }
        s->OnAim(false, false);
        EXPECT_NEAR(BlendFrames(*s), 10, 1);
        EXPECT_FLOAT_EQ(Fov(*s), 60);
        EXPECT_TRUE(s->FSM_Camera->enabled()) << "back once a free aim has ended";
        // The soldier's pointer is cleared before the HUD is destroyed, so the frame that follows
        // cannot use a HUD that is going away.
        s->m_pUXPlayer = nullptr;
        world.Destroy(hud);
        Step(1, kDt);
    }
}

TEST_F(AimTest, PopUpAimOverLowCoverAndLeanOutAtItsEnd) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    // Low cover, the probe at 40 % of the side: facing left.
    CoverNode* cover = Cover(2, CoverNode::COVERTYPE::LOW, eng::Vec3(4, 1, 0.7f), 0.4f);
    Step(1, kDt);
    s->OnCover(true, false);
    ASSERT_TRUE(s->m_bCover);
    // Moving into cover takes a number of frames. Waiting for it to end gives settled values for
    // the yaw and camera position that the later checks use as their base.
    ASSERT_TRUE(StepUntil([&] { return !s->m_bCovering; }));
    ASSERT_EQ(s->m_AniState, ANISTATE::COVER_L);
    const float coverYaw = s->m_ColRotation.y;

    // Over the cover: a third of a second, the body turned, layers crossing.
    const eng::Vec3 cam = s->m_VRCamera->localPosition();
    s->OnAim(true, false);
    ASSERT_EQ(s->m_AimType, AIMTYPE::TOP);
    EXPECT_NEAR(Yaw(*s), coverYaw + 120, 1e-3f);
    EXPECT_EQ(s->m_CamStart, cam);
    EXPECT_EQ(s->m_CamPoint, cam + eng::Vec3(0.6f, 0, 0));
    // A third of a second at 0.02 s a frame is 16.7 frames, so the blend ends on the 17th.
    EXPECT_EQ(BlendFrames(*s), 17);
    EXPECT_FLOAT_EQ(s->animator()->GetLayerWeight(SoldierCore::kMoveLayer), 1);
    EXPECT_FLOAT_EQ(s->animator()->GetLayerWeight(SoldierCore::kCoverLayer), 0);
    EXPECT_FLOAT_EQ(Fov(*s), 45);
    // Pop-up aim uses "IsAimTop" and does not set "IsAim" itself. It is raised by hand here so
    // that a leave which cleared it would be noticed, and lowered again before the lean-out part.
    s->animator()->SetBool("IsAim", true);
    s->OnAim(false, false);
    EXPECT_NEAR(Yaw(*s), coverYaw, 1e-3f);
    EXPECT_TRUE(Logged("OnAim = "));
    EXPECT_TRUE(s->animator()->GetBool("IsAim")) << "leaving pop-up aim leaves \"IsAim\" as it was";
    EXPECT_FALSE(s->animator()->GetBool("IsAimTop"));
    EXPECT_EQ(BlendFrames(*s), 17);
    EXPECT_FLOAT_EQ(s->animator()->GetLayerWeight(SoldierCore::kCoverLayer), 1);
    s->animator()->SetBool("IsAim", false);

    // At the end of the side: leaning out sideways after 0.2 s.
    cover->SetLimit(true, false);
    // Leaning out moves the body itself and not just the camera, so the starting place is kept to
    // check both the metre outward and the return.
    const eng::Vec3 at = s->GetPosition();
    s->OnAim(true, false);
    ASSERT_EQ(s->m_AimType, AIMTYPE::SIDE);
    EXPECT_EQ(s->m_CamStart, eng::Vec3(-1.5f, 0, 0.2f));
    EXPECT_EQ(s->m_CamPoint, eng::Vec3(-1.0f, -0.5f, 0.2f));
    EXPECT_NEAR(eng::Distance(s->m_AimPoint, at + eng::Vec3(-1, 0, 0)), 0, 1e-4f) << "a metre out to the left";
    // Nine frames are 0.18 s, just inside the delay. One more frame finishes it and ten carry the
    // blend, which gives the 11 expected below.
    Step(9, kDt);
    EXPECT_FLOAT_EQ(s->GetAimTime(), 0) << "nothing moves for 0.2 s";
    EXPECT_NEAR(eng::Distance(s->GetPosition(), at), 0, 1e-3f);
    EXPECT_NEAR(BlendFrames(*s), 11, 1);
    EXPECT_NEAR(eng::Distance(s->GetPosition(), s->m_AimPoint), 0, 1e-3f);
    s->OnAim(false, false);
    // The yaw is checked before any frame runs, so OnAim sets it at once. Leaving has no delay,
    // hence 10 frames where entering took about 20.
    EXPECT_NEAR(Yaw(*s), coverYaw + 30, 1e-3f) << "low cover, facing left";
    EXPECT_NEAR(BlendFrames(*s), 10, 1);
    EXPECT_NEAR(eng::Distance(s->GetPosition(), at), 0, 1e-3f) << "back behind the cover";
}

TEST_F(AimTest, CampaignTargetIsAZombieUnderTheAimGraph) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    eng::GameObject* zombie = world.CreateObject("Zombie");
    zombie->transform().SetPosition(eng::Vec3(0, 0, 5));
    auto* enemy = zombie->AddComponent<FakeNPC>();
    // Shares the name "Zombie" but has no enemy component, which separates being recognised as a
    // target from having a health bar and a knocked-out state.
    eng::GameObject* plain = world.CreateObject("Zombie");
    eng::GameObject* crate = world.CreateObject("Crate");
    // Plays the part of the aim graph by writing its two results and then calling UpdateAim
    // directly. No frame runs in between, so the graph cannot replace the values.
    auto aimAt = [&](eng::GameObject* go, eng::Vec3 point) {
        s->FSM_Aim->SetObject("HitObject", go);
        s->FSM_Aim->SetVector("HitPoint", point);
        s->UpdateAim();
    };

    s->m_bAim = true;
    aimAt(zombie, eng::Vec3(0, 1.6f, 5));
    EXPECT_TRUE(s->IsCrossHair());
    EXPECT_EQ(s->GetCrossName(), "zombie");
    EXPECT_EQ(s->m_vHitPoint, eng::Vec3(0, 1.6f, 5));
    EXPECT_EQ(s->m_pAimObject.get(), zombie);
    EXPECT_TRUE(enemy->healthBar) << "shown while aiming";

    aimAt(plain, eng::Vec3(1));
    EXPECT_TRUE(s->IsCrossHair()) << "a zombie without an enemy component";
    EXPECT_EQ(s->GetCrossName(), "zombie") << "the name stays";
    EXPECT_FALSE(enemy->healthBar) << "the previous target is released";

    aimAt(crate, eng::Vec3(2));
    EXPECT_FALSE(s->IsCrossHair());
    EXPECT_FALSE(s->m_pAimObject);
    // The point still holds (1, 1, 1) from the plain zombie; the crate's (2, 2, 2) was not taken
    // over.
    EXPECT_EQ(s->m_vHitPoint, eng::Vec3(1)) << "only a zombie's point is kept";

    enemy->ko = true;
    aimAt(zombie, eng::Vec3(0, 1, 5));
    EXPECT_FALSE(s->IsCrossHair());
    EXPECT_EQ(s->m_pAimObject.get(), zombie) << "a knocked-out enemy stays the aim object";
    enemy->ko = false;

    Arm(*s, kShotgun);
    // The two distances bracket the campaign shotgun's reach, about 6 m from the soldier. The
    // online test below expects 10 m.
    for (auto [z, cross] : {std::pair{5.9f, true}, std::pair{6.1f, false}}) {
        zombie->transform().SetPosition(s->GetPosition() + eng::Vec3(0, 0, z));
        aimAt(zombie, eng::Vec3(0, 1, z));
        EXPECT_EQ(s->IsCrossHair(), cross) << z;
    }
}

TEST_F(AimTest, OnlineTargetIsAnotherSoldierOfTheOtherTeamUnderTheGunsRay) {
    auto* registry = world.CreateObject("Scripts")->AddComponent<FakePlayerManager>();
    PlayerNode* s = Online(true);
    PlayerNode* other = Online(false, eng::Vec3(0, 0, 6), 180);
    ASSERT_TRUE(s && other);
    other->m_strName = "Bob";
    eng::Transform* gun = s->gunPivot();
    ASSERT_TRUE(gun);
    // The target point is worked out anew on each call, 1.2 m above the other soldier's position,
    // so the cases that move him still aim at his body.
    auto aimAtOther = [&] {
        s->SetAimPosition(other->GetPosition() + eng::Vec3(0, 1.2f, 0));
        s->UpdateAim();
    };

    aimAtOther();
    EXPECT_EQ(s->m_pAimObject.get(), &other->gameObject());
    EXPECT_TRUE(s->IsCrossHair());
    EXPECT_EQ(s->GetCrossName(), "Bob");
    // The ray stops on the capsule's surface, not at its centre: 6 m less a radius of 0.3 m is 5.7
    // m.
    EXPECT_NEAR(s->m_vHitPoint.z, 6 - 0.3f, 0.05f) << "the capsule's front";

    registry->sameTeam = true;
    aimAtOther();
    // A teammate remains the aim object and only the cross hair is withheld. The knocked-out and
    // out-of-reach cases work the same way, so m_pAimObject alone does not mean that the target
    // may be shot.
    EXPECT_EQ(s->m_pAimObject.get(), &other->gameObject());
    EXPECT_FALSE(s->IsCrossHair()) << "a teammate";
    registry->sameTeam = false;

    other->m_idxMotion = PlayerNode::KB_HighKO_R;
    aimAtOther();
    EXPECT_FALSE(s->IsCrossHair()) << "knocked out";
    other->m_idxMotion = 0;

    Arm(*s, kShotgun);
    other->transform().SetPosition(eng::Vec3(0, 0, 10.5f));
    aimAtOther();
    EXPECT_EQ(s->m_pAimObject.get(), &other->gameObject());
    EXPECT_FALSE(s->IsCrossHair()) << "a shotgun's reach is 10 m";

    Arm(*s, kSniper);
    s->m_bAutoshoot = true;
    aimAtOther();
    EXPECT_FALSE(s->IsCrossHair()) << "auto-fire with a sniper rifle needs full aim";
    s->m_bAim = true;
    // Full aim means a finished blend, so the time is set to 1 together with the flag.
    s->m_fAimTime = 1;
    aimAtOther();
    EXPECT_TRUE(s->IsCrossHair());

    // An aim point on the gun pivot itself: no direction, no hit, no NaN.
    const eng::Vec3 kept = s->m_vHitPoint;
    s->SetAimPosition(gun->position());
    s->UpdateAim();
    EXPECT_FALSE(s->IsCrossHair());
    EXPECT_FALSE(s->m_pAimObject);
    EXPECT_EQ(s->m_vHitPoint, kept);
}

TEST_F(AimTest, OnlineFacingAndTheCameraKick) {
    PlayerNode* s = Online(true);
    ASSERT_TRUE(s);
    s->SetPlayerAngle(10, 200);
    EXPECT_FLOAT_EQ(s->GetAngle(), 200);
    EXPECT_NEAR(s->lookPivot()->localEulerAngles().y, 200, 1e-3f);
    // With false only the turret turns and the body stays at 0; with true the body takes the angle
    // too.
    s->SetFacingTurretAngle(30, false);
    EXPECT_FLOAT_EQ(s->GetTurretLocalAngle(), 30);
    EXPECT_NEAR(Yaw(*s), 0, 1e-3f);
    s->SetFacingTurretAngle(30, true);
    EXPECT_NEAR(Yaw(*s), 30, 1e-3f);
    s->SetTargetPosition(eng::Vec3(1, 2, 3));
    EXPECT_EQ(s->GetTargetPosition(), eng::Vec3(1, 2, 3));
    // Despite its name, the field holds the soldier's own position after SetTargetPosition, not a
    // speed.
    EXPECT_EQ(s->m_vTargetVelocity, s->GetPosition());
    // The roll that turns the world's up axis toward the target.
    const float roll = PlayerNode::CalculateAngle(eng::Vec3(1, 1, 0), eng::Vec3(0, 1, 0));
    // The second point minus the first is (-1, 0, 0), and a roll of 90 degrees about z carries (0,
    // 1, 0) there. Comparing the turned axis instead of the number accepts equal angles such as 90
    // and -270.
    EXPECT_NEAR(glm::length(eng::QuatFromEuler(eng::Vec3(0, 0, roll)) * eng::Vec3(0, 1, 0) - eng::Vec3(-1, 0, 0)), 0,
                1e-4f);
    s->m_fHP = 0;
    s->SetPlayerAngle(0, 5);
    EXPECT_FLOAT_EQ(s->GetAngle(), 200) << "ignored at no health";
    s->m_fHP = 100;

    // The kick is random, so twenty draws are checked against its range: 3 to 6 on x and -3 to 2
    // on y.
    for (int i = 0; i < 20; ++i) {
        s->OnCameraReaction();
        EXPECT_GE(s->m_vReactionVector.x, 3);
        EXPECT_LE(s->m_vReactionVector.x, 6);
        EXPECT_GE(s->m_vReactionVector.y, -3);
        EXPECT_LE(s->m_vReactionVector.y, 2);
    }
    EXPECT_TRUE(s->IsReaction());
    int frames = 0;
    while (s->IsReaction() && frames < 50) {
        Step(1, kDt);
        ++frames;
    }
    // Twenty kicks without a frame between them still fade in about 10 frames of 0.02 s, so a new
    // kick does not add its time to the one before.
    EXPECT_NEAR(frames, 10, 1) << "0.2 s";
}

}  // namespace
