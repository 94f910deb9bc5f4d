// The soldiers' frame step (timers in their order and at their thresholds),
// the stick step, the touch-drag look, the body switches and the debug keys.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "engine/graph/Graph.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "game/core/GameConfig.h"
#include "game/core/GameModeS.h"
#include "game/core/UserDataS.h"
#include "game/soldier/EntityNode.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/soldier/SoldierMotionTables.h"
#include "game/weapons/GearManager.h"
#include "game/weapons/GearManagerS.h"

#include <functional>

namespace {

// Fixture that places either twin of the soldier and times its actions. Tests set a soldier's
// flags by hand, call Begin, and let ExpectEndsAt step the world across the threshold, so that the
// frame step alone ends the action.
class FrameTest : public SoldierTest {
protected:
    // Ground under the soldiers (without it they drop and the stick freezes).
    FrameTest() { world.CreatePrimitive("Plane", "Ground")->transform().SetLocalScale(eng::Vec3(5, 1, 5)); }
    PlayerNodeS* Campaign() {
        // The prefab's root carries an EntityNode, which leads to the soldier itself. That is why
        // clean-up elsewhere destroys the root and not just the soldier.
        eng::GameObject* root = world.Instantiate("Models/Player/PlayerSoldier05", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        auto* s = root->GetComponent<EntityNode>()->GetPlayer()->GetComponent<PlayerNodeS>();
        // The campaign soldier is initialized by hand here; the online one gets by with its first
        // frame.
        s->Initialize();
        Step();
        return s;
    }
    PlayerNode* Online() {
        auto* s = world.Instantiate("PlayerSoldier", eng::Vec3(0), eng::Quat(1, 0, 0, 0))->GetComponent<PlayerNode>();
        Step();
        return s;
    }
    // From the start of an action (Begin), steps to one frame before the time
    // t, expecting the action on, and one frame past it, expecting it off.
    void Begin() { m_frames = 0; }
    template <class Pred>
    void ExpectEndsAt(float t, Pred on, const char* what) {
        // Adding 0.5 rounds to the nearest frame, so a quotient that falls just short of a whole
        // number loses no frame. For 1.2 s this gives 60: the action must still be on after frame
        // 59 and off after frame 61.
        const int at = static_cast<int>(t / 0.02f + 0.5f);
        // The count carries on from the last call, so several thresholds can be checked from one
        // Begin. They have to come in rising order, as with a strike at 0.25 s and then a recovery
        // at 0.6 s.
        for (; m_frames < at - 1; ++m_frames) Step();
        EXPECT_TRUE(on()) << what << " ended before " << t << " s";
        for (; m_frames < at + 1; ++m_frames) Step();
        EXPECT_FALSE(on()) << what << " still on after " << t << " s";
    }
    // Frames stepped by ExpectEndsAt since Begin; a plain Step is not counted.
    int m_frames = 0;
};

TEST_F(FrameTest, CampaignMeleeStrikesAndFreesTheStickByPose) {
    struct Case { int pose; float strike; float recovery; };
    // Pose 1 is the quick one: it strikes until 0.25 s and frees the stick at 0.6 s, against 0.35
    // s and 0.9 s for pose 0.
    for (const Case& c : {Case{1, 0.25f, 0.6f}, Case{0, 0.35f, 0.9f}}) {
        SCOPED_TRACE(c.pose);
        PlayerNodeS* s = Campaign();
        s->m_idxMelee = c.pose;
        // Both flags and both timers start together, so the recovery time includes the strike and
        // is not added to it.
        s->m_bMelee = s->m_bMeleeFinish = true;
        s->m_fMeleeTime = s->m_fMeleeFinishTime = 0;
        Begin();
        ExpectEndsAt(c.strike, [&] { return s->m_bMelee; }, "strike");
        EXPECT_TRUE(s->m_bMeleeFinish);
        // The stick is held at zero while the recovery window is open.
        s->UpdateStick(eng::Vec2(0, 1), -90, false);
        // The push is still recorded while the graph gets zero, so m_vStickDelta alone does not
        // tell whether the soldier moves.
        EXPECT_EQ(s->m_vStickDelta, eng::Vec2(0, 1));
        EXPECT_EQ(s->FSM_Move->GetFloat("Vertical"), 0.0f);
        ExpectEndsAt(c.recovery, [&] { return s->m_bMeleeFinish; }, "recovery");
        s->UpdateStick(eng::Vec2(0, 1), -90, false);
        EXPECT_EQ(s->FSM_Move->GetFloat("Vertical"), 1.0f);
    }
}

TEST_F(FrameTest, ActionTimersEndAtTheirThresholds) {
    UserDataS::inst().AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    // The weapon exchange needs a second weapon to change to; the gear count of 2 is asserted
    // before each case.
    UserDataS::inst().GetItemSlotByIndex(0, 1)->index = 16;
    // Start sets the action's flags, on tells whether it still runs, and after, which may be
    // empty, checks what its end leaves behind.
    struct Case {
        const char* what;
        float end;
        std::function<void(PlayerNodeS&)> start;
        std::function<bool(PlayerNodeS&)> on;
        std::function<void(PlayerNodeS&)> after;
    };
    // The exchange and the switch start with the same flags but end apart: m_bGearChange clears at
    // 0.7 s with weapon 1 in hand, while m_bGear holds on until 1.0 s.
    const Case cases[] = {
        {"grenade", 1.2f, [](PlayerNodeS& s) { s.m_bGrenade = true; }, [](PlayerNodeS& s) { return s.m_bGrenade; }, {}},
        {"hit reaction", 1.0f, [](PlayerNodeS& s) { s.m_bHit = true; }, [](PlayerNodeS& s) { return s.m_bHit; }, {}},
        {"weapon exchange", 0.7f, [](PlayerNodeS& s) { s.m_bGear = s.m_bGearChange = true; },
         [](PlayerNodeS& s) { return s.m_bGearChange; },
         [](PlayerNodeS& s) { EXPECT_EQ(s.GetGearByIndex(), 1); EXPECT_TRUE(s.m_bGear); }},
        {"weapon switch", 1.0f, [](PlayerNodeS& s) { s.m_bGear = s.m_bGearChange = true; },
         [](PlayerNodeS& s) { return s.m_bGear; }, {}},
        {"reload", 2.0f,
         [](PlayerNodeS& s) {
             s.m_bReload = true;
             // Emptying the magazine first makes the refill to nAmmo visible when the reload ends.
             s.GetGearNode()->nCount = 0;
         },
         [](PlayerNodeS& s) { return s.m_bReload; },
         [](PlayerNodeS& s) { EXPECT_EQ(s.GetGearNode()->nCount, s.GetGearNode()->nAmmo); }},
        {"sprint exit", 0.4f,
         [](PlayerNodeS& s) {
             // A sprint in progress is set up with a raised field of view, so that the checks
             // afterwards can see it all undone.
             s.m_bSprint = s.m_bSprintExit = true;
             s.m_fFOV = 70;
             s.m_Animator->SetBool("IsSprint", true);
         },
         [](PlayerNodeS& s) { return s.m_bSprintExit; },
         [](PlayerNodeS& s) {
             EXPECT_FALSE(s.m_bSprint);
             EXPECT_FALSE(s.m_Animator->GetBool("IsSprint"));
             EXPECT_EQ(s.m_fFOV, 50);
             EXPECT_EQ(s.mainCamera()->fieldOfView, 50);
             EXPECT_FALSE(s.FSM_Move->GetBool("SprintIsPressed"));
         }},
        {"roll", 0.4f,
         [](PlayerNodeS& s) {
             s.m_bRolling = true;
             s.m_Animator->SetBool("IsRoll", true);
         },
         [](PlayerNodeS& s) { return s.m_bRolling; }, [](PlayerNodeS& s) { EXPECT_FALSE(s.m_Animator->GetBool("IsRoll")); }},
        {"vault", 2.0f,
         [](PlayerNodeS& s) {
             s.m_bVault = true;
             s.m_Animator->SetBool("IsVault", true);
             // Gravity is switched off by hand, because otherwise the check that the end of the
             // vault turns it on could pass without any change.
             s.OnGravity(false);
         },
         [](PlayerNodeS& s) { return s.m_bVault; },
         [](PlayerNodeS& s) {
             EXPECT_FALSE(s.m_Animator->GetBool("IsVault"));
             EXPECT_TRUE(s.GetComponent<eng::Rigidbody>()->useGravity());
         }},
        {"intro", 1.0f, [](PlayerNodeS& s) { s.m_bIntro = true; s.m_fIntroMaxTime = 1; }, [](PlayerNodeS& s) { return s.m_bIntro; }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new soldier, so no timer or flag is left over from the case before.
        PlayerNodeS* s = Campaign();
        ASSERT_EQ(s->GetGearManager()->GetGearCount(), 2);
        c.start(*s);
        // Clears the frame count of the previous case; without it the thresholds would be measured
        // from the wrong start.
        Begin();
        ExpectEndsAt(c.end, [&] { return c.on(*s); }, c.what);
        // Calling an empty std::function throws, so the cases without a check are skipped here.
        if (c.after) c.after(*s);
        world.DestroyNow(&s->transform().root()->gameObject());
    }
}

TEST_F(FrameTest, SprintRaisesTheFieldOfViewAndTheExitLowersIt) {
    PlayerNodeS* s = Campaign();
    s->m_fColDistance = 10;   // no cover within reach
    s->m_bSprint = true;
    Step(50);   // 1 s at 20 per second from 50
    EXPECT_NEAR(s->m_fFOV, 70, 0.01f);
    // Two more seconds at 20 per second would reach 110, so the exact 80 shows the upper limit.
    Step(100);
    EXPECT_EQ(s->m_fFOV, 80);
    EXPECT_EQ(s->mainCamera()->fieldOfView, 80);
    const eng::Vec3 cam = s->m_VRCamera->localPosition();
    EXPECT_NEAR(cam.y, -0.3f, 1e-4f);
    EXPECT_NEAR(cam.z, 1.6f, 1e-4f);
    // The sprint step keeps raising it (20 per second) while the exit lowers it (100 per second).
    s->m_bSprintExit = true;
    Step(10);
    // At 0.02 s a frame the exit takes off 2 and the sprint adds 0.4. In the first frame the view
    // is already at its limit of 80, so the full 2 counts; the other nine lose 1.6 each, which
    // leaves 63.6.
    EXPECT_NEAR(s->m_fFOV, 80 - 2 - 9 * 1.6f, 0.01f);
    Step(10);   // the exit ends after 0.4 s at 50
    EXPECT_FALSE(s->m_bSprint);
    // Ten more frames at 1.6 would end at 47.6, so the exact 50 shows that the view does not drop
    // below its normal value.
    EXPECT_EQ(s->m_fFOV, 50);
    EXPECT_EQ(s->mainCamera()->fieldOfView, 50);
}

TEST_F(FrameTest, StickFrozenMotionsKeepTheLastStick) {
    PlayerNodeS* s = Campaign();
    s->UpdateStick(eng::Vec2(0.3f, 0.4f), 0, false);
    // The loop runs over the soldier's own table, so a motion added there is tested as well.
    for (int motion : SoldierTables::kStickFrozen) {
        s->m_idxMotion = motion;
        s->UpdateStick(eng::Vec2(-1, 0), 0, false);
        EXPECT_EQ(s->m_vStickDelta, eng::Vec2(0.3f, 0.4f)) << motion;
    }
    // The counter-check: the same push is taken as soon as the motion is not in the table.
    s->m_idxMotion = PlayerNodeS::Rifle_Idle;
    s->UpdateStick(eng::Vec2(-1, 0), 0, false);
    EXPECT_EQ(s->m_vStickDelta, eng::Vec2(-1, 0));
}

TEST_F(FrameTest, StickFeedsTheGraphsAndTheIntroRunsStraightAhead) {
    PlayerNodeS* s = Campaign();
    // 0.6 and 0.8 make a vector of length 1, which gives the magnitude expected below.
    s->UpdateStick(eng::Vec2(0.6f, 0.8f), 30, false);
    EXPECT_FLOAT_EQ(s->FSM_Move->GetFloat("Horizontal"), 0.6f);
    EXPECT_FLOAT_EQ(s->FSM_Move->GetFloat("Vertical"), 0.8f);
    EXPECT_FLOAT_EQ(s->FSM_Move->GetFloat("InputAngle"), 30);
    EXPECT_FLOAT_EQ(s->FSM_Move->GetFloat("InputMagnitude"), 1);
    EXPECT_FLOAT_EQ(s->FSM_Direction->GetFloat("InputMagnitude"), 1);
    const eng::Vec3 v = s->FSM_Direction->GetVector("InputVector");
    // The stick's x stays x and its y becomes z, forward on the ground; the camera's rotation then
    // makes the direction relative to the view.
    const eng::Vec3 want = s->m_VRCamera->rotation() * eng::Vec3(0.6f, 0, 0.8f);
    EXPECT_NEAR(glm::length(v - want), 0, 1e-4f);
    s->m_bIntro = true;
    // The push to the left is replaced as a whole: both the stick and the angle become those of
    // straight ahead.
    s->UpdateStick(eng::Vec2(-1, 0), 0, false);
    EXPECT_EQ(s->m_vStickDelta, eng::Vec2(0, 1));
    EXPECT_FLOAT_EQ(s->FSM_Move->GetFloat("InputAngle"), -90);
    // The intro is ended first, so that the zero magnitude below comes from the user lock alone.
    s->m_bIntro = false;
    s->m_bUserLock = true;
    s->UpdateStick(eng::Vec2(1, 0), 0, false);
    EXPECT_EQ(s->FSM_Move->GetFloat("InputMagnitude"), 0.0f);
}

TEST_F(FrameTest, OnlineFloatsFallBackOnlyByTheirDecay) {
    PlayerNode* s = Online();
    eng::Animator* a = s->m_Animator.get();
    // The floats are raised by hand while the stick stays at zero, so every change that follows is
    // the decay.
    a->SetFloat("Horizontal", 1);
    a->SetFloat("Vertical", 1);
    for (int i = 0; i < 10; ++i) {
        Step();
        s->UpdateStick(eng::Vec2(0), 0, false);
    }
    // 0.2 s: "Horizontal" falls by 1 per second, "Vertical" by 2.
    EXPECT_NEAR(a->GetFloat("Horizontal"), 0.8f, 1e-4f);
    EXPECT_NEAR(a->GetFloat("Vertical"), 0.6f, 1e-4f);
    EXPECT_FLOAT_EQ(a->GetFloat("SwimHorizontal"), a->GetFloat("Horizontal"));
    EXPECT_FLOAT_EQ(a->GetFloat("SwimVertical"), a->GetFloat("Vertical"));
    // 60 frames are another 1.2 s, more than the 0.8 s that "Horizontal" still needs. Both floats
    // must stop at exactly zero and not go below it.
    for (int i = 0; i < 60; ++i) {
        Step();
        s->UpdateStick(eng::Vec2(0), 0, false);
    }
    EXPECT_EQ(a->GetFloat("Horizontal"), 0.0f);
    EXPECT_EQ(a->GetFloat("Vertical"), 0.0f);
    // A dead soldier and one throwing a grenade take no stick.
    s->m_bDeath = true;
    s->UpdateStick(eng::Vec2(1, 1), 0, false);
    EXPECT_EQ(s->m_vStickDelta, eng::Vec2(0));
    s->m_bDeath = false;
    s->m_bGrenade = true;
    // Starting from 1 shows that a refused stick writes zero to the graph instead of leaving the
    // old value, which would keep the soldier moving.
    s->FSM_Move->SetFloat("Vertical", 1);
    s->UpdateStick(eng::Vec2(1, 1), 0, false);
    EXPECT_EQ(s->FSM_Move->GetFloat("Vertical"), 0.0f);
    EXPECT_EQ(s->m_vStickDelta, eng::Vec2(0));
}

TEST_F(FrameTest, TouchDragTurnsTheLookPivotByEachTwinsScales) {
    UserDataS::inst().AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    struct Case {
        const char* what;
        bool online;
        eng::PlatformKind platform;
        bool aim;
        bool sniper;
        float yawPerPixel;
    };
    // Aiming cuts the online scale of 0.15 to 0.3 of its value, 0.045, and a sniper rifle to a
    // tenth, 0.015. A negative scale turns the look against the drag; on a phone the campaign uses
    // only a third of its desktop scale.
    const Case cases[] = {
        {"online desktop", true, eng::PlatformKind::Desktop, false, false, 0.15f},
        {"online phone turns against the finger", true, eng::PlatformKind::Android, false, false, -0.15f},
        {"online aiming", true, eng::PlatformKind::Desktop, true, false, 0.045f},
        {"online aiming a sniper rifle", true, eng::PlatformKind::Desktop, true, true, 0.015f},
        {"campaign desktop", false, eng::PlatformKind::Desktop, false, false, 0.15f},
        {"campaign phone", false, eng::PlatformKind::Android, false, false, -0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        world.Service<eng::Platform>().Set(c.platform);
        GameModeS::inst().SetGameMode(c.sniper ? GameModeS::SNIPE : GameModeS::STAGE);
        // The base class pointer lets the same lines drive both twins.
        SoldierCore* s = c.online ? static_cast<SoldierCore*>(Online()) : static_cast<SoldierCore*>(Campaign());
        // An online soldier's weapon comes from the player registry, so a player with the rifle in
        // a slot is registered before SetType; the assert makes sure that the sniper scale is
        // really what gets tested.
        if (c.online && c.sniper) {
            FakePlayerManager* registry = world.CreateObject("Scripts")->AddComponent<FakePlayerManager>();
            registry->players[0] = eng::NetPlayer{0, "x", 0, {{"slot1", 17}}, false};
            static_cast<PlayerNode*>(s)->SetType(SoldierCore::CLASSTYPE::ASSAULT);
            ASSERT_EQ(s->GetGearType(), GearManager::SNIPER);
        }
        s->m_bAim = c.aim;
        s->lookPivot()->SetLocalEulerAngles(eng::Vec3(0, 10, 0));
        s->OnTouchMove(eng::Vec2(20, 0));
        float yaw = s->lookPivot()->localEulerAngles().y;
        // Folds angles above 180 to negative ones, so that the difference would hold across zero.
        // Starting at 10 with steps of at most 20 * 0.15 = 3 degrees, the yaw here stays between 7
        // and 13.
        if (yaw > 180) yaw -= 360;
        EXPECT_NEAR(yaw - 10, 20 * c.yawPerPixel, 1e-3f);
    }
    // The campaign look is flat while sprinting and still while locked.
    world.Service<eng::Platform>().Set(eng::PlatformKind::Desktop);
    PlayerNodeS* s = Campaign();
    // The sensitivity multiplies the scale: 10 pixels * 0.15 * 2 give the 3 degrees of yaw
    // expected below.
    s->m_fSensitive = 2;
    s->m_bSprint = true;
    // The pitch starts at 5 so that it has something to lose: sprinting sets it to 0 and ignores
    // the vertical part of the drag.
    s->lookPivot()->SetLocalEulerAngles(eng::Vec3(5, 0, 0));
    s->OnTouchMove(eng::Vec2(10, 10));
    EXPECT_NEAR(s->lookPivot()->localEulerAngles().x, 0, 1e-4f);
    EXPECT_NEAR(s->lookPivot()->localEulerAngles().y, 3, 1e-4f);
    // The same drag would add another 3 degrees; under the lock the yaw stays at 3.
    s->m_bUserLock = true;
    s->OnTouchMove(eng::Vec2(10, 10));
    EXPECT_NEAR(s->lookPivot()->localEulerAngles().y, 3, 1e-4f);
}

TEST_F(FrameTest, FreezeActsOnTheLocalPlayerOnly) {
    PlayerNode* remote = Online();
    remote->OnFreeze(true);
    EXPECT_EQ(remote->GetComponent<eng::Rigidbody>()->constraints(), eng::kFreezeAll);   // as its set-up left it
    PlayerNodeS* s = Campaign();
    auto* body = s->GetComponent<eng::Rigidbody>();
    s->OnFreeze(true);
    // The y position stays free, so a frozen soldier can still fall or settle on the ground.
    EXPECT_EQ(body->constraints(), eng::kFreezePositionX | eng::kFreezePositionZ | eng::kFreezeRotation);
    s->OnFreeze(false);
    // Lifting the freeze gives back only the position; rotation stays locked so that physics
    // cannot tip the soldier over.
    EXPECT_EQ(body->constraints(), eng::kFreezeRotation);
    s->OnFreezeAll();
    EXPECT_EQ(body->constraints(), eng::kFreezeAll);
}

TEST_F(FrameTest, DebugKeysWorkOnlyWithTheDebugSetting) {
    eng::GUI::Install(world);
    PlayerNode* s = Online();
    // The keys also need the local player's flag, which is taken away again at the end to test the
    // remote case.
    s->m_bUser = true;
    eng::Input& input = world.Service<eng::Input>();
    // Holds the key for one frame and lets it go for the next, so that each call is a new press.
    auto release = [&](const char* key) {
        input.InjectKey(key, true);
        Step();
        input.InjectKey(key, false);
        Step();
    };
    release("f");
    EXPECT_FALSE(s->m_Animator->GetBool("IsRevive"));
    world.Service<GameConfig>().debugKeys = true;
    release("f");
    EXPECT_TRUE(s->m_Animator->GetBool("IsRevive"));
    // The second key clears the flag that the first one set, which also prepares the check that
    // follows.
    release("g");
    EXPECT_FALSE(s->m_Animator->GetBool("IsRevive"));
    // A remote copy ignores them.
    s->m_bUser = false;
    release("f");
    EXPECT_FALSE(s->m_Animator->GetBool("IsRevive"));
    // Reads the game's config file directly, apart from the setting changed above, to check that
    // the debug keys are off there.
    EXPECT_FALSE(GameConfig::Load(std::string(MURK_DATA_DIR) + "/config/game.json").debugKeys);
}

}  // namespace
