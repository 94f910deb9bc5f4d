// The small scene components: the ground decal, the timed removals and
// fades, the blood splash, the height pin, the turret, the object swap, the
// video box, the curve holder and the quality-dependent detail choices.
#include "CampaignFixture.h"

#include "engine/core/Math.h"
#include "engine/core/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "game/campaign/AutoDestroy.h"
#include "game/campaign/BillboardNode.h"
#include "game/campaign/BloodNode.h"
#include "game/campaign/DecalNode.h"
#include "game/campaign/DeleteNode.h"
#include "game/campaign/DestroyNode.h"
#include "game/campaign/DoorNode.h"
#include "game/campaign/LODManager.h"
#include "game/campaign/LODNode.h"
#include "game/campaign/PositionNode.h"
#include "game/campaign/RotationNode.h"
#include "game/campaign/Spline.h"
#include "game/campaign/SplineNode.h"
#include "game/campaign/VideoNode.h"
#include "game/core/GameSetting.h"
#include "game/soldier/CoverNode.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Puts small scene components into a test world and compares their transforms, materials and
// meshes with values worked out by hand after a known stretch of simulated time. A test builds an
// object, sets the component's fields and then steps the world, so the first frame already sees
// them. Where the fields must be there at activation, the object stays inactive until they are
// filled. Removals are watched through eng::Ref, which turns false once its object is gone. The
// quality tests write to the GameSetting singleton, so they set the quality before the component
// starts.
class StageProps : public CampaignTest {
protected:
    // A component whose fields are set before its first frame.
    template <class T>
    T* Prop(const std::string& name = "Prop", eng::Vec3 at = {0, 0, 0}) {
        eng::GameObject* go = world.CreateObject(name);
        go->transform().SetPosition(at);
        return go->AddComponent<T>();
    }
    static float Alpha(eng::GameObject& go) {
        auto* r = go.GetComponentInChildren<eng::Renderer>(true);
        // Without a renderer the result is -1, which no expected alpha comes near, so the
        // comparison fails cleanly instead of following a null pointer.
        return r ? r->material()->GetColor("_Color").a : -1;
    }
    eng::GameObject* Primitive(const std::string& kind, const std::string& name) { return world.CreatePrimitive(kind, name); }
};

// The decal rebuilds its plane as a grid and casts a ray for each vertex, so the new mesh follows
// whatever lies below. Over flat ground the grid has to come out flat, just above the surface.
TEST_F(StageProps, DecalHugsTheGroundBelowIt) {
    Ground();
    eng::GameObject* go = Primitive("Plane", "Decal");
    go->transform().SetPosition({3, 0, 3});
    // The plane's own collider lies in the way of the decal's rays and could be taken for ground,
    // so it is removed before the decal's first frame.
    world.DestroyNow(go->GetComponent<eng::Collider>());
    // Holding this pointer keeps the shared mesh alive after the filter has switched to another,
    // so the checks below still look at the old mesh.
    const std::shared_ptr<eng::Mesh> shared = go->GetComponent<eng::MeshFilter>()->mesh;
    const std::size_t sharedVertices = shared->vertices.size();
    auto* decal = go->AddComponent<DecalNode>();
    Step();
    const auto& mesh = go->GetComponent<eng::MeshFilter>()->mesh;
    ASSERT_TRUE(mesh);
    EXPECT_NE(mesh, shared) << "a mesh of its own";
    EXPECT_EQ(shared->vertices.size(), sharedVertices) << "the shared plane is untouched";
    ASSERT_EQ(mesh->vertices.size(), 100u);
    // The 100 vertices form a 10 by 10 grid with 9 by 9 cells. Two triangles a cell make 81 * 6 =
    // 486 indices.
    EXPECT_EQ(mesh->indices.size(), 486u);
    float minX = 9, maxX = -9;
    for (const eng::Vec3& v : mesh->vertices) {
        // The ground is flat, so all vertices share one height. The lift of 0.1 keeps the decal
        // clear of the surface, as two surfaces in the same plane would flicker.
        EXPECT_NEAR(v.y, 0.1f, 1e-4f);
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
    }
    // The object stands at x 3, yet the range is -1 to 1: vertices are in the object's own space,
    // and the grid is two units wide when no size is set.
    EXPECT_NEAR(minX, -1, 1e-5f);
    EXPECT_NEAR(maxX, 1, 1e-5f);
    // Vertex 99 is the last of the grid. With u at 1 there, the texture spans the whole decal.
    EXPECT_NEAR(mesh->uv[99].x, 1, 1e-5f);
    // Front faces look up.
    EXPECT_GT(mesh->normals[0].y, 0.99f);
    (void)decal;

    // Over nothing every vertex stays at the ray's start height.
    eng::GameObject* far = Primitive("Plane", "FarDecal");
    // Far outside the ground, so the rays find nothing to hit.
    far->transform().SetPosition({500, 0, 500});
    world.DestroyNow(far->GetComponent<eng::Collider>());
    far->AddComponent<DecalNode>()->size = {4, 1, 4};
    // Without a mesh to rewrite there is no decal.
    auto* bare = Prop<DecalNode>("Bare");
    Step();
    // The rays start 20 above the decal, and a miss leaves the vertex at that height instead of
    // dropping it to zero.
    for (const eng::Vec3& v : far->GetComponent<eng::MeshFilter>()->mesh->vertices) EXPECT_NEAR(v.y, 20, 1e-4f);
    // The object was given nothing but a DecalNode, yet it has a mesh filter by now. The filter
    // stays empty.
    EXPECT_FALSE(bare->GetComponent<eng::MeshFilter>()->mesh);
}

