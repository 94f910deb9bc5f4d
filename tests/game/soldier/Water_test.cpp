// Water and swimming on the water level: the drop into deep water, the
// heights that enter, leave, surface and swim, diving, breath and drowning.
#include "BodyRig.h"

#include "engine/core/Scene.h"
#include "engine/physics/Layers.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/soldier/SoldierBodyRules.h"
#include "game/soldier/SoldierWaterRules.h"

namespace {

using WATERSTATE = PlayerNode::WATERSTATE;

// Most tests here place a soldier at an exact height and call UpdateWater directly, so one water
// update is judged without physics moving the body. Where timing matters they step the whole world
// instead.
class WaterTest : public BodyTest {
protected:
    WaterTest() : BodyTest(false) { level = world.CreateObject("LevelManager")->AddComponent<FakeLevel>(); level->type = ILevelManager::DARK_04; }

    // A flat floor at height h under everything.
    void Floor(float h) {
        eng::GameObject* g = world.CreatePrimitive("Plane", "Floor");
        g->transform().SetPosition(eng::Vec3(0, h, 0));
        g->transform().SetLocalScale(eng::Vec3(10, 1, 10));
    }
    // A local soldier held where the test puts it (its body kinematic).
    PlayerNode* Held(eng::Vec3 at, WATERSTATE state = WATERSTATE::NONE) {
        PlayerNode* s = Online(true, at);
        // A kinematic body is not pulled by gravity or pushed by contacts, so the height stays as
        // set unless the water code changes it.
        s->GetComponent<eng::Rigidbody>()->SetKinematic(true);
        s->SetPosition(at);
        // Written directly to skip the way into the state. Animator flags and gravity are not
        // adjusted with it, so tests that depend on them set them too.
        s->m_WaterState = state;
        return s;
    }
    FakeLevel* level;
};

TEST_F(WaterTest, OnlyTheWaterLevelHasWater) {
    Floor(-3);
    // The soldier stands at -1.6, a height that would start the sinking on the water level, so the
    // level type alone keeps it dry.
    for (int type : {-1, ILevelManager::DARK_01}) {
        SCOPED_TRACE(type);
        level->type = type;
        PlayerNode* s = Held(eng::Vec3(0, -1.6f, 0));
        Step(30, kDt);
        EXPECT_EQ(s->GetWaterState(), WATERSTATE::NONE);
        EXPECT_FALSE(s->m_bToWater);
        EXPECT_FLOAT_EQ(s->m_fHeart, 100);
    }
}

TEST_F(WaterTest, HeightsOnTheWayIn) {
    Floor(-2.5f);
    struct Case {
        const char* what;
        float y;
        WATERSTATE after;
        bool sinking;
    };
    // The foot rays start 1 m above the feet, so with the floor at -2.5 a soldier at -0.5 measures
    // 0.5 + 2.5 = 3.0 m, which is not deep, and one at -0.49 measures 3.01 m, which is. The
    // heights from -1 down test the other limits.
    const Case cases[] = {
        {"a foot ray hitting at exactly 3 m is not deep", -0.5f, WATERSTATE::NONE, false},
        {"a little higher both feet are over deep water", -0.49f, WATERSTATE::FALL, false},
        {"at -1 no foot rays are cast", -1.0f, WATERSTATE::NONE, false},
        {"at -1.5 not yet in", -1.5f, WATERSTATE::NONE, false},
        {"at -1.6 straight in", -1.6f, WATERSTATE::NONE, true},
    };
    float x = -6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Earlier soldiers stay in the world, so each case moves 2 m along x to stand clear of
        // them.
        PlayerNode* s = Held(eng::Vec3(x += 2, c.y, 0));
        // The foot-ray message is searched for below; one left by an earlier case would give a
        // false match.
        world.log().ClearCaptured();
        s->UpdateWater();
        EXPECT_EQ(s->GetWaterState(), c.after);
        // Sinking is a flag of its own: at -1.6 it is set while the state is still NONE, and the
        // state changes when the sinking ends.
        EXPECT_EQ(s->m_bToWater, c.sinking);
        EXPECT_EQ(s->m_Animator->GetBool("IsFall"), c.after == WATERSTATE::FALL);
        EXPECT_EQ(s->m_Animator->GetBool("IsWater"), c.sinking);
        EXPECT_EQ(Logged("bLeftFoot = True/True"), c.after == WATERSTATE::FALL);
        // Gravity has to be off both in the fall and while sinking, since the water code moves the
        // body itself in those phases.
        const bool floating = c.after == WATERSTATE::FALL || c.sinking;
        EXPECT_EQ(s->GetComponent<eng::Rigidbody>()->useGravity(), !floating);
    }
}

