// Cover movement of the soldiers: the probe, taking cover at the anchor with
// its facing, turning and walking along the cover, and leaving it.
#include "CombatRig.h"

#include "engine/render/Renderer.h"
#include "game/soldier/CoverFX.h"

#include <cmath>

namespace {

using ANISTATE = SoldierCore::ANISTATE;

// Fixture that adds the shared way into cover. The probe runs in the frame step and the request
// acts on what it last hit, so each helper steps the world before or after the request and reports
// the soldier's own flags.
class CoverMoveTest : public CombatTest {
protected:
    // Probes (one frame) and takes cover.
    bool Take(SoldierCore& s) {
        // The frame must come before the request: without it there is no probe hit to act on and
        // the request is refused.
        Step(1, kDt);
        s.OnCover(true, false);
        return s.m_bCover;
    }
    // Takes cover and waits for the approach to end.
    bool TakeAndSettle(SoldierCore& s) {
        // A refused request has no approach to wait for. Without this return the wait could
        // succeed at once, because it only looks for m_bCovering being false.
        if (!Take(s)) return false;
        return StepUntil([&] { return !s.m_bCovering; });
    }
};

TEST_F(CoverMoveTest, TakesCoverWithinThreeMetresAndApproachesTheAnchorFacingIt) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    // The distance runs to the near face of the block, which is why the probe reads back the same
    // 3.1.
    CoverNode* far = Cover(3.1f, CoverNode::COVERTYPE::LOW);
    Step(1, kDt);
    EXPECT_NEAR(s->m_fColDistance, 3.1f, 0.01f);
    s->OnCover(true, false);
    EXPECT_FALSE(s->m_bCover) << "3.1 m is too far";
    EXPECT_FALSE(s->m_pCoverNode);
    // The far block has to go before the near one is placed, so that the next probe can only meet
    // the 2.9 m block.
    world.Destroy(&far->gameObject());

    CoverNode* cover = Cover(2.9f, CoverNode::COVERTYPE::LOW);
    ASSERT_TRUE(Take(*s));
    EXPECT_TRUE(s->m_bCovering);
    EXPECT_EQ(s->m_pCoverNode.get(), cover);
    EXPECT_EQ(s->m_AniState, ANISTATE::COVER_R);
    EXPECT_FALSE(s->m_bHighCover);
    // The block lies straight ahead, so the inward direction is 0 and the yaw is 0 + 5.
    EXPECT_NEAR(Yaw(*s), 5, 1e-3f) << "the inward direction plus 5 degrees";
    EXPECT_TRUE(s->animator()->GetBool("IsLoR"));
    // The cover layer takes the full weight in the request itself, not gradually during the
    // approach.
    EXPECT_FLOAT_EQ(s->animator()->GetLayerWeight(SoldierCore::kCoverLayer), 1);
    EXPECT_FLOAT_EQ(s->animator()->GetLayerWeight(SoldierCore::kMoveLayer), 0);
    EXPECT_TRUE(Logged("OnCover = True"));
    EXPECT_TRUE(Logged("toCover!!!"));
    int frames = 0;
    // The cap of 100 keeps the loop finite if the approach never ends; the frame count below then
    // fails the test.
    while (s->m_bCovering && frames < 100) {
        Step(1, kDt);
        ++frames;
    }
    // 1 / 1.8 is about 0.556 s, or 27.8 frames of 0.02 s, so the approach ends within frame 28.
    EXPECT_EQ(frames, 28) << "1 / 1.8 s at 50 frames a second";
    EXPECT_EQ(MoveState(*s), "Cover");
    const eng::Vec3 anchor = cover->GetPlanePosition();
    EXPECT_NEAR(s->GetPosition().x, anchor.x, 0.02f);
    EXPECT_NEAR(s->GetPosition().z, anchor.z, 0.02f);
    // The near face is at z = 2.9 and the anchor at 2.6, so the soldier stands 0.3 m in front of
    // the block.
    EXPECT_NEAR(anchor.z, 2.6f, 1e-4f);
}