TEST_F(StageProps, TimedRemovalsAndFades) {
    // A three-second life: opaque for two seconds, then fading, gone at three.
    eng::GameObject* smoke = Primitive("Quad", "Smoke");
    smoke->AddComponent<DestroyNode>();
    eng::Ref<eng::GameObject> smokeRef = smoke;
    // At 1.9 s the smoke is still in its opaque part. At 2.5 s the one-second fade is half done,
    // at 2.95 s the object still exists, and at 3.05 s it is gone.
    StepSeconds(1.9f);
    EXPECT_NEAR(Alpha(*smoke), 1, 1e-4f);
    StepSeconds(0.6f);
    EXPECT_NEAR(Alpha(*smoke), 0.5f, 0.03f);
    StepSeconds(0.45f);
    EXPECT_TRUE(smokeRef);
    StepSeconds(0.1f);
    EXPECT_FALSE(smokeRef);

    // The blood splash grows by 0.15 a second and is gone once its alpha is.
    eng::GameObject* blood = Primitive("Quad", "Blood");
    // A starting scale other than 1 shows that the growth multiplies the object's own scale and
    // does not replace it.
    blood->transform().SetLocalScale({2, 2, 2});
    auto* b = blood->AddComponent<BloodNode>();
    eng::Ref<eng::GameObject> bloodRef = blood;
    Step();
    // Alpha follows (5 - t) * 0.125, so it starts at about 0.625 and reaches zero at five seconds.
    EXPECT_NEAR(Alpha(*blood), 0.625f, 0.01f);
    StepSeconds(4.0f);
    // The Step above counts as 0.02 s, so t is 4.02. The factor is 1 + 0.603 = 1.603, the scale
    // 3.206 and the alpha 0.98 * 0.125 = 0.1225.
    EXPECT_NEAR(b->mScaleTime, 1 + 0.15f * 4.02f, 0.01f);
    EXPECT_NEAR(blood->transform().localScale().x, 2 * b->mScaleTime, 1e-4f);
    EXPECT_NEAR(Alpha(*blood), (5 - 4.02f) * 0.125f, 0.01f);
    // At 4.98 s the alpha is 0.0025, just above zero, so the object must still be there, with a
    // factor of 1.747. Three more steps pass five seconds and remove it.
    StepSeconds(0.96f);
    ASSERT_TRUE(bloodRef);
    EXPECT_NEAR(blood->transform().localScale().x, 2 * 1.75f, 0.02f);
    Step(3);
    EXPECT_FALSE(bloodRef);

    // The plain timer and the removal at once.
    auto* timed = Prop<AutoDestroy>("Timed");
    timed->m_LiveTime = 0.5f;
    eng::Ref<eng::GameObject> timedRef = &timed->gameObject();
    eng::Ref<eng::GameObject> gone = &Prop<DeleteNode>("Helper")->gameObject();
    Step();
    EXPECT_FALSE(gone);
    // With the Step above this makes 0.42 s, short of the 0.5 s life. The next 0.2 s go past it.
    StepSeconds(0.4f);
    EXPECT_TRUE(timedRef);
    StepSeconds(0.2f);
    EXPECT_FALSE(timedRef);
}