TEST_F(WaterTest, OneFootOverTheEdgeDoesNotFall) {
    // The bank for x < 0, the basin floor 3 m below for x > 0.
    eng::GameObject* bank = world.CreatePrimitive("Cube", "Bank");
    // The cube is centred at (-5, -1.5) and is 10 wide and 3 high, so it covers x from -10 to 0
    // and its top is at height 0.
    bank->transform().SetPosition(eng::Vec3(-5, -1.5f, 0));
    bank->transform().SetLocalScale(eng::Vec3(10, 3, 10));
    Floor(-3);
    PlayerNode* s = Held(eng::Vec3(0, 0, 0));   // facing +z: the left foot on the bank
    s->UpdateWater();
    EXPECT_EQ(s->GetWaterState(), WATERSTATE::NONE);
    // Moving 0.4 m to the right takes the left foot past the edge at x = 0 as well, and both feet
    // over deep water start the fall.
    s->SetPosition(eng::Vec3(0.4f, 0, 0));      // both feet over the basin
    s->UpdateWater();
    EXPECT_EQ(s->GetWaterState(), WATERSTATE::FALL);
}

TEST_F(WaterTest, TheSplashSinksToTheFloatHeightInHalfASecond) {
    Floor(-3);
    // The start lies below the float height, so this "sinking" actually lifts the body; the move
    // goes to the float height from either side.
    PlayerNode* s = Held(eng::Vec3(0, -1.8f, 0), WATERSTATE::FALL);
    s->m_Animator->SetBool("IsFall", true);
    s->m_Animator->SetBool("IsDive", true);
    Step(1, kDt);
    EXPECT_TRUE(s->m_bToWater);
    EXPECT_FALSE(s->m_Animator->GetBool("IsFall"));
    EXPECT_FALSE(s->m_Animator->GetBool("IsDive"));
    // Direction 1 is the y axis: the capsule stays upright with its standing centre while the body
    // settles.
    EXPECT_EQ(Capsule(*s)->direction(), 1);
    EXPECT_EQ(Capsule(*s)->center().y, 0.85f);
    // With steps of 0.02 s this makes 24 frames, or 0.48 s, just short of the half second. The two
    // steps further down bring it to 0.52 s, past the end.
    Step(23, kDt);
    EXPECT_EQ(s->GetWaterState(), WATERSTATE::FALL) << "in the water once the sinking ends";
    EXPECT_GT(s->GetPosition().y, -1.8f);
    Step(2, kDt);
    EXPECT_EQ(s->GetWaterState(), WATERSTATE::WATER);
    EXPECT_FLOAT_EQ(s->GetPosition().y, SoldierWaterRules::kFloatHeight);
}

