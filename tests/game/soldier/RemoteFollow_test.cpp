// A remote copy's follow-up of its animator state: colliders and gravity by
// motion, and the copy's knock-down following the owner's calls.
#include "BodyRig.h"

#include "engine/net/NetView.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/UserManager.h"
#include "game/soldier/SoldierMotionTables.h"

namespace {

using SoldierTables::RemoteCapsule;
using SoldierTables::RemoteGravity;

// Expected collider values. The axis is the number direction() reports, 1 in the upright rows and
// 2 in the lying and swimming ones, and centre is only the y part of the collider's centre.
struct Shape {
    int axis;
    float height, centre;
};
// The numbers are written out here, so the collider is checked against values of the test's own
// while the table supplies only the kind. WaterUpright and Standing share one shape.
Shape ShapeOf(RemoteCapsule c) {
    switch (c) {
        case RemoteCapsule::SwimOn: return {2, 1.7f, 1.2f};
        case RemoteCapsule::WaterUpright: return {1, 1.7f, 0.85f};
        case RemoteCapsule::WaterLying: return {2, 1.7f, 0.25f};
        case RemoteCapsule::Standing: return {1, 1.7f, 0.85f};
        case RemoteCapsule::Low: return {1, 1.0f, 0.5f};
    }
    // Reached only by a kind without a case above. The zero shape has height 0, which matches none
    // of the listed capsules.
    return {};
}

class FollowTest : public BodyTest {};

TEST_F(FollowTest, ANewMotionSetsTheCopysColliderAndGravityByTheTable) {
    struct Row {
        int motion;
        RemoteGravity gravity;
        RemoteCapsule capsule;
    };
    std::vector<Row> rows;
    // The rows are read from the table itself, so a motion added there is tested at once. A new
    // capsule kind also needs its case in ShapeOf.
    for (const auto& r : SoldierTables::kRemoteBody) rows.push_back({r.motion, r.gravity, r.capsule});
    // Unlisted motions stand, gravity as it was.
    rows.push_back({PlayerNode::CoverHi_CoverR, RemoteGravity::Unchanged, RemoteCapsule::Standing});
    rows.push_back({PlayerNode::Climb2m, RemoteGravity::Unchanged, RemoteCapsule::Standing});
    rows.push_back({PlayerNode::Water_ToUnderwater_Swim_Fwd, RemoteGravity::Unchanged, RemoteCapsule::Standing});

    PlayerNode* copy = Online(false);
    auto* body = copy->GetComponent<eng::Rigidbody>();
    eng::CapsuleCollider* capsule = Capsule(*copy);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.motion);
        // Start from the other gravity and from the swim collider, so every change shows.
        const bool gravityBefore = r.gravity != RemoteGravity::On;
        // A row that wants gravity on starts with it off; the others start with it on. An
        // Unchanged row must therefore still have it on afterwards.
        body->SetUseGravity(gravityBefore);
        if (r.capsule == RemoteCapsule::SwimOn) {
            copy->OnCCSwim(false);
            copy->OnCCHeight(false);
        } else {
            copy->OnCCSwim(true);
        }
        // Clearing the recorded motion makes the row's motion count as new. The zero fade makes it
        // current at once, so UpdateNPCInfo sees it without a step in between.
        copy->m_idxMotion = 0;
        copy->m_Animator->CrossFade(r.motion, 0);
        copy->UpdateNPCInfo();
        EXPECT_EQ(copy->m_idxMotion, r.motion);
        const Shape want = ShapeOf(r.capsule);
        EXPECT_EQ(capsule->direction(), want.axis);
        EXPECT_FLOAT_EQ(capsule->height(), want.height);
        EXPECT_FLOAT_EQ(capsule->center().y, want.centre);
        EXPECT_EQ(copy->m_bSwim, r.capsule == RemoteCapsule::SwimOn);
        const bool gravityAfter = r.gravity == RemoteGravity::Unchanged ? gravityBefore : r.gravity == RemoteGravity::On;
        EXPECT_EQ(body->useGravity(), gravityAfter);
        // The same motion again changes nothing.
        copy->OnCCHeight(r.capsule != RemoteCapsule::Standing);
        // The height was just set by hand and is read back here, so a second update that applied
        // the table again would show as a difference.
        const float h = capsule->height();
        copy->UpdateNPCInfo();
        EXPECT_EQ(capsule->height(), h);
    }
}