// The three components do not depend on each other and share the first step. After it the pin and
// the billboard are already in place, while the turret has only begun to turn.
TEST_F(StageProps, PinTurretAndBillboard) {
    auto* pin = Prop<PositionNode>("RadarPoint", {4, 2, -3});
    eng::GameObject* turret = world.CreateObject("Head");
    // A yaw of 350 is the same heading as -10. The way to 45 is 55 degrees through the wrap and
    // 305 degrees the other way round.
    turret->transform().SetLocalEulerAngles({10, 350, 0});
    auto* rot = Prop<RotationNode>("Turret");
    // The component turns the transform it is given here, not that of its own object.
    rot->m_Trans = &turret->transform();
    eng::GameObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::Camera>();
    cam->transform().SetPosition({0, 0, 10});
    auto* board = Prop<BillboardNode>("Board", {0, 0, 0});
    Step();
    // The pin replaces the y it was placed at, 2, with its own height and leaves x alone.
    EXPECT_NEAR(pin->transform().position().y, -529, 1e-3f);
    EXPECT_NEAR(pin->transform().position().x, 4, 1e-4f);
    // Seen from the board the camera lies along +z. A dot product of 1 between unit vectors means
    // the same direction.
    EXPECT_NEAR(glm::dot(board->transform().forward(), eng::Vec3(0, 0, 1)), 1, 1e-4f) << "turned to the camera";
    // From 350 the shorter way to 45 runs up through 0, pitch kept.
    float last = eng::DeltaAngle(0, turret->transform().localEulerAngles().y);
    EXPECT_GT(last, -10.5f);
    EXPECT_LT(last, 0);
    StepSeconds(3);
    const float now = eng::DeltaAngle(0, turret->transform().localEulerAngles().y);
    // Three seconds later the yaw is well past zero but short of 45, so the turn is spread over
    // time and is not a jump.
    EXPECT_GT(now, 20);
    EXPECT_LT(now, 45);
    StepSeconds(6);
    EXPECT_NEAR(turret->transform().localEulerAngles().y, 45, 0.5f);
    EXPECT_NEAR(turret->transform().localEulerAngles().x, 10, 1e-3f);
    // A new goal can be given while the component runs. The yaw may read as 270 instead of -90, so
    // the check compares through DeltaAngle.
    rot->SetAngle(-90);
    StepSeconds(10);
    EXPECT_NEAR(eng::DeltaAngle(turret->transform().localEulerAngles().y, -90), 0, 0.5f);
}

TEST_F(StageProps, DoorSwapsObjectsButNotTransforms) {
    const auto source = world.resources().Load<eng::JsonAsset>("Models/Prop/PropCover_01");
    ASSERT_TRUE(source);
    enum Target { NONE, OBJECT, COMPONENT, TRANSFORM };
    struct Case {
        Target target;
        bool withSource;
        bool swapped;
    };
    // Without a target the door replaces its own object, and a component target stands for the
    // object it sits on. A transform target or a missing source leaves the old object where it is
    // and adds nothing.
    for (const Case& c : {Case{NONE, true, true}, Case{OBJECT, true, true}, Case{COMPONENT, true, true},
                          Case{TRANSFORM, true, false}, Case{OBJECT, false, false}}) {
        SCOPED_TRACE(static_cast<int>(c.target));
        eng::GameObject* old = world.CreateObject("OldDoor");
        old->transform().SetPosition({2, 0, 5});
        // This gives the COMPONENT case something to point at. Its height of 0 keeps the object at
        // y 0, where the replacement is expected.
        old->AddComponent<PositionNode>()->m_fHieht = 0;
        eng::GameObject* host = c.target == NONE ? old : world.CreateObject("Door");
        // The door stays inactive while target and source are filled in, so it cannot start
        // without them.
        host->SetActive(false);
        auto* door = host->AddComponent<DoorNode>();
        if (c.target == OBJECT) door->target = old;
        if (c.target == COMPONENT) door->target = eng::Ref<eng::Object>(old->GetComponent<PositionNode>());
        if (c.target == TRANSFORM) door->target = eng::Ref<eng::Object>(&old->transform());
        if (c.withSource) door->source = source;
        eng::Ref<eng::GameObject> oldRef = old;
        // Replacements from earlier cases stay in the world, so the check counts from here and not
        // from zero.
        const std::size_t before = world.FindObjectsOfType<CoverNode>().size();
        host->SetActive(true);
        Step();
        EXPECT_EQ(!oldRef, c.swapped);
        const auto covers = world.FindObjectsOfType<CoverNode>();
        EXPECT_EQ(covers.size(), before + (c.swapped ? 1 : 0));
        if (c.swapped) {
            EXPECT_NEAR(glm::length(covers.back()->transform().position() - eng::Vec3(2, 0, 5)), 0, 1e-4f);
        }
    }
}