TEST_F(WaterTest, HeightsOnTheWayOut) {
    Floor(-3);
    // Floating above -1.3 climbs out.
    PlayerNode* out = Held(eng::Vec3(-4, -1.29f, 0), WATERSTATE::WATER);
    // Gravity off and IsWater on are what a floating soldier has. Held does not set them, and
    // without them the checks that leaving resets both would prove nothing.
    out->OnGravity(false);
    out->m_Animator->SetBool("IsWater", true);
    out->UpdateWater();
    EXPECT_EQ(out->GetWaterState(), WATERSTATE::NONE);
    EXPECT_FALSE(out->m_Animator->GetBool("IsWater"));
    EXPECT_TRUE(out->GetComponent<eng::Rigidbody>()->useGravity());
    // Exactly -1.3 still floats, so the limit for leaving is strict.
    PlayerNode* stays = Held(eng::Vec3(-2, -1.3f, 0), WATERSTATE::WATER);
    stays->UpdateWater();
    EXPECT_EQ(stays->GetWaterState(), WATERSTATE::WATER);

    // A diver rising above -1.0 surfaces with a splash and sinks back.
    PlayerNode* diver = Held(eng::Vec3(2, -0.99f, 0), WATERSTATE::WATERUNDER);
    diver->m_Animator->SetBool("IsUnderWater", true);
    Step(1, kDt);
    EXPECT_EQ(diver->GetWaterState(), WATERSTATE::WATER);
    EXPECT_FALSE(diver->m_Animator->GetBool("IsUnderWater"));
    EXPECT_TRUE(diver->m_bToWater);
    // Surfacing uses the same half-second move as the first splash: 1 + 25 frames reach the float
    // height.
    Step(25, kDt);
    EXPECT_FLOAT_EQ(diver->GetPosition().y, SoldierWaterRules::kFloatHeight);
}

TEST_F(WaterTest, SwimmingStartsFromMinusOnePointSixWithTheStickForward) {
    Floor(-3);
    struct Case { float y, vertical; bool swims; };
    float x = -6;
    // Both limits are inclusive: -1.6 with the stick at 0.5 swims. Each of the other cases breaks
    // one condition, 0.01 too deep or 0.01 too little stick.
    for (const Case c : {Case{-1.6f, 0.5f, true}, Case{-1.61f, 0.5f, false}, Case{-1.5f, 0.49f, false}}) {
        SCOPED_TRACE(c.y);
        PlayerNode* s = Held(eng::Vec3(x += 3, c.y, 0), WATERSTATE::WATER);
        s->m_Animator->SetFloat("SwimVertical", c.vertical);
        s->UpdateWater();
        EXPECT_EQ(s->m_Animator->GetBool("IsSwim"), c.swims);
        EXPECT_EQ(s->m_bSwim, c.swims);
        // Direction 2 is the z axis, so a swimmer's capsule lies along the body, and its centre
        // rises from 0.85 to 1.2.
        EXPECT_EQ(Capsule(*s)->direction(), c.swims ? 2 : 1);
        EXPECT_EQ(Capsule(*s)->center().y, c.swims ? 1.2f : 0.85f);
    }
    // Ground closer than 0.65 m under the swimmer's hips ends the swim.
    eng::GameObject* step = world.CreatePrimitive("Cube", "Step");
    step->transform().SetPosition(eng::Vec3(20, -1.5f, 0));
    step->transform().SetLocalScale(eng::Vec3(2, 1, 2));   // its top at -1.0
    PlayerNode* s = Held(eng::Vec3(20, -1.5f, 0), WATERSTATE::WATER);
    s->m_Animator->SetFloat("SwimVertical", 1);
    // Called twice with the same input: the first update starts the swim despite the step below,
    // and the second, now swimming, finds the ground too close and ends it.
    s->UpdateWater();
    EXPECT_TRUE(s->m_bSwim);
    s->UpdateWater();
    EXPECT_FALSE(s->m_bSwim);
    EXPECT_FALSE(s->m_Animator->GetBool("IsSwim"));
}