TEST_F(CoverMoveTest, TheAnchorMustLieAtTheSoldiersFloor) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    const float feet = s->GetPosition().y;
    // The two lifts bracket a limit of 0.3 m between the soldier's feet and the anchor's floor:
    // 0.31 is refused and 0.29 is taken.
    for (auto [lift, taken] : {std::pair{0.31f, false}, std::pair{0.29f, true}}) {
        SCOPED_TRACE(lift);
        CoverNode* cover = Cover(2, CoverNode::COVERTYPE::LOW, eng::Vec3(4, 1, 0.7f), 0, feet + lift);
        // The probe runs again for each block, so the request acts on this case's block and not on
        // the last one.
        Step(1, kDt);
        s->OnCover(true, false);
        EXPECT_EQ(s->m_bCover, taken);
        EXPECT_EQ(static_cast<bool>(s->m_pCoverNode), taken) << "a refused anchor drops the cover point";
        world.Destroy(&cover->gameObject());
        Step(1, kDt);
    }
}

TEST_F(CoverMoveTest, TheSideFractionPicksTheFacingAndALeftFacingTurnsAtTheEndOfTheApproach) {
    // The yaw column is the one after the approach; at entry every case has a yaw of 5.
    struct Case { const char* what; float fraction; CoverNode::COVERTYPE type; ANISTATE side; float yaw; };
    // The blocks are 4 m wide and the soldier stands at x = 0. For 40 % the offset is 2 - 4 * 0.4
    // = 0.4, so the block spans -1.6 to 2.4 and the probe hits 1.6 m from its start, 1.6 / 4 =
    // 0.4. Exactly 50 % still counts as the right side.
    const Case cases[] = {
        {"low, 40 %", 0.4f, CoverNode::COVERTYPE::LOW, ANISTATE::COVER_L, 5 + 225},
        {"low, 50 %", 0.5f, CoverNode::COVERTYPE::LOW, ANISTATE::COVER_R, 5},
        {"high, 40 %", 0.4f, CoverNode::COVERTYPE::HIGH, ANISTATE::COVER_L, 5 + 150},
    };
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case before has walked the soldier to an anchor, so x and z go back to 0; y is kept
        // so that the soldier stays on its floor.
        s->transform().SetPosition(eng::Vec3(0, s->GetPosition().y, 0));
        s->transform().SetEulerAngles(eng::Vec3(0));
        // The probe hits the side `fraction` along from its start (the -x end).
        CoverNode* cover = Cover(2, c.type, eng::Vec3(4, c.type == CoverNode::COVERTYPE::HIGH ? 2.2f : 1, 0.7f),
                                 2 - 4 * c.fraction);
        ASSERT_TRUE(Take(*s));
        EXPECT_NEAR(cover->GetAlpha(), c.fraction, 1e-4f);
        EXPECT_EQ(s->m_AniState, c.side);
        // Even a left facing enters with the plain yaw of 5. The extra 225 (low) or 150 (high)
        // degrees come only when the approach ends.
        EXPECT_NEAR(Yaw(*s), 5, 1e-3f) << "the entry yaw";
        ASSERT_TRUE(StepUntil([&] { return !s->m_bCovering; }));
        EXPECT_NEAR(Yaw(*s), c.yaw, 1e-3f);
        // m_ColRotation keeps the entry yaw, so the turn to the left is not carried into it.
        EXPECT_NEAR(s->m_ColRotation.y, 5, 1e-3f);
        // Leaving is forced, and the wait covers both the layer fade and the exit blend. Only then
        // is the block destroyed, so the next case starts with a soldier that is out of cover.
        s->OnCover(false, true);
        StepUntil([&] { return s->m_AniState == ANISTATE::NONE && !s->m_bCoveringExit; });
        world.Destroy(&cover->gameObject());
        Step(1, kDt);
    }
}

TEST_F(CoverMoveTest, EntryYawIsTheInwardDirectionOfEverySide) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    // A cover 2 m ahead in each of the four directions; the soldier faces it.
    struct Case { float facing; float yaw; };
    // The yaw is the facing plus 5 in each case. The 45 degree case shows that the direction
    // follows the side that was hit and is not rounded to an axis.
    for (const Case& c : {Case{0, 5}, Case{90, 95}, Case{180, 185}, Case{270, 275}, Case{45, 50}}) {
        SCOPED_TRACE(c.facing);
        s->transform().SetPosition(eng::Vec3(0, s->GetPosition().y, 0));
        s->transform().SetEulerAngles(eng::Vec3(0, c.facing, 0));
        const eng::Vec3 ahead = s->transform().forward();
        eng::GameObject* go = world.CreatePrimitive("Cube", "Cover");
        // The centre is 2.35 m ahead: 2 m to the near face plus half of the 0.7 m depth. At a
        // height of 0.5 the 1 m block rests on y = 0.
        go->transform().SetPosition(eng::Vec3(0, 0.5f, 0) + ahead * 2.35f);
        go->transform().SetEulerAngles(eng::Vec3(0, c.facing, 0));
        go->transform().SetLocalScale(eng::Vec3(4, 1, 0.7f));
        go->AddComponent<CoverNode>()->m_CoverType = CoverNode::COVERTYPE::LOW;
        ASSERT_TRUE(Take(*s));
        EXPECT_NEAR(Yaw(*s), c.yaw, 1e-2f);
        // The hit normal points back at the soldier, so it cancels out against the forward
        // direction.
        EXPECT_NEAR(glm::length(s->m_ColNormal + ahead), 0, 1e-4f);
        s->OnCover(false, true);
        StepUntil([&] { return s->m_AniState == ANISTATE::NONE && !s->m_bCoveringExit; });
        world.Destroy(go);
        Step(1, kDt);
    }
}