TEST_F(StageProps, VideoBoxRisesAndFallsOverItsRun) {
    auto* video = Prop<VideoNode>("Video");
    // No step has run yet: both nodes exist as soon as the component is added, with their
    // renderers switched off.
    ASSERT_TRUE(video->m_pVideoNode && video->m_pVideoBoxNode);
    auto* panel = video->m_pVideoNode->GetComponentInChildren<eng::Renderer>(true);
    auto* box = video->m_pVideoBoxNode->GetComponentInChildren<eng::Renderer>(true);
    ASSERT_TRUE(panel && box);
    EXPECT_FALSE(panel->enabled());
    EXPECT_FALSE(box->enabled());
    auto tint = [&] { return box->material()->GetColor("_TintColor"); };

    // Over a run of 4 s the alpha peaks at 0.26 half way, is down to 0.13 at 3 s and ends at zero.
    video->OnVideoBox(4);
    EXPECT_TRUE(box->enabled());
    StepSeconds(2);
    EXPECT_NEAR(tint().a, 0.26f, 0.01f);
    EXPECT_NEAR(tint().r, 0.2f, 1e-5f);
    StepSeconds(1);
    EXPECT_NEAR(tint().a, 0.13f, 0.01f);
    // This makes 4.02 s in all, just past the end of the run, when the box switches itself off and
    // clears its state.
    StepSeconds(1.02f);
    EXPECT_FALSE(box->enabled());
    EXPECT_FALSE(video->m_bVideoBox);
    EXPECT_EQ(video->m_fVideoBoxAlpha, 0);

    // Shown under a parent, the panel faces it; the full box is a faint shade.
    eng::GameObject* parent = world.CreateObject("Screen");
    parent->transform().SetPosition({0, 2, 6});
    // The panel shows at once, without a step in between.
    video->SetVideo({0, 0, 1}, {2, 1, 1}, &parent->transform());
    EXPECT_TRUE(panel->enabled());
    EXPECT_NEAR(video->m_pVideoBoxNode->transform().localScale().y, 0.22f, 1e-5f);
    video->SetVideoPosition({1, 1, 1});
    EXPECT_TRUE(box->enabled());
    // This shade is a fixed 0.2, unlike the alpha that rises and falls during a timed run.
    EXPECT_NEAR(tint().a, 0.2f, 1e-5f);
    video->OnVisible(false);
    EXPECT_FALSE(panel->enabled());
}

TEST_F(StageProps, SplineHolderMakesThreeHiddenPoints) {
    auto* holder = Prop<SplineNode>("Curve");
    Step();
    Spline* spline = holder->m_Spline.get();
    ASSERT_TRUE(spline);
    ASSERT_EQ(spline->controlPoints.size(), 3u);
    for (const auto& p : spline->controlPoints) {
        ASSERT_TRUE(p);
        EXPECT_FALSE(p->GetComponent<eng::Collider>());
        EXPECT_FALSE(p->GetComponent<eng::Renderer>()->enabled());
    }
    holder->SetSplinePosition({0, 0, 0}, {0, 4, 10});
    // The middle point is put halfway between the two given ends.
    EXPECT_NEAR(glm::length(spline->controlPoints[1]->transform().position() - eng::Vec3(0, 2, 5)), 0, 1e-4f);
    // The last point is lowered by 1, from 4 to 3. The middle is worked out from the end as given:
    // from the lowered one its height would be 1.5, not 2.
    EXPECT_NEAR(spline->controlPoints[2]->transform().position().y, 3, 1e-4f);
}