TEST_F(WaterTest, DivingTurnsTheColliderAndTakesTheCameraUnder) {
    Floor(-3);
    PlayerNode* s = Held(eng::Vec3(0, -1.5f, 0), WATERSTATE::WATER);
    // The state, animator flag and capsule change within this call; the camera slides down over
    // the following half second, hence the 26 steps before it is measured.
    s->OnWater(true);
    EXPECT_EQ(s->GetWaterState(), WATERSTATE::WATERUNDER);
    EXPECT_TRUE(s->m_Animator->GetBool("IsUnderWater"));
    EXPECT_EQ(Capsule(*s)->direction(), 2);
    EXPECT_EQ(Capsule(*s)->center().y, 0.25f);
    EXPECT_TRUE(s->IsUnderWater());
    Step(26, kDt);
    EXPECT_FALSE(s->m_bToUnderWater);
    EXPECT_NEAR(s->m_VRCamera->localPosition().y, -1, 1e-4f);
    EXPECT_NEAR(s->m_VRCamera->localPosition().z, 0.4f, 1e-4f);

    // Coming up mirrors the dive: the capsule stands up at once and the camera takes another half
    // second to return to its place.
    s->OnWater(false);
    EXPECT_EQ(s->GetWaterState(), WATERSTATE::WATER);
    EXPECT_EQ(Capsule(*s)->direction(), 1);
    Step(26, kDt);
    EXPECT_NEAR(s->m_VRCamera->localPosition().y, 0, 1e-4f);
    EXPECT_NEAR(s->m_VRCamera->localPosition().z, 0.2f, 1e-4f);

    // On land the dive input does nothing.
    PlayerNode* dry = Held(eng::Vec3(3, 0, 0));
    dry->OnWater(true);
    EXPECT_EQ(dry->GetWaterState(), WATERSTATE::NONE);
    // And in the water the roll button does nothing; the far stick dives.
    s->OnRoll(true);
    EXPECT_FALSE(s->m_bRollPress);
    // The same soldier is floating again by now, so the stick gesture takes it under just as
    // OnWater(true) did.
    s->OnRollByStick(true);
    EXPECT_EQ(s->GetWaterState(), WATERSTATE::WATERUNDER);
}

TEST_F(WaterTest, BreathLastsTenSecondsThenTheSoldierDrownsAtTenHealthPerSecond) {
    Floor(-4);
    KillFeed* feed = Feed();
    PlayerNode* s = Held(eng::Vec3(0, -2.5f, 0), WATERSTATE::WATERUNDER);
    s->m_Animator->SetBool("IsUnderWater", true);
    // One frame sets the frame time; the water step then runs by hand.
    Step(1, kDt);
    // Starts at 1 because the world step above already used up one frame of breath.
    int frame = 1;
    // The frame count is shared between calls, so each result is the time since the dive began and
    // not since the last call. The cap of 2000 frames, 40 s, ends the loop if the condition is
    // never met.
    auto until = [&](auto done) {
        while (!done() && frame < 2000) {
            s->UpdateWater();
            ++frame;
        }
        return frame * kDt;
    };
    // A breath of 100 used up in 10 s is 0.2 per frame of 0.02 s, or 500 frames.
    EXPECT_NEAR(until([&] { return s->m_fHeart <= 0; }), 10, 2 * kDt);
    // Damage comes in lumps of 5 each half second, the first one half a second after the breath
    // runs out: 100 health becomes 95 at 10.5 s.
    EXPECT_NEAR(until([&] { return s->m_fHP < 100; }), 10.5f, 2 * kDt);
    EXPECT_FLOAT_EQ(s->m_fHP, 95);
    // Twenty lumps of 5 at half a second each take 10 s, which added to the 10 s of breath gives
    // 20 s.
    EXPECT_NEAR(until([&] { return s->IsDeath(); }), 20, 3 * kDt);
    EXPECT_FALSE(s->IsDown()) << "never knocked down in the water";
    EXPECT_EQ(static_cast<int>(s->m_Animator->GetFloat("DeathType")), SoldierBodyRules::kPoseWater);
    // Asserted because back() on an empty list is undefined.
    ASSERT_FALSE(feed->lines.empty());
    EXPECT_EQ(feed->lines.back().actor, s);
    EXPECT_EQ(feed->lines.back().type, static_cast<int>(PlayerNode::DAMAGETYPE::DROWN));
    // The dead body goes under at half a metre per second.
    const float y = s->GetPosition().y;
    // 50 updates of 0.02 s are one second, so half a metre.
    for (int i = 0; i < 50; ++i) s->UpdateWater();
    EXPECT_NEAR(s->GetPosition().y, y - 0.5f, 0.02f);
}