TEST_F(FollowTest, TheLocalPlayerOnlyTracksItsMotion) {
    PlayerNode* s = Online(true);
    eng::CapsuleCollider* capsule = Capsule(*s);
    s->m_Animator->CrossFade(PlayerNode::Slide, 0);
    // The local player gets its update from a step of the world. The motion is recorded, yet the
    // collider keeps the standing height of 1.7.
    Step(1, kDt);
    EXPECT_EQ(s->m_idxMotion, PlayerNode::Slide);
    EXPECT_EQ(capsule->height(), 1.7f);
}

TEST_F(FollowTest, ACopyIsUpAgainOnceItsMotionLeavesTheKnockDownAfterTheOwnersGettingUp) {
    // Both copies live in one world, so each gets its own place and view id: 6 m and 32 for
    // character 2, the origin and 30 for character 0.
    for (int character : {2, 0}) {
        SCOPED_TRACE(character);
        UserManager::inst().SetType(character);
        PlayerNode* copy = Online(false, eng::Vec3(3.0f * character, 0, 0));
        ASSERT_TRUE(copy->view()->SetSceneViewId(30 + character));
        const int id = copy->viewId();
        eng::Animator* a = copy->m_Animator.get();
        ASSERT_TRUE(copy->view()->Dispatch("OnDownRPC", {id, true}, 2));
        EXPECT_TRUE(copy->IsDown());
        // The move layer is silenced for as long as the copy is down; the end of this test expects
        // its weight back at 1.
        EXPECT_EQ(a->GetLayerWeight(SoldierCore::kMoveLayer), 0);
        // Lying, the copy stays down: it runs no down step of its own.
        Step(150, kDt);
        EXPECT_TRUE(copy->IsDown());
        EXPECT_EQ(copy->m_idxMotion, PlayerNode::Monster_Down_Idle);

        // A downed copy refuses its owner's weapon switch.
        ASSERT_TRUE(copy->view()->Dispatch("OnGearChageRPC", {id, 0}, 2));
        // The call itself is delivered, as the assertion before shows; the refusal is visible only
        // in the switch flag staying clear.
        EXPECT_FALSE(copy->m_bGear);

        ASSERT_TRUE(copy->view()->Dispatch("OnDownRPC", {id, false}, 2));
        EXPECT_TRUE(copy->IsDown()) << "still in the down motions";
        // The owner's call does not end the state at once. IsDown holds until the animator has
        // left the down motions, for which 100 steps are allowed; a negative result means they ran
        // out.
        const int up = StepUntil([&] { return !copy->IsDown(); }, 100);
        ASSERT_GE(up, 0);
        EXPECT_NE(copy->m_idxMotion, PlayerNode::Monster_Down_To_Stand);
        EXPECT_EQ(a->speed(), 1);
        EXPECT_EQ(a->GetLayerWeight(SoldierCore::kMoveLayer), 1);
        // Up again, it follows the owner's next switch.
        ASSERT_TRUE(copy->view()->Dispatch("OnGearChageRPC", {id, 0}, 2));
        EXPECT_TRUE(copy->m_bGear);
        // Only a medic's device shows downed teammates on their status.
        const std::vector<bool> shown = character == 2 ? std::vector<bool>{true, false} : std::vector<bool>{};
        // The medic's status hears one report for each of the two calls, in their order.
        EXPECT_EQ(Status(copy)->down, shown);
    }
    // The user manager is shared by the whole program, so the character is put back to 0 for the
    // tests that follow.
    UserManager::inst().SetType(0);
}

}  // namespace