TEST_F(StageProps, DetailEntryByQualityAndNeverPastTheEnd) {
    struct Case {
        int quality;
        std::vector<bool> shown;  // three entries, all shown before
    };
    // A quality equal to the count is past the end: nothing changes.
    for (const Case& c : {Case{0, {true, false, false}}, Case{1, {false, true, false}}, Case{2, {false, false, true}},
                          Case{3, {true, true, true}}, Case{5, {true, true, true}}, Case{-1, {true, true, true}}}) {
        SCOPED_TRACE(c.quality);
        GameSetting::inst().SetStateByIndex(GameSetting::QUALITY, c.quality);
        eng::GameObject* host = world.CreateObject("Detail");
        // The list is filled while the host is inactive, so the component finds all three entries
        // when it starts.
        host->SetActive(false);
        auto* lod = host->AddComponent<LODNode>();
        std::vector<eng::GameObject*> entries;
        for (int i = 0; i < 3; ++i) {
            entries.push_back(world.CreateObject("Entry", &host->transform()));
            lod->m_listLOD.emplace_back(entries.back());
        }
        host->SetActive(true);
        Step();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(entries[static_cast<std::size_t>(i)]->activeSelf(), c.shown[static_cast<std::size_t>(i)]) << i;
        // The message carries the quality as set, even out of range, so it also proves that the
        // update ran in the cases where no entry changed.
        EXPECT_TRUE(Logged("UpdateLOD = " + std::to_string(c.quality)));
    }
}

TEST_F(StageProps, SwitcherTakesTheQualityAndDropsFineMeshes) {
    auto m0 = std::make_shared<eng::Mesh>(), m1 = std::make_shared<eng::Mesh>(), m2 = std::make_shared<eng::Mesh>();
    using List = std::vector<std::shared_ptr<eng::Mesh>>;
    struct Case {
        int quality;
        List before, after;
    };
    // Entry i takes mesh i + quality, held at the last one: quality 1 turns m0, m1, m2 into m1,
    // m2, m2. A quality of 3, or the list of two meshes, changes nothing.
    for (const Case& c : {Case{0, {m0, m1, m2}, {m0, m1, m2}}, Case{1, {m0, m1, m2}, {m1, m2, m2}},
                          Case{2, {m0, m1, m2}, {m2, m2, m2}}, Case{3, {m0, m1, m2}, {m0, m1, m2}},
                          Case{1, {m0, m1}, {m0, m1}}}) {
        SCOPED_TRACE(c.quality);
        eng::LodSwitcher s;
        s.meshes = c.before;
        LODManager::DowngradeMeshes(s, c.quality);
        EXPECT_EQ(s.meshes, c.after);
    }
    // On a scene object: the fixed level, then the downgrade, after the switcher's set-up.
    GameSetting::inst().SetStateByIndex(GameSetting::QUALITY, 1);
    eng::GameObject* lamp = Primitive("Sphere", "Lamp");
    // Inactive until the mesh names are set, because the switcher turns them into meshes when it
    // starts.
    lamp->SetActive(false);
    auto* sw = lamp->AddComponent<eng::LodSwitcher>();
    sw->meshNames = {"Sphere", "Cylinder", "Cube"};
    lamp->AddComponent<LODManager>();
    lamp->SetActive(true);
    Step();
    EXPECT_EQ(sw->fixedLevel, 1);
    EXPECT_TRUE(Logged("nLOD = 1"));
    ASSERT_EQ(sw->meshes.size(), 3u);
    EXPECT_EQ(sw->meshes[0], eng::PrimitiveMesh(world, "Cylinder"));
    // The fixed level indexes the list after the shift. Sphere, Cylinder, Cube has become
    // Cylinder, Cube, Cube, so level 1 shows the Cube.
    EXPECT_EQ(lamp->GetComponent<eng::MeshFilter>()->mesh, eng::PrimitiveMesh(world, "Cube"));
}

}  // namespace