TEST_F(WaterTest, BreathComesBackInFiveSecondsAtRestAndTwentyWhileSwimming) {
    Floor(-4);
    struct Case { bool swimming; float seconds; };
    float x = -3;
    // From empty to 100, rest gives 20 per second, or 250 frames, and swimming 5 per second, or
    // 1000 frames.
    for (const Case c : {Case{false, 5}, Case{true, 20}}) {
        SCOPED_TRACE(c.swimming);
        // -1.5 lies between the limits: too low to climb out, high enough to swim, so neither case
        // changes state on the way.
        PlayerNode* s = Held(eng::Vec3(x += 3, -1.5f, 0), WATERSTATE::WATER);
        s->m_fHeart = 0;
        s->m_Animator->SetBool("IsSwim", c.swimming);
        s->m_Animator->SetFloat("SwimVertical", c.swimming ? 1.0f : 0.0f);
        Step(1, kDt);
        // Emptied a second time because the world step, needed to set the frame time, has already
        // given some breath back.
        s->m_fHeart = 0;
        int frames = 0;
        while (s->m_fHeart < 100 && frames < 2000) {
            s->UpdateWater();
            ++frames;
        }
        EXPECT_NEAR(frames * kDt, c.seconds, 2 * kDt);
        // If the swim had started or stopped halfway, the measured time would mix the two rates.
        EXPECT_EQ(s->m_Animator->GetBool("IsSwim"), c.swimming);
    }
}

TEST_F(WaterTest, AFallIntoDeepWaterEndsFloatingAtTheSurface) {
    Floor(-3.5f);
    // Unlike the held soldiers this one keeps a moving body, so the fall, the sinking and the
    // floating follow one another through real world steps.
    PlayerNode* s = Online(true, eng::Vec3(0, 0, 0));
    const int fall = StepUntil([&] { return s->GetWaterState() == WATERSTATE::FALL; }, 10);
    // StepUntil answers with a negative number when the condition is not met within its limit.
    ASSERT_GE(fall, 0);
    EXPECT_FALSE(s->GetComponent<eng::Rigidbody>()->useGravity());
    ASSERT_GE(StepUntil([&] { return s->m_bToWater; }, 100), 0) << "the fall carries the body down";
    EXPECT_FALSE(s->m_Animator->GetBool("IsFall"));
    ASSERT_GE(StepUntil([&] { return s->GetWaterState() == WATERSTATE::WATER; }, 40), 0);
    // One more second afloat, to show that the body neither drifts from the float height nor drops
    // out of the water state.
    Step(50, kDt);
    EXPECT_NEAR(s->GetPosition().y, SoldierWaterRules::kFloatHeight, 0.02f) << "and it stays there";
    EXPECT_EQ(s->m_idxMotion, PlayerNode::Water_Idle);
}

}  // namespace

