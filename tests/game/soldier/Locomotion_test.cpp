// Roll button, sprint, slide, vault, climb, crouch and falling, and the
// replays of slide, vault and climb on a remote copy.
#include "BodyRig.h"

#include "engine/graph/Graph.h"
#include "engine/net/NetView.h"
#include "engine/physics/Rigidbody.h"

namespace {

// Drives soldiers through their input handlers and then steps the world by whole frames of kDt.
// With 10 frames to 0.2 s a frame is 0.02 s, so timers are checked one frame before and one frame
// after they run out. A change to a duration in the soldier code means recounting the frames here.
class LocomotionTest : public BodyTest {
protected:
    // A local soldier with no cover near.
    PlayerNode* Runner(eng::Vec3 at = eng::Vec3(0)) {
        // The first argument makes the soldier local; the replay test passes false to get a remote
        // copy.
        PlayerNode* s = Online(true, at);
        s->m_fColDistance = 100;
        return s;
    }
    // What the display does on a touch release.
    static void Release(SoldierCore& s) {
        // Both releases are sent whatever the press turned into, since the caller does not know
        // whether it became a roll or a sprint.
        s.OnSprint(false);
        s.OnRoll(false);
    }
};

// A sprint starts while the button is still down, a roll starts on release, and the hold time
// decides between them. The cases put the border somewhere between 0.2 s and 0.4 s.
TEST_F(LocomotionTest, RollButtonRollsOnAQuickReleaseAndSprintsWhenHeld) {
    struct Case {
        const char* what;
        int heldFrames;  // -1: released in the frame of the press
        bool roll, sprint;
    };
    const Case cases[] = {
        {"press and release within one frame: the hold timer is still 0", -1, false, false},
        {"released after 0.2 s: a roll", 10, true, false},
        {"held 0.4 s: a sprint", 20, false, true},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Soldiers of earlier cases are not removed, so each new one stands 3 m further along x to
        // keep clear of them.
        PlayerNode* s = Runner(eng::Vec3(x += 3, 0, 0));
        eng::Animator* a = s->m_Animator.get();
        s->OnRoll(true);
        EXPECT_TRUE(s->m_bRollPress);
        if (c.heldFrames < 0) {
            Release(*s);
        } else {
            Step(c.heldFrames, kDt);
            // Read before the release: after 20 frames the sprint must already be running, and
            // after 10 frames it must not.
            EXPECT_EQ(s->m_bSprint, c.sprint);
            Release(*s);
        }
        EXPECT_FALSE(s->m_bRollPress);
        EXPECT_EQ(s->m_bRolling, c.roll);
        EXPECT_EQ(a->GetBool("IsRoll"), c.roll);
        if (c.roll) {
            EXPECT_EQ(a->speed(), 1);
            // 19 frames are 0.38 s and the two below make 0.42 s, which brackets the roll's end at
            // about 0.4 s.
            Step(19, kDt);
            EXPECT_TRUE(a->GetBool("IsRoll"));
            Step(2, kDt);
            EXPECT_FALSE(a->GetBool("IsRoll"));
            EXPECT_FALSE(s->m_bRolling);
        }
        if (c.sprint) {
            // The release ends the sprint through its 0.4 s exit.
            EXPECT_TRUE(s->m_bSprintExit);
            EXPECT_FALSE(s->FSM_Move->GetBool("SprintIsPressed"));
            // 21 frames are 0.42 s, one frame past the exit time, so both the flag and the
            // animator must have let go.
            Step(21, kDt);
            EXPECT_FALSE(s->m_bSprint);
            EXPECT_FALSE(a->GetBool("IsSprint"));
        }
    }
}

TEST_F(LocomotionTest, ARollPressDuringTheSprintLoopSlidesAndTheSlideDipsTheViewForASecond) {
    PlayerNode* s = Runner();
    eng::Animator* a = s->m_Animator.get();
    s->OnSlide(false);
    EXPECT_FALSE(s->m_bSlide) << "the online slide starts only from the sprint loop";

    // The state is written directly, which spares the test from running up to the loop. The same
    // call to OnRoll now takes the slide branch.
    s->m_idxMotion = PlayerNode::Rifle_SprintLoop;
    s->OnRoll(true);
    ASSERT_TRUE(s->m_bSlide);
    EXPECT_FALSE(s->m_bRoll) << "no roll hold from the sprint loop";
    EXPECT_EQ(a->speed(), 1.5f);
    EXPECT_EQ(Motion(*s), PlayerNode::Slide);
    const eng::Vec3 start = s->m_CamStart;
    EXPECT_EQ(start.z, 0.2f);
    const float z0 = s->GetPosition().z;
    // 25 frames are 0.5 s, half of the slide, where the view is expected 0.6 below the start
    // recorded in m_CamStart.
    Step(25, kDt);
    EXPECT_NEAR(s->m_VRCamera->localPosition().y, start.y - 0.6f, 0.03f);
    EXPECT_GT(s->GetPosition().z - z0, 0.5f) << "pushed along its forward axis";
    // Together with the 25 frames above this is 0.98 s, still sliding; two more make 1.02 s and
    // the slide is over.
    Step(24, kDt);
    EXPECT_TRUE(s->m_bSlide);
    Step(2, kDt);
    EXPECT_FALSE(s->m_bSlide);
    EXPECT_EQ(a->speed(), 1);
}

TEST_F(LocomotionTest, VaultStepsOutOfCoverFacesItAndFloatsForTwoSeconds) {
    PlayerNode* s = Runner();
    auto* body = s->GetComponent<eng::Rigidbody>();
    s->OnVault(false);
    EXPECT_FALSE(s->m_bVault) << "only from cover";

    s->m_bCover = true;
    // The normal points away from the cover. The vault therefore steps 0.4 along it, to x - 0.4,
    // and turns against it, toward +x, which is a yaw of 90.
    s->m_ColNormal = eng::Vec3(-1, 0, 0);   // the cover lies toward +x
    const eng::Vec3 p = s->GetPosition();
    s->OnVault(false);
    EXPECT_TRUE(s->m_bVault);
    EXPECT_TRUE(s->m_Animator->GetBool("IsVault"));
    EXPECT_EQ(s->m_Animator->speed(), 1.2f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_NEAR(s->GetPosition().x, p.x - 0.4f, 1e-4f);
    EXPECT_NEAR(s->transform().eulerAngles().y, 90, 0.01f);
    EXPECT_NEAR(s->facingAngle, 90, 0.01f);
    // 99 frames are 1.98 s and the two below make 2.02 s. Gravity has to come back with the end of
    // the vault, or the soldier would go on floating.
    Step(99, kDt);
    EXPECT_TRUE(s->m_bVault);
    Step(2, kDt);
    EXPECT_FALSE(s->m_bVault);
    EXPECT_FALSE(s->m_Animator->GetBool("IsVault"));
    EXPECT_TRUE(body->useGravity());
}

TEST_F(LocomotionTest, SprintRefusalsDifferByTwin) {
    PlayerNode* online = Runner();
    // Each refusing flag is cleared before the next is set, so that a refusal has one cause.
    online->m_bCrouch = true;
    online->OnSprint(true);
    EXPECT_FALSE(online->m_bSprint) << "crouched";
    online->m_bCrouch = false;
    online->m_bDeath = true;
    online->OnSprint(true);
    EXPECT_FALSE(online->m_bSprint) << "dead";
    online->m_bDeath = false;
    online->OnSprint(true);
    online->OnSprint(true);   // the online twin acts on a repeat
    EXPECT_TRUE(online->m_bSprint);
    EXPECT_TRUE(online->FSM_Move->GetBool("SprintIsPressed"));

    PlayerNodeS* campaign = Campaign();
    Step(2, kDt);
    // The campaign soldier is not sprinting yet, so this release changes nothing and must not
    // start an exit.
    campaign->OnSprint(false);
    EXPECT_FALSE(campaign->m_bSprintExit) << "a release equal to the state is refused";
    campaign->OnSprint(true);
    EXPECT_TRUE(campaign->m_bSprint);
    EXPECT_FALSE(campaign->FSM_Move->GetBool("SprintIsPressed"));
    // 0.3 marks the timer, so that a repeated press that writes to it is noticed below.
    campaign->m_fSprintTime = 0.3f;
    campaign->OnSprint(true);
    EXPECT_EQ(campaign->m_fSprintTime, 0.3f) << "a repeat is refused";
    // The sprint is still on, so this release does differ from the state and aiming is what
    // refuses it.
    campaign->m_bAim = true;
    campaign->OnSprint(false);
    EXPECT_FALSE(campaign->m_bSprintExit) << "refused while aiming";
}

TEST_F(LocomotionTest, CrouchTogglesTheCapsuleAndTheLayersAndBlendsTheAimPivot) {
    PlayerNode* s = Runner();
    eng::CapsuleCollider* capsule = Capsule(*s);
    eng::Animator* a = s->m_Animator.get();
    s->OnCrouch();
    EXPECT_TRUE(s->m_bCrouch);
    EXPECT_EQ(capsule->height(), 1.0f);
    // The centre is half the height, 0.5 for 1.0 and 0.85 for 1.7, which keeps the capsule's
    // bottom at the same level when it shrinks.
    EXPECT_EQ(capsule->center().y, 0.5f);
    EXPECT_TRUE(a->GetBool("IsCrouch"));
    EXPECT_EQ(a->GetLayerWeight(SoldierCore::kCrouchLayer), 1);
    EXPECT_EQ(a->GetLayerWeight(SoldierCore::kMoveLayer), 0);
    Step(34, kDt);   // 1 / 1.5 s
    // The 34 frames are 0.68 s, just past the blend's 0.667 s: the blend has ended itself and the
    // pivot rests at its low end.
    EXPECT_FALSE(s->m_bCrouchMove);
    EXPECT_NEAR(s->FSM_Aim->transform().localPosition().y, -0.6f, 1e-4f);

    s->OnCrouch();
    EXPECT_FALSE(s->m_bCrouch);
    EXPECT_EQ(capsule->height(), 1.7f);
    EXPECT_EQ(capsule->center().y, 0.85f);
    EXPECT_EQ(capsule->direction(), 1);
    EXPECT_EQ(a->GetLayerWeight(SoldierCore::kCrouchLayer), 0);

    s->m_bSprint = true;
    s->OnCrouch();
    EXPECT_FALSE(s->m_bCrouch) << "refused while sprinting";
}

TEST_F(LocomotionTest, FallingNarrowsTheCapsuleForEightTenthsOfASecond) {
    // Started 25 up, so that the narrow phase runs out well before the soldier lands.
    PlayerNode* s = Runner(eng::Vec3(0, 25, 0));
    eng::CapsuleCollider* capsule = Capsule(*s);
    ASSERT_GE(StepUntil([&] { return s->m_bFall; }, 100), 0);
    EXPECT_EQ(s->m_idxMotion, PlayerNode::Rifle_FallingLoop);
    EXPECT_EQ(capsule->radius(), 0.1f);
    Step(25, kDt);
    EXPECT_EQ(capsule->radius(), 0.1f);
    // 0.5 s of the 0.8 s have passed, which leaves about 0.3 s; two frames of slack allow for
    // rounding to whole frames.
    const int rest = StepUntil([&] { return !s->m_bFall; }, 50);
    EXPECT_NEAR(rest * kDt, 0.3f, 2 * kDt);
    EXPECT_EQ(capsule->radius(), 0.25f);
    EXPECT_EQ(s->m_idxMotion, PlayerNode::Rifle_FallingLoop) << "still falling";
}

TEST_F(LocomotionTest, ACopyReplaysSlideVaultAndClimbFromItsOwnersCalls) {
    PlayerNode* copy = Online(false);
    // The copy needs the id that the calls below carry as their argument.
    ASSERT_TRUE(copy->view()->SetSceneViewId(21));
    eng::Animator* a = copy->m_Animator.get();
    auto call = [&](const char* name) { return copy->view()->Dispatch(name, {21}, 2); };

    ASSERT_TRUE(call("OnSlideRPC"));
    EXPECT_EQ(Motion(*copy), PlayerNode::Slide);
    Step(1, kDt);
    EXPECT_EQ(Capsule(*copy)->height(), 1.0f) << "the low collider by the follow-up";
    // Unlike the vault and the climb below, a replayed slide leaves its flag clear and shows only
    // in the motion and the collider.
    EXPECT_FALSE(copy->m_bSlide);

    ASSERT_TRUE(call("OnVaultRPC"));
    EXPECT_EQ(Motion(*copy), PlayerNode::Rifle_Vault_1m);
    EXPECT_TRUE(copy->m_bVault);
    EXPECT_TRUE(a->GetBool("IsVault"));
    EXPECT_EQ(a->speed(), 1.2f);
    Step(1, kDt);
    EXPECT_EQ(Capsule(*copy)->height(), 1.7f);

    // Taken just before the call, because the climb lifts the copy by 0.5 at once, without a step.
    const float y = copy->GetPosition().y;
    ASSERT_TRUE(call("OnClimbRPC"));
    EXPECT_EQ(Motion(*copy), PlayerNode::Climb2m);
    EXPECT_TRUE(copy->m_bClimb);
    EXPECT_NEAR(copy->GetPosition().y, y + 0.5f, 1e-4f);
    EXPECT_FALSE(Logged("RPC OnClimbRPC")) << "a replay never sends again";
    // No timer runs on a copy: the replayed flags stay.
    Step(150, kDt);
    // The 150 frames are 3 s, longer than the 2 s after which a local soldier's vault ends.
    EXPECT_TRUE(copy->m_bVault);
    EXPECT_TRUE(copy->m_bClimb);
}

}  // namespace
