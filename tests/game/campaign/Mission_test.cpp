// Mission points between waves: the guide line's points and smoothing, the
// curve component, the reach test and the cut-in camera.
#include "CampaignFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "game/campaign/ActionCamera.h"
#include "game/campaign/CurvedLinePoint.h"
#include "game/campaign/CurvedLineRenderer.h"
#include "game/campaign/LineSmoother.h"
#include "game/campaign/Spline.h"
#include "game/campaign/SplineAgent.h"
#include "game/effects/CameraManagerS.h"

#include <cmath>

namespace {

// Follows what happens between two waves: the guide line to the next mission point, the test that
// the soldier has reached it, and the cut-in camera shown when the next enemy is added. Line tests
// place tagged waypoints first, then call Build and compare the control points, or step and read
// the smoothed positions from the line renderer. The reach and camera tests write the director's
// fields directly instead of playing a wave, then step frames or call AddNPC. A cut-in locks the
// soldier from its start until it has finished.
class MissionTest : public CampaignTest {
protected:
    void Waypoint(int index, eng::Vec3 at) {
        eng::GameObject* go = world.CreateObject("Spline" + std::to_string(index));
        go->SetTag("Spline");
        go->transform().SetPosition(at);
        go->AddComponent<SplineAgent>()->m_index = index;
    }
    // The guide line built from start to target: its point positions.
    std::vector<eng::Vec3> Build(eng::Vec3 start, eng::Vec3 target, float* scale = nullptr) {
        eng::GameObject* go = world.Instantiate("Models/FX/prefSplineFX", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        auto* line = go->GetComponent<CurvedLineRenderer>();
        line->Build(start, target);
        // -1 stands for a missing material and cannot match any scale expected below.
        if (scale) *scale = line->m_Material ? line->m_Material->mainTextureScale.x : -1;
        // These are the control points before smoothing, so their number and order can be compared
        // exactly.
        return line->CollectPoints();
    }
    static void ExpectPoints(const std::vector<eng::Vec3>& got, const std::vector<eng::Vec3>& want) {
        // A size mismatch leaves the helper here, before the loop could index past the shorter
        // list.
        ASSERT_EQ(got.size(), want.size());
        for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(glm::length(got[k] - want[k]), 0, 1e-4f) << k;
    }
};

TEST_F(MissionTest, WithoutWaypointsTheLineRunsStraightToTheTarget) {
    float scale = 0;
    // With no waypoint to lead through, the start is given twice.
    ExpectPoints(Build({0, 0, 0}, {0, 0, 9}, &scale), {{0, 0, 0}, {0, 0, 0}, {0, 0, 9}});
    EXPECT_FLOAT_EQ(scale, 1);
}

TEST_F(MissionTest, TheLineFollowsTheWaypointsTowardsTheTarget) {
    // Made out of index order: the line sorts them, the distance sum does not.
    Waypoint(2, {0, 0, 20});
    Waypoint(0, {0, 0, 0});
    Waypoint(3, {0, 0, 30});
    Waypoint(1, {0, 0, 10});
    float scale = 0;
    // Towards higher indexes the waypoint nearest the target is left out.
    ExpectPoints(Build({1, 0, 1}, {1, 0, 29}, &scale),
                 {{1, 0, 1}, {0, 0, 0}, {0, 0, 10}, {0, 0, 20}, {1, 0, 29}});
    // The sum is 70, so the scale is 21. In index order the same waypoints would give only 30 *
    // 0.3 = 9.
    EXPECT_FLOAT_EQ(scale, (20 + 30 + 20) * 0.3f);  // 2 -> 0 -> 3 -> 1 as made
    // Towards lower ones it is included.
    ExpectPoints(Build({1, 0, 29}, {1, 0, 1}),
                 {{1, 0, 29}, {0, 0, 30}, {0, 0, 20}, {0, 0, 10}, {0, 0, 0}, {1, 0, 1}});
    // Both ends by one waypoint.
    ExpectPoints(Build({1, 0, 9}, {-1, 0, 11}), {{1, 0, 9}, {1, 0, 9}, {0, 0, 10}, {-1, 0, 11}});
}

TEST_F(MissionTest, WaypointIndexesWithGapsNeverReadPastTheList) {
    Waypoint(0, {0, 0, 0});
    Waypoint(1, {0, 0, 10});
    // Index 7 sits at place 2 of a list of three, so an index cannot serve as a place in the list.
    Waypoint(7, {0, 0, 20});
    // From index 7 down to 0: place 3 does not exist and is left out.
    ExpectPoints(Build({0, 0, 21}, {0, 0, 1}), {{0, 0, 21}, {0, 0, 20}, {0, 0, 10}, {0, 0, 0}, {0, 0, 1}});
    // Both ends are nearest to index 7. Place 7 does not exist, so the waypoint drops out and only
    // the two ends remain.
    ExpectPoints(Build({0, 0, 21}, {0, 0, 19}), {{0, 0, 21}, {0, 0, 19}});
}

TEST_F(MissionTest, SmoothingAddsPointsPerTwoSegmentLengths) {
    struct Case { float gap; std::size_t points; };
    // The counts equal the whole segment lengths of 0.15 in the gap, plus one: 0.29 holds one and
    // keeps its two ends, 0.31 holds two and gives 3 points, 0.5 holds three and gives 4.
    const Case cases[] = {{0.29f, 2}, {0.31f, 3}, {0.5f, 4}, {1.5f, 11}};
    for (const Case& c : cases) {
        const auto out = LineSmoother::SmoothLine({{0, 0, 0}, {c.gap, 0, 0}}, 0.15f);
        ASSERT_EQ(out.size(), c.points) << c.gap;
        EXPECT_EQ(out.back(), eng::Vec3(c.gap, 0, 0));
    }
    // Two points 0.5 apart: the extra points at a third and two thirds.
    const auto out = LineSmoother::SmoothLine({{0, 0, 0}, {0.5f, 0, 0}}, 0.15f);
    EXPECT_NEAR(out[1].x, 0.5f / 3, 1e-4f);
    EXPECT_NEAR(out[2].x, 1.0f / 3, 1e-4f);
    // Smoothing keeps the given points and curves between them.
    const auto bend = LineSmoother::SmoothLine({{0, 0, 0}, {1, 0, 0}, {1, 0, 1}}, 0.15f);
    EXPECT_EQ(bend.front(), eng::Vec3(0, 0, 0));
    EXPECT_EQ(bend.back(), eng::Vec3(1, 0, 1));
    // The search uses exact equality, so the corner must come through unchanged and not merely
    // close.
    EXPECT_NE(std::find(bend.begin(), bend.end(), eng::Vec3(1, 0, 0)), bend.end());
}

TEST_F(MissionTest, TheGuideLineDrawsItsPointsSmoothed) {
    Waypoint(0, {0, 0, 0});
    Waypoint(1, {0, 0, 3});
    eng::GameObject* go = world.Instantiate("Models/FX/prefSplineFX", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    go->GetComponent<CurvedLineRenderer>()->Build({0, 0, -1}, {0, 0, 5});
    Step(2);
    auto* lr = go->GetComponent<eng::LineRenderer>();
    ASSERT_NE(lr, nullptr);
    // Start, target and two waypoints make four points at most; more than four can only come from
    // smoothing.
    EXPECT_GT(lr->positionCount(), 4);
    EXPECT_EQ(lr->positions.front(), eng::Vec3(0, 0, -1));
    EXPECT_EQ(lr->positions.back(), eng::Vec3(0, 0, 5));
    EXPECT_FLOAT_EQ(lr->startWidth, 0.35f);
}

TEST_F(MissionTest, ACurveDrawsItsPointsPerSegmentAndEndsOnTheLastControlPoint) {
    auto curve = [&](std::vector<eng::Vec3> points) {
        Spline* s = world.CreateObject("Curve")->AddComponent<Spline>();
        for (auto p : points) {
            eng::GameObject* c = world.CreateObject("C");
            c->transform().SetPosition(p);
            s->controlPoints.emplace_back(c);
        }
        return s;
    };
    Spline* two = curve({{0, 0, 0}, {0, 0, 4}});
    Spline* three = curve({{0, 0, 0}, {2, 0, 2}, {4, 0, 0}});
    // The control points are added after the component was made, so the curves are drawn and read
    // only after these frames.
    Step(2);
    auto* a = two->GetComponent<eng::LineRenderer>();
    // Each segment gives 20 positions: two control points make one segment, and three make two,
    // hence 40 below.
    ASSERT_EQ(a->positionCount(), 20);
    EXPECT_EQ(a->positions.front(), eng::Vec3(0, 0, 0));
    EXPECT_NEAR(glm::length(a->positions.back() - eng::Vec3(0, 0, 4)), 0, 1e-4f);
    auto* b = three->GetComponent<eng::LineRenderer>();
    ASSERT_EQ(b->positionCount(), 40);
    // Position 20 is the first of the second segment, so it must lie on the middle control point.
    EXPECT_NEAR(glm::length(b->positions[20] - eng::Vec3(2, 0, 2)), 0, 1e-4f);
    EXPECT_NEAR(glm::length(b->positions.back() - eng::Vec3(4, 0, 0)), 0, 1e-4f);
    // A control point gone stops the drawing where it is met.
    world.DestroyNow(&three->controlPoints[2]->transform().gameObject());
    Step();
    // The renderer keeps its 40 positions: a lost control point does not shorten the line.
    EXPECT_EQ(b->positionCount(), 40);
}

TEST_F(MissionTest, TheWaveStartsOnlyOnceTheSoldierIsWithinTwoMetres) {
    // The comparison is strict: at exactly 2.0 m the soldier has not arrived, at 1.99 m he has.
    // Each distance needs its own world, since arriving changes the director's state and the log.
    for (float gap : {2.0f, 1.99f}) {
        SCOPED_TRACE(gap);
        eng::World w(Options());
        eng::World::Scope scope(w);
        eng::UseMemoryPrefs(w);
        w.log().SetCapture(true);
        UserSaveDataS::inst();
        GameModeS::inst().SetGameMode(GameModeS::STAGE);
        NPCManager* d = w.CreateObject("Director")->AddComponent<NPCManager>();
        eng::GameObject* s = w.CreateObject("soldier_1");
        PlayerNodeS* soldier = s->AddComponent<PlayerNodeS>();
        d->m_UserPlayer = soldier;
        NPCManager::WaveNode wave;
        d->mListWave[0] = wave;
        d->mListWave[1] = wave;
        // Wave 1 is current, its point lies at x = 10 and the mission flag is on, so the distance
        // alone decides whether the wave starts.
        d->m_idxWave = 1;
        NPCManager::PointNode point;
        point.index = 1;
        point.vPosition = {10, 0, 0};
        point.vDir = {0, 0, 1};
        d->mListPoint[1] = point;
        d->m_bMissionPoint = true;
        // 10 - 2 = 8 is exact in a float, so rounding cannot push the boundary case to the wrong
        // side.
        s->transform().SetPosition({10 - gap, 0, 0});
        w.Step(0.02f);
        w.Step(0.02f);
        // Arriving does three things together: it ends the mission point, requests the cut-in and
        // starts the wave.
        EXPECT_EQ(d->m_bMissionPoint, gap >= 2.0f);
        EXPECT_EQ(d->m_bActionCamera, gap < 2.0f);
        EXPECT_EQ(w.log().Contains("UpdateWave = 1"), gap < 2.0f);
    }
}

TEST_F(MissionTest, WithoutACameraTheCutInNeverStartsAndTheSoldierStaysFree) {
    PlayerNodeS* soldier = Soldier();
    NPCManager* d = Director();
    d->m_UserPlayer = soldier;
    d->m_bActionCamera = true;
    NPCManager::AgentNode a;
    d->AddNPC(a);
    // The request is used up even though no camera exists, so it cannot fire later for another
    // enemy. The lock must stay off too, since there is no cut-in whose end would release it.
    EXPECT_FALSE(d->m_bActionCamera);
    EXPECT_FALSE(soldier->m_bUserLock);
    EXPECT_EQ(world.FindObjectOfType<ActionCamera>(), nullptr);
}

TEST_F(MissionTest, TheCutInZoomsHoldsReturnsAndFreesTheSoldier) {
    PlayerNodeS* soldier = Soldier();
    eng::GameObject* camObject = world.CreateObject("GameCamera");
    camObject->transform().SetPosition({0, 2, -3});
    camObject->AddComponent<eng::Camera>()->fieldOfView = 50;
    soldier->SetCameraManager(camObject->AddComponent<CameraManagerS>());
    NPCManager* d = Director();
    d->m_UserPlayer = soldier;
    NPCManager::PointNode point;
    point.fMaxZoom = 1;
    d->mListPoint[0] = point;
    d->m_bActionCamera = true;
    NPCManager::AgentNode a;
    a.vPosition = {0, 0, 10};
    // An idle enemy does not walk off, so the camera's goal stays near z = 10.
    a.state = NPCNodeS::IDLE;
    d->AddNPC(a);
    ActionCamera* cut = world.FindObjectOfType<ActionCamera>();
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(soldier->m_bUserLock);
    // The cut-in takes over the game camera's field of view, so the picture does not jump at the
    // switch.
    EXPECT_FLOAT_EQ(cut->m_ActionCamera->fieldOfView, 50);
    // The cut-in object destroys itself at the end; this reference turns null then, whereas the
    // raw pointer would dangle.
    eng::Ref<eng::GameObject> cutObject(&cut->gameObject());
    // The zoom in lasts half a second: still running at 0.48 s, over by 0.52 s.
    StepSeconds(0.48f);
    EXPECT_EQ(cut->m_CameraState, ActionCamera::ZOOMIN);
    // With zoom 1 the camera has nearly reached 1 m above the enemy.
    EXPECT_LT(eng::Distance(cut->transform().position(), {0, 1, 10}), 1.0f);
    StepSeconds(0.04f);
    EXPECT_EQ(cut->m_CameraState, ActionCamera::IDLE);
    // The hold ends around 3 s from the start: the state is still IDLE at 2.98 s and ZOOMOUT at
    // 3.04 s. Each check keeps a frame or more away from the change, as sums of 0.02 s are not
    // exact.
    StepSeconds(2.46f);
    EXPECT_EQ(cut->m_CameraState, ActionCamera::IDLE);
    StepSeconds(0.06f);
    EXPECT_EQ(cut->m_CameraState, ActionCamera::ZOOMOUT);
    // The way back still belongs to the cut-in, so the soldier stays locked until it is done, at
    // the latest 3.4 s after the start.
    EXPECT_TRUE(soldier->m_bUserLock);
    StepSeconds(0.36f);
    EXPECT_FALSE(soldier->m_bUserLock);
    EXPECT_FALSE(cutObject);
}

}  // namespace