namespace {

// The water test map: a basin between banks, its floor deep below, a ramp up
// its east end.
class WaterMapTest : public BodyTest {
protected:
    WaterMapTest() : BodyTest(false) {
        // An expectation, since gtest's assertions return from the function and cannot be used in
        // a constructor.
        EXPECT_TRUE(world.scenes().LoadScene("WaterTest"));
        world.CreateObject("LevelManager")->AddComponent<FakeLevel>()->type = ILevelManager::DARK_04;
    }
    static float GroundAt(float x, float z) {
        eng::RaycastHit hit;
        // Leaves the water layer out of the mask, so the ray measures the ground under the surface
        // and not the surface.
        constexpr int kBelowWater = ~(1 << eng::Layers::kWater);
        // The ray runs from height 10 down to -90, so the -100 returned for a miss cannot be
        // mistaken for real ground.
        return eng::Physics::Raycast(eng::Vec3(x, 10, z), eng::Vec3(0, -1, 0), &hit, 100, kBelowWater) ? hit.point.y
                                                                                                      : -100.0f;
    }
};

TEST_F(WaterMapTest, TheMapHasItsSurfaceItsDeepBasinAndABankToClimbOut) {
    eng::GameObject* water = world.FindWithTag("Respawn");
    ASSERT_TRUE(water);
    EXPECT_EQ(water->layer(), eng::Layers::kWater);
    // Without a collider the surface neither holds the soldier up nor stops the foot rays that
    // measure the depth.
    EXPECT_FALSE(water->GetComponent<eng::Collider>());
    EXPECT_NEAR(GroundAt(-5, 0), 0, 1e-3f);                 // the west bank
    EXPECT_LT(GroundAt(0, 0), -2);                          // the basin floor, more than 2 m below
    // The 1 is for the ray's start 1 m above the feet of a soldier standing at bank height 0.
    EXPECT_TRUE(SoldierWaterRules::IsDeepGround(1 - GroundAt(0, 0), GroundAt(0, 0)));
    // A swimmer following the ramp is lifted past the height at which the water lets go, which
    // makes the way out possible.
    EXPECT_GT(GroundAt(8.5f, 0), SoldierWaterRules::kLeaveAbove);   // the ramp rises out
    EXPECT_LT(GroundAt(4, 0), SoldierWaterRules::kDeepGround);
}

TEST_F(WaterMapTest, ASoldierWalksOffTheBankSwimsAcrossAndClimbsOut) {
    eng::GameObject* go = world.Instantiate("PlayerSoldier", eng::Vec3(-4, 0, 0), eng::QuatFromEuler(eng::Vec3(0, 90, 0)));
    Step(1, kDt);
    PlayerNode* s = go->GetComponent<PlayerNode>();
    s->StopAllSequences();
    s->m_bUser = true;
    s->GetComponent<eng::Rigidbody>()->SetConstraints(eng::kFreezeRotation);
    s->EnableCamera(true);
    // Facing +x, the view along the body.
    s->transform().SetEulerAngles(eng::Vec3(0, 90, 0));
    s->lookPivot()->SetLocalEulerAngles(eng::Vec3(0));
    // Tests the condition before each frame and once more after the last, so it stops at the first
    // frame that meets it. The phases below continue from where the previous one left the soldier.
    auto walk = [&](auto done, int max) {
        for (int i = 0; i < max; ++i) {
            if (done()) return true;
            s->UpdateStick(eng::Vec2(0, 1), -90, false);
            Step(1, kDt);
        }
        return done();
    };
    ASSERT_TRUE(walk([&] { return s->GetWaterState() == WATERSTATE::FALL; }, 100)) << "off the west bank";
    // The fall must start near the west bank, so walking on across the basin first would fail
    // here.
    EXPECT_LT(s->GetPosition().x, -2.5f);
    ASSERT_TRUE(walk([&] { return s->GetWaterState() == WATERSTATE::WATER; }, 100));
    EXPECT_FLOAT_EQ(s->GetPosition().y, SoldierWaterRules::kFloatHeight);
    // 400 frames allow 8 s for the crossing, on stick input alone.
    ASSERT_TRUE(walk([&] { return s->GetPosition().x > 3; }, 400)) << "across the basin";
    EXPECT_TRUE(s->m_bSwim);
    EXPECT_EQ(s->m_idxMotion, PlayerNode::Water_Swim_Fwd);
    EXPECT_NEAR(s->GetPosition().y, SoldierWaterRules::kFloatHeight, 0.01f);
    // Swimming at the surface must cost no breath.
    EXPECT_FLOAT_EQ(s->m_fHeart, 100);
    ASSERT_TRUE(walk([&] { return s->GetWaterState() == WATERSTATE::NONE; }, 300)) << "out up the ramp";
    EXPECT_GT(s->GetPosition().x, 5);
    // Without gravity back on, the soldier would not settle onto the ramp and walk up to the bank.
    EXPECT_TRUE(s->GetComponent<eng::Rigidbody>()->useGravity());
    EXPECT_FALSE(s->m_Animator->GetBool("IsWater"));
    ASSERT_TRUE(walk([&] { return s->GetPosition().x > 10; }, 200));
    EXPECT_NEAR(s->GetPosition().y, 0, 0.05f) << "on the east bank";
    EXPECT_EQ(s->GetWaterState(), WATERSTATE::NONE);
}

}  // namespace