TEST_F(CoverMoveTest, TurningBlocksWalkingUntilItEndsThenTheAnchorSlides) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    // A width of 6 m leaves room to slide: from the middle there are 3 m to either end.
    CoverNode* cover = Cover(2, CoverNode::COVERTYPE::LOW, eng::Vec3(6, 1, 0.7f));
    ASSERT_TRUE(TakeAndSettle(*s));
    ASSERT_EQ(s->m_AniState, ANISTATE::COVER_R);
    // The stick is used only after the motion for the right facing has been reached; the walk to
    // the left below waits for its own motion in the same way.
    ASSERT_TRUE(StepUntil([&] { return s->m_idxMotion == PlayerNodeS::CoverLo_CoverR; }));

    // A push against the current facing only turns the soldier. Walking left takes another push
    // once the turn has ended.
    s->UpdateStick(eng::Vec2(-0.5f, 0), 0, false);
    EXPECT_EQ(s->m_AniState, ANISTATE::COVER_L);
    EXPECT_TRUE(s->m_bRotate);
    EXPECT_FLOAT_EQ(s->m_fRotateTime, 0.9f);
    // A turn made in cover adds 120 degrees to the entry yaw, not the 225 that a low cover adds at
    // the end of the approach.
    EXPECT_NEAR(Yaw(*s), 5 + 120, 1e-3f);
    EXPECT_TRUE(s->animator()->GetBool("IsLoL"));
    EXPECT_TRUE(Logged("OnCoverDirection = COVER_L"));
    // The old side's flag goes 0.1 s later.
    EXPECT_TRUE(s->animator()->GetBool("IsLoR"));
    // Six frames are 0.12 s, just past the 0.1 s delay but well inside the 0.9 s turn.
    Step(6, kDt);
    EXPECT_FALSE(s->animator()->GetBool("IsLoR"));

    s->UpdateStick(eng::Vec2(-0.5f, 0), 0, false);
    EXPECT_EQ(cover->m_WalkType, CoverNode::WALKTYPE::NONE) << "no walking during the turn";
    EXPECT_NEAR(cover->GetAlpha(), 0.5f, 1e-4f);
    ASSERT_TRUE(StepUntil([&] { return !s->m_bRotate; }));
    StepUntil([&] { return s->m_idxMotion == PlayerNodeS::CoverLo_CoverL; });
    s->UpdateStick(eng::Vec2(-0.5f, 0), 0, false);
    EXPECT_EQ(cover->m_WalkType, CoverNode::WALKTYPE::LEFT);
    EXPECT_TRUE(s->animator()->GetBool("IsWalk"));
    const float x = s->GetPosition().x;
    Step(10, kDt);
    // The fraction counts from the -x end, so walking left lowers it.
    EXPECT_LT(cover->GetAlpha(), 0.5f);
    EXPECT_LT(s->GetPosition().x, x - 0.05f) << "the soldier stays on the sliding anchor";
    // At most a slide step behind: the soldier and the cover point each take a physics step.
    EXPECT_NEAR(s->GetPosition().x, cover->GetPlanePosition().x, 0.0625f + 1e-3f);
    // Released, the anchor stops.
    s->UpdateStick(eng::Vec2(0), 0, false);
    EXPECT_EQ(cover->m_WalkType, CoverNode::WALKTYPE::NONE);
    EXPECT_FALSE(s->animator()->GetBool("IsWalk"));
}

