// Cover points: the sides of a box, the side search and its fractions, the
// sliding anchor, and the cover marker.
#include "SoldierFixture.h"

#include "engine/core/Math.h"
#include "engine/core/Time.h"
#include "engine/render/Renderer.h"
#include "game/soldier/CoverFX.h"
#include "game/soldier/CoverNode.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/SoldierCore.h"

#include <cmath>

namespace {

// Pins the geometry of a cover point: a box's four base edges become numbered sides, a probe with
// a position and a direction picks one, and a fraction along that side gives the anchor. Most
// tests call the cover point directly without running frames, so one call is one step of the
// slide. Later cases take degenerate sizes, turned boxes, the angle helpers and the marker drawn
// at the anchor. Only the marker's pulse needs world time to pass.
constexpr eng::Vec3 kFwd(0, 0, 1), kRight(1, 0, 0);

class CoverNodeTest : public SoldierTest {
protected:
    // A box cover point; its sides come from the cube's mesh under this transform.
    CoverNode* Box(eng::Vec3 position, eng::Vec3 scale, float yaw = 0) {
        eng::GameObject* go = world.CreatePrimitive("Cube", "Cover");
        go->transform().SetPosition(position);
        go->transform().SetLocalScale(scale);
        go->transform().SetEulerAngles(eng::Vec3(0, yaw, 0));
        // Added last, because the sides are already filled in when this returns and so use the
        // transform set above.
        return go->AddComponent<CoverNode>();
    }
    static bool Finite(eng::Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
};

TEST_F(CoverNodeTest, SidesRunAroundTheBoxWithOutwardNormalsAndLengthLimits) {
    // The ratio is 2.5 m over the side length, so 4 m gives 0.625. The end limits move outward as
    // sides get longer, from 0.25 at 1 m to 0.06 at 10 m.
    struct Case { float length; float ratio; float minAlpha, maxAlpha; };
    const Case cases[] = {
        {1, 2.5f, 0.25f, 0.75f},
        {4, 0.625f, 0.1f, 0.9f},
        {6, 2.5f / 6, 0.08f, 0.92f},
        {10, 0.25f, 0.06f, 0.94f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        CoverNode* cover = Box(eng::Vec3(0, 0.5f, 0), eng::Vec3(c.length, 1, c.length));
        ASSERT_EQ(cover->m_listPlane.size(), 4u);
        // Side order is +z, -x, -z, +x; other tests rely on it when they expect side 2 for a probe
        // coming from -z.
        const eng::Vec3 normals[] = {kFwd, -kRight, -kFwd, kRight};
        for (int i = 0; i < 4; ++i) {
            const CoverNode::PlaneNode& side = cover->m_listPlane[static_cast<std::size_t>(i)];
            EXPECT_EQ(side.index, i);
            EXPECT_NEAR(glm::length(side.vNormal - normals[i]), 0, 1e-5f) << "side " << i;
            EXPECT_NEAR(eng::Distance(side.vStart, side.vEnd), c.length, 1e-4f);
            EXPECT_NEAR(side.vStart.y, 0, 1e-5f) << "sides lie at the base";
            // The fraction grows to the right of a viewer outside the side.
            EXPECT_GT(glm::dot(side.vEnd - side.vStart, glm::cross(side.vNormal, eng::Vec3(0, 1, 0))), 0);
            EXPECT_NEAR(side.fDistance, c.ratio, 1e-5f);
            EXPECT_FLOAT_EQ(side.fMinAlpha, c.minAlpha);
            EXPECT_FLOAT_EQ(side.fMaxAlpha, c.maxAlpha);
        }
        world.Destroy(&cover->gameObject());
    }
}

TEST_F(CoverNodeTest, SearchFractionsSnapOutsideTheMiddleFortyPercent) {
    // A 10 m side facing -z; the probe runs straight at it from x along the side.
    struct Case { const char* what; float along; float alpha; bool limit; };
    // Hits in the middle part keep their fraction, others jump to a limit, 0.06 or 0.94 for 10 m.
    // The distance from the start counts without its sign, so 80 % before the start is treated
    // like 80 % along and lands at the far end.
    const Case cases[] = {
        {"20 %", 0.2f, 0.06f, true},
        {"31 %", 0.31f, 0.31f, false},
        {"50 %", 0.5f, 0.5f, false},
        {"69 %", 0.69f, 0.69f, false},
        {"80 %", 0.8f, 0.94f, true},
        {"beyond the end", 1.2f, 0.94f, true},
        {"25 % before the start", -0.25f, 0.06f, true},
        {"80 % before the start", -0.8f, 0.94f, true},
    };
    CoverNode* cover = Box(eng::Vec3(0, 0.5f, 0), eng::Vec3(10, 1, 1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const eng::Vec3 from(-5 + 10 * c.along, 0, -2);
        ASSERT_TRUE(cover->CheckPlane(from, kFwd));
        EXPECT_EQ(cover->m_idxPlane, 2);
        EXPECT_NEAR(cover->GetAlpha(), c.alpha, 1e-4f);
        EXPECT_EQ(cover->IsLimit(), c.limit);
        const eng::Vec3 anchor = cover->GetPlanePosition();
        EXPECT_NEAR(anchor.z, -0.8f, 1e-5f) << "0.3 m outside the side";
        // The snapped fraction places the anchor, not the probe: for 0.2 the fraction is 0.06 and
        // x is -4.4 rather than -3.
        EXPECT_NEAR(anchor.x, -5 + 10 * c.alpha, 1e-4f);
        EXPECT_NEAR(anchor.y, 0, 1e-5f);
        EXPECT_EQ(cover->GetPlaneNormal(), -kFwd);
    }
}

TEST_F(CoverNodeTest, SearchRefusesSidesBehindAcrossOrExcluded) {
    CoverNode* cover = Box(eng::Vec3(0, 0.5f, 0), eng::Vec3(1, 1, 1));
    struct Case { const char* what; eng::Vec3 from, dir; bool found; int side; };
    // A side is found only when the probe is strictly outside it and looks towards it at less than
    // 90 degrees. In the tie, the diagonal probe meets sides 1 and 2 at 45 degrees each.
    const Case cases[] = {
        {"in front, facing it", {0, 0, -2}, kFwd, true, 2},
        {"on the side's plane", {0, 0, -0.5f}, kFwd, false, -1},
        {"at 90 degrees to the inward direction", {0, 0, -2}, kRight, false, -1},
        {"facing away", {0, 0, -2}, -kFwd, false, -1},
        {"tie between two sides: the lower index", {-2, 0, -2}, eng::Normalized(kFwd + kRight), true, 1},
        {"zero direction", {0, 0, -2}, eng::Vec3(0), false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Seeded with values no case expects, so a failed search shows what it keeps and what it
        // resets: the side stays, the fraction returns to 0.5.
        cover->m_idxPlane = 3;
        cover->m_fAlpha = 0.2f;
        EXPECT_EQ(cover->CheckPlane(c.from, c.dir), c.found);
        if (c.found) {
            EXPECT_EQ(cover->m_idxPlane, c.side);
        } else {
            EXPECT_EQ(cover->m_idxPlane, 3) << "a failed search keeps the side";
            EXPECT_FLOAT_EQ(cover->GetAlpha(), 0.5f);
        }
    }
    // Excluded sides are skipped; lists shorter than the sides count as false.
    cover->m_listCull = {false, false, true};
    EXPECT_FALSE(cover->CheckPlane(eng::Vec3(0, 0, -2), kFwd));
    EXPECT_FALSE(cover->IsCullPlane(3));
    EXPECT_FALSE(cover->IsAimPlane(0));
    EXPECT_FALSE(cover->IsCullPlane(-1));
}

TEST_F(CoverNodeTest, TheAnchorSlidesAQuarterStepOfTheRatioUpToTheLimits) {
    CoverNode* cover = Box(eng::Vec3(0, 0.5f, 0), eng::Vec3(1, 1, 1));
    ASSERT_TRUE(cover->CheckPlane(eng::Vec3(0, 0, -2), kFwd));
    ASSERT_FLOAT_EQ(cover->GetAlpha(), 0.5f);
    cover->SetWalkType(CoverNode::WALKTYPE::NONE);
    for (int i = 0; i < 5; ++i) cover->OnFixedStep();
    EXPECT_FLOAT_EQ(cover->GetAlpha(), 0.5f) << "no walk direction, no move";

    // From 0.5 the 1 m side moves 0.0625 per step: 0.5625, 0.625, 0.6875, then 0.75, its upper
    // limit. The fraction is held there and the limit flag goes up.
    cover->SetWalkType(CoverNode::WALKTYPE::RIGHT);
    for (int step = 1; step <= 3; ++step) {
        cover->OnFixedStep();
        EXPECT_FLOAT_EQ(cover->GetAlpha(), 0.5f + 0.0625f * static_cast<float>(step));
        EXPECT_FALSE(cover->IsLimit());
    }
    for (int i = 0; i < 3; ++i) {
        cover->OnFixedStep();
        EXPECT_FLOAT_EQ(cover->GetAlpha(), 0.75f);
        EXPECT_TRUE(cover->IsLimit()) << "the fourth step and every one after it";
    }
    EXPECT_TRUE(cover->m_bRight);
    // The slide of 0.0625 m per step on any side length.
    const eng::Vec3 before = cover->GetPlanePosition();
    cover->SetWalkType(CoverNode::WALKTYPE::LEFT);
    cover->OnFixedStep();
    EXPECT_NEAR(eng::Distance(before, cover->GetPlanePosition()), 0.0625f, 1e-5f);
    EXPECT_FALSE(cover->IsLimit());
    EXPECT_FALSE(cover->m_bRight);
    cover->SetLimit(true, false);
    EXPECT_TRUE(cover->IsLimit());

    CoverNode* wall = Box(eng::Vec3(5, 0.5f, 0), eng::Vec3(10, 1, 1));
    ASSERT_TRUE(wall->CheckPlane(eng::Vec3(5, 0, -2), kFwd));
    const eng::Vec3 mid = wall->GetPlanePosition();
    // On 10 m the fraction grows by only 0.00625, which times 10 is again 0.0625 m; the ratio
    // keeps the speed equal on long and short sides.
    wall->UpdateAlpha(true);
    EXPECT_NEAR(eng::Distance(mid, wall->GetPlanePosition()), 0.0625f, 1e-5f);
}

TEST_F(CoverNodeTest, NeighbouringSidesWrapAndTheLimitAimSideFollowsTheLastSlide) {
    CoverNode* cover = Box(eng::Vec3(0, 0.5f, 0), eng::Vec3(1, 1, 1));
    cover->m_idxPlane = 3;
    // True steps to the next higher index, the side to the right of a viewer outside; 3 wraps to 0
    // and, the other way, 0 to 3.
    EXPECT_EQ(cover->GetNearPlaneByIndex(true), 0);
    EXPECT_EQ(cover->GetNearPlaneByIndex(false), 2);
    cover->m_idxPlane = 0;
    EXPECT_EQ(cover->GetNearPlaneByIndex(false), 3);
    EXPECT_EQ(cover->GetNearPlaneByIndex(true), 1);

    // Only side 3 is flagged. From side 2 a slide right looks at side 3 and a slide left at side
    // 1, so the answer changes while the side stays 2.
    cover->m_listAim = {false, false, false, true};
    cover->m_idxPlane = 2;
    cover->UpdateAlpha(true);  // toward side 3
    EXPECT_TRUE(cover->IsLimitAimPlane());
    cover->UpdateAlpha(false);  // toward side 1
    EXPECT_FALSE(cover->IsLimitAimPlane());
}

TEST_F(CoverNodeTest, DegenerateBoxesGiveFiniteAnchorsAndObjectsWithoutAMeshNone) {
    // Zero x collapses sides 0 and 2, zero z collapses sides 1 and 3, and the last scale collapses
    // all four; 2.5 divided by such a length must not leak out as infinity.
    for (eng::Vec3 scale : {eng::Vec3(0, 1, 1), eng::Vec3(1, 1, 0), eng::Vec3(0, 1, 0)}) {
        SCOPED_TRACE(scale.x + 10 * scale.z);
        CoverNode* cover = Box(eng::Vec3(0, 0.5f, 0), scale);
        for (const auto& side : cover->m_listPlane) {
            EXPECT_TRUE(std::isfinite(side.fDistance));
            EXPECT_TRUE(Finite(side.vNormal));
        }
        for (eng::Vec3 from : {eng::Vec3(0, 0, 2), eng::Vec3(0, 0, -2), eng::Vec3(2, 0, 0), eng::Vec3(-2, 0, 0)}) {
            cover->CheckPlane(from, eng::Normalized(-from));
            EXPECT_TRUE(std::isfinite(cover->GetAlpha()));
            EXPECT_TRUE(Finite(cover->GetPlanePosition()));
            cover->UpdateAlpha(true);
            EXPECT_TRUE(std::isfinite(cover->GetAlpha()));
            EXPECT_TRUE(Finite(cover->GetPlanePosition()));
        }
        world.Destroy(&cover->gameObject());
    }
    // A zero-length side the probe finds stands at an end limit at once.
    CoverNode* post = Box(eng::Vec3(0, 0.5f, 0), eng::Vec3(0, 1, 1));
    ASSERT_TRUE(post->CheckPlane(eng::Vec3(0, 0, 2), -kFwd));
    EXPECT_EQ(post->m_idxPlane, 0);
    post->UpdateAlpha(true);
    EXPECT_TRUE(post->IsLimit());

    // Without a mesh there are no sides: the search fails, position and normal come back as zero
    // vectors, and a slide leaves the fraction at 0.5.
    eng::GameObject* bare = world.CreateObject("Bare");
    auto* none = bare->AddComponent<CoverNode>();
    EXPECT_TRUE(none->m_listPlane.empty());
    EXPECT_FALSE(none->CheckPlane(eng::Vec3(0, 0, -2), kFwd));
    EXPECT_EQ(none->GetPlanePosition(), eng::Vec3(0));
    EXPECT_EQ(none->GetPlaneNormal(), eng::Vec3(0));
    none->UpdateAlpha(true);
    EXPECT_FLOAT_EQ(none->GetAlpha(), 0.5f);
}

TEST_F(CoverNodeTest, SidesFollowTheObjectsTurnAndThePointsAtTheBase) {
    CoverNode* cover = Box(eng::Vec3(3, 1, 4), eng::Vec3(2, 2, 1), 90);
    // Turned by 90 degrees, side 2 (-z in the mesh) faces -x.
    EXPECT_NEAR(glm::length(cover->m_listPlane[2].vNormal - (-kRight)), 0, 1e-5f);
    // The box's centre is at y = 1 and it is 2 m high, so its base is at 0. Just the first four
    // points are filled; the rest stay zero.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(cover->gizmoPoints[static_cast<std::size_t>(i)].y, 0, 1e-5f);
    for (int i = 4; i < 8; ++i) EXPECT_EQ(cover->gizmoPoints[static_cast<std::size_t>(i)], eng::Vec3(0));
    EXPECT_FLOAT_EQ(cover->GetHeight(), 0.5f) << "in the mesh's own coordinates";
    ASSERT_TRUE(cover->CheckPlane(eng::Vec3(0, 0, 4), kRight));
    EXPECT_EQ(cover->m_idxPlane, 2);
    // The turned box is 1 m deep along x: centre 3, less 0.5 to the side, less the 0.3 m gap,
    // gives 2.2.
    EXPECT_NEAR(cover->GetPlanePosition().x, 3 - 0.5f - 0.3f, 1e-4f);
}

TEST_F(CoverNodeTest, AnglesGrowClockwiseFromAbove) {
    struct Case { eng::Vec3 to; float angle; int dir; };
    // The turn sign is 0 both straight ahead and straight behind, so it cannot tell the two apart;
    // the angle can, with 0 and 180.
    const Case cases[] = {{kFwd, 0, 0}, {kRight, 90, 1}, {-kRight, 270, -1}, {-kFwd, 180, 0},
                          {eng::Normalized(kFwd - kRight), 315, -1}};
    for (const Case& c : cases) {
        EXPECT_NEAR(CoverNode::ContAngle(kFwd, c.to), c.angle, 1e-3f);
        EXPECT_EQ(CoverNode::AngleDir(kFwd, c.to, eng::Vec3(0, 1, 0)), c.dir);
        EXPECT_NEAR(PlayerNode::ContAngle(kFwd, c.to), c.angle, 1e-3f);
    }
    // A hair left of straight ahead wraps to just below 0 instead of 360.
    EXPECT_LE(CoverNode::ContAngle(kFwd, eng::Normalized(eng::Vec3(-1e-6f, 0, 1))), 1e-3f);
    EXPECT_FLOAT_EQ(SoldierCore::CalcAngle(eng::Vec2(1, 0), eng::Vec2(0, 0)), -135);
    EXPECT_EQ(CoverNode::GetNormal(eng::Vec3(0), eng::Vec3(0, 0, 3)), kFwd);
}

TEST_F(CoverNodeTest, MarkerStandsAtTheAnchorTurnedToTheSideAndPulses) {
    CoverNode* cover = Box(eng::Vec3(0, 0.5f, 0), eng::Vec3(2, 1, 1));
    ASSERT_TRUE(cover->CheckPlane(eng::Vec3(0, 0, -2), kFwd));
    auto* fx = world.CreateObject("soldier_1")->AddComponent<CoverFX>();
    ASSERT_TRUE(fx->m_pCoverFX && fx->m_pPointFX);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(Problems().empty()) << Problems().front();
    eng::Transform& marker = fx->m_pCoverFX->transform();
    EXPECT_EQ(marker.localScale(), eng::Vec3(0.6f, 0.8f, 1));

    const eng::Vec3 anchor = cover->GetPlanePosition();
    fx->SetPosition(anchor);  // no cover point yet: only placed
    EXPECT_EQ(marker.position(), anchor);
    fx->SetCoverNode(cover);
    fx->SetPosition(anchor);
    const eng::Vec3 n = cover->GetPlaneNormal();
    // With the anchor at z = -0.8 and the normal along -z, the marker sits at z = -0.6, 0.1 m
    // outside the side, and 0.2 m up.
    EXPECT_NEAR(eng::Distance(marker.position(), anchor - 0.2f * n + eng::Vec3(0, 0.2f, 0)), 0, 1e-5f);
    EXPECT_NEAR(eng::Angle(marker.forward(), n), 0, 1e-2f);
    EXPECT_NEAR(eng::Distance(fx->m_pPointFX->transform().position(), anchor + eng::Vec3(0, 0.03f, 0) - 0.2f * n), 0,
                1e-5f);

    auto renderers = [](eng::GameObject* go) { return go->GetComponentsInChildren<eng::Renderer>(true); };
    fx->SetCoverVisible(false);
    for (auto* go : {fx->m_pCoverFX.get(), fx->m_pPointFX.get()})
        for (auto* r : renderers(go)) EXPECT_FALSE(r->enabled());
    fx->SetCoverVisible(true);
    for (auto* go : {fx->m_pCoverFX.get(), fx->m_pPointFX.get()})
        for (auto* r : renderers(go)) EXPECT_TRUE(r->enabled());

    // The tint's alpha: a triangle wave of one second between 0 and 0.5.
    auto* tinted = fx->m_pCoverFX->GetComponentInChildren<eng::Renderer>(true);
    ASSERT_TRUE(tinted);
    while (eng::Time::time() < 0.25f) Step(1, 0.0125f);
    // Frames of 0.0125 s can run past the wanted time by about one frame at most, which the
    // tolerance of 0.02 covers.
    EXPECT_NEAR(tinted->material()->GetColor("_TintColor").a, 0.25f, 0.02f);
    while (eng::Time::time() < 0.5f) Step(1, 0.0125f);
    EXPECT_NEAR(tinted->material()->GetColor("_TintColor").a, 0.5f, 0.02f);
    while (eng::Time::time() < 0.9f) Step(1, 0.0125f);
    // On the falling half: 0.5 - (0.9 - 0.5) = 0.1. A wave that jumped back to 0 at its peak would
    // fail here.
    EXPECT_NEAR(tinted->material()->GetColor("_TintColor").a, 0.1f, 0.02f);
    EXPECT_TRUE(tinted->hasInstances()) << "its own material, not the shared one";
}

}  // namespace