TEST_F(CoverMoveTest, LeavingAtAnEndRunsOutUnlessAnAimSideIsBeyondOrItIsForced) {
    // Limit, aimBeyond and force are the inputs and runOut is the result: it takes the limit
    // without either of the other two.
    struct Case { const char* what; bool limit; bool aimBeyond; bool force; bool runOut; };
    const Case cases[] = {
        {"away from the ends", false, false, false, false},
        {"at an end", true, false, false, true},
        {"at an end with an aim side beyond", true, true, false, false},
        {"at an end, forced", true, false, true, false},
    };
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s->transform().SetPosition(eng::Vec3(0, s->GetPosition().y, 0));
        s->transform().SetEulerAngles(eng::Vec3(0));
        CoverNode* cover = Cover(2, CoverNode::COVERTYPE::LOW);
        ASSERT_TRUE(TakeAndSettle(*s));
        // The end is set by hand instead of being walked to, so the cases differ only in these
        // flags.
        cover->SetLimit(c.limit, true);
        cover->m_bRight = true;
        if (c.aimBeyond) cover->m_listAim = {false, false, false, true};  // the side after side 2
        s->OnCover(false, c.force);
        EXPECT_FALSE(s->m_bCover);
        // The cover point is dropped at once, even when a run-out still has 0.4 s to go.
        EXPECT_FALSE(s->m_pCoverNode);
        EXPECT_TRUE(s->m_bCoveringExit);
        EXPECT_EQ(s->m_bRunOut, c.runOut);
        EXPECT_EQ(s->animator()->GetBool("IsRunOut"), c.runOut);
        if (c.runOut) {
            // During a run-out the soldier keeps its cover state; FINISH comes only after it,
            // while the other cases are in FINISH straight after the request.
            EXPECT_EQ(s->m_AniState, ANISTATE::COVER_R);
            // 19 frames are 0.38 s and two more make 0.42 s, which brackets the 0.4 s of the
            // run-out.
            Step(19, kDt);
            EXPECT_TRUE(s->m_bRunOut);
            EXPECT_EQ(MoveState(*s), "Cover");
            Step(2, kDt);
            EXPECT_FALSE(s->m_bRunOut) << "0.4 s";
            EXPECT_FALSE(s->animator()->GetBool("IsRunOut"));
        }
        EXPECT_EQ(s->m_AniState, ANISTATE::FINISH);
        // The move graph needs one more frame after FINISH to go from Cover to Walk.
        Step(1, kDt);
        EXPECT_EQ(MoveState(*s), "Walk");
        EXPECT_FALSE(s->animator()->GetBool("IsLoR"));
        // The layers fade back over a second.
        ASSERT_TRUE(StepUntil([&] { return s->m_AniState == ANISTATE::NONE; }, 60));
        EXPECT_FLOAT_EQ(s->animator()->GetLayerWeight(SoldierCore::kMoveLayer), 1);
        EXPECT_FLOAT_EQ(s->animator()->GetLayerWeight(SoldierCore::kCoverLayer), 0);
        EXPECT_EQ(cover->m_WalkType, CoverNode::WALKTYPE::NONE) << "left as it was";
        StepUntil([&] { return !s->m_bCoveringExit; });
        world.Destroy(&cover->gameObject());
        Step(1, kDt);
    }
}

TEST_F(CoverMoveTest, PullingTheStickBackLeavesWithForce) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    CoverNode* cover = Cover(2, CoverNode::COVERTYPE::LOW);
    ASSERT_TRUE(TakeAndSettle(*s));
    // With the limit on, the lack of a run-out below comes from the force and not from being away
    // from an end.
    cover->SetLimit(true, true);
    // The angle belongs to the stick vector: straight back goes with 90, as straight ahead goes
    // with -90.
    s->UpdateStick(eng::Vec2(0, -0.8f), 90, false);
    EXPECT_FALSE(s->m_bCover);
    EXPECT_FALSE(s->m_bRunOut) << "forced: no run-out";
    EXPECT_EQ(s->m_AniState, ANISTATE::FINISH);
}

TEST_F(CoverMoveTest, TheTwinsDifferInRepeatsAndAnimatorSpeeds) {
    // Campaign: a repeated request is refused and the speeds stay the motion step's.
    PlayerNodeS* c = Campaign();
    ASSERT_TRUE(c);
    CoverNode* low = Cover(2, CoverNode::COVERTYPE::LOW);
    ASSERT_TRUE(TakeAndSettle(*c));
    // 0.3 is a marker value. A new side search from in front of the block's middle would write 0.5
    // over it, so an unchanged 0.3 shows that the request did nothing.
    low->m_fAlpha = 0.3f;
    c->OnCover(true, false);
    EXPECT_FLOAT_EQ(low->GetAlpha(), 0.3f) << "no second side search";
    c->OnCover(false, true);
    EXPECT_FALSE(c->m_bCover);
    // The campaign soldier hangs below a root object, so the root is destroyed; the online soldier
    // further down is destroyed directly.
    world.Destroy(&c->transform().root()->gameObject());
    world.Destroy(&low->gameObject());
    Step(1, kDt);

    struct Case { CoverNode::COVERTYPE type; float exitSpeed; };
    for (const Case& k : {Case{CoverNode::COVERTYPE::LOW, 1.8f}, Case{CoverNode::COVERTYPE::HIGH, 1.5f}}) {
        SCOPED_TRACE(static_cast<int>(k.type));
        PlayerNode* s = Online(true);
        ASSERT_TRUE(s);
        auto* fx = s->gameObject().AddComponent<CoverFX>();
        s->m_pCoverFX = fx;
        // Both types get the same 2.2 m block, so the exit speed can only depend on m_CoverType
        // and not on the height.
        CoverNode* cover = Cover(2, k.type, eng::Vec3(4, 2.2f, 0.7f));
        Step(1, kDt);
        EXPECT_TRUE(fx->m_pCoverFX->GetComponentInChildren<eng::Renderer>(true)->enabled()) << "the marker shows";
        s->OnCover(true, false);
        ASSERT_TRUE(s->m_bCover);
        EXPECT_FLOAT_EQ(s->animator()->speed(), 2);
        // The marker is checked after a frame, since the effect follows the cover state in the
        // frame step.
        Step(1, kDt);
        EXPECT_FALSE(fx->m_pCoverFX->GetComponentInChildren<eng::Renderer>(true)->enabled()) << "hidden in cover";
        // A repeated request runs the side search again.
        cover->m_fAlpha = 0.3f;
        s->OnCover(true, false);
        EXPECT_FLOAT_EQ(cover->GetAlpha(), 0.5f);
        s->OnCover(false, true);
        // The exit speed depends on the type of the cover being left, so it has to be chosen while
        // the cover point is still known.
        EXPECT_FLOAT_EQ(s->animator()->speed(), k.exitSpeed);
        // Leaving again without a cover point: 1.6.
        s->OnCover(false, true);
        EXPECT_FLOAT_EQ(s->animator()->speed(), 1.6f);
        ASSERT_TRUE(StepUntil([&] { return !s->m_bCoveringExit; }));
        EXPECT_FLOAT_EQ(s->animator()->speed(), 1) << "back to 1 when the exit blend ends";
        world.Destroy(&s->gameObject());
        world.Destroy(&cover->gameObject());
        Step(1, kDt);
    }
}

TEST_F(CoverMoveTest, RefusalsAndTheStaleProbeHit) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    // No block exists and no frame has run in this test, so there is nothing for the request to
    // act on.
    s->OnCover(true, false);
    EXPECT_FALSE(s->m_bCover) << "no probe hit yet";
    CoverNode* cover = Cover(2, CoverNode::COVERTYPE::LOW);
    Step(1, kDt);
    ASSERT_EQ(s->m_ColObject.get(), &cover->gameObject());
    // Turned 70 degrees the probe misses and keeps its last hit, which a
    // request then acts on.
    s->transform().SetEulerAngles(eng::Vec3(0, 70, 0));
    Step(1, kDt);
    EXPECT_EQ(s->m_ColObject.get(), &cover->gameObject());
    // The stale hit stays in place for the refusals below. Each blocking state is set alone and
    // cleared before the next, so each refusal has a single cause.
    s->m_fSlideTime = 1.5f;
    s->OnCover(true, false);
    EXPECT_FALSE(s->m_bCover) << "late in a slide";
    s->m_fSlideTime = 0;
    s->m_bDeath = true;
    s->OnCover(true, false);
    EXPECT_FALSE(s->m_bCover) << "dead";
    s->m_bDeath = false;
    // The same request now succeeds with nothing changed but the cleared flags, which shows that
    // the slide and the death caused the refusals and not the missed probe.
    s->OnCover(true, false);
    EXPECT_TRUE(s->m_bCover) << "the stale hit";
}

}  // namespace
