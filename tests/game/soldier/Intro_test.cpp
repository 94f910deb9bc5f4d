// The campaign stage intro: its kinds, the landing from 5 m and the fly-in
// camera.
#include "BodyRig.h"

#include "engine/graph/Graph.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Layers.h"
#include "engine/physics/Rigidbody.h"

#include <functional>
#include "game/soldier/PlayerCam.h"

namespace {

// Fixture for intros, where a marker's settings decide how a soldier enters the stage. The tests
// place the soldier and then count frames of 0.02 s across each threshold.
class IntroTest : public BodyTest {
protected:
    // The flag is passed on so that a derived fixture can leave out the ground and build its own.
    explicit IntroTest(bool ground = true) : BodyTest(ground) {}
    static bool InState(const SoldierCore& s, const char* name) {
        return s.m_Animator->GetCurrentAnimatorStateInfo(0).IsName(name);
    }
};

TEST_F(IntroTest, LandingFromFiveMetresTakesHalfASecondThenTheSoldierRunsAheadUntilTheIntroEnds) {
    // The arguments are the intro's kind and its length in seconds: kind 2 is the landing, here
    // inside a 4 s intro.
    PlayerNodeS* s = Campaign(2, 4);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->IsIntro());
    EXPECT_NEAR(s->GetPosition().y, 5, 1e-4f);
    EXPECT_TRUE(InState(*s, "Land_Fall"));
    // Gravity is off during the landing, which keeps its own time, and has to be back on when it
    // ends.
    EXPECT_FALSE(s->GetComponent<eng::Rigidbody>()->useGravity());
    // Nine frames are 0.18 s and two more make 0.22 s, on either side of the 0.2 s after which the
    // flag clears.
    Step(9, kDt);
    EXPECT_TRUE(s->m_Animator->GetBool("IsLand"));
    Step(2, kDt);
    EXPECT_FALSE(s->m_Animator->GetBool("IsLand")) << "cleared after 0.2 s";
    // This brings the count to 24 frames, 0.48 s; the next two make 0.52 s, so the landing ends at
    // about half a second.
    Step(13, kDt);
    EXPECT_TRUE(s->m_bLand);
    Step(2, kDt);
    EXPECT_FALSE(s->m_bLand);
    EXPECT_TRUE(Logged("Land Exit!!"));
    EXPECT_NEAR(s->GetPosition().y, 0, 0.02f);
    EXPECT_TRUE(s->GetComponent<eng::Rigidbody>()->useGravity());
    // Whatever the stick, the intro runs the soldier straight ahead for the rest of the 4 s.
    const float z = s->GetPosition().z;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // The stick is pushed to the side and back before every frame, so running straight
            // ahead can only come from the intro.
            s->UpdateStick(eng::Vec2(0.7f, -1), 0, false);
            Step(1, kDt);
        }
    };
    // 26 + 172 = 198 frames are 3.96 s, still inside the intro; four more make 4.04 s. The landing
    // therefore counts towards the 4 s.
    frames(172);
    EXPECT_TRUE(s->IsIntro());
    EXPECT_GT(s->GetPosition().z - z, 2.0f);
    EXPECT_EQ(s->FSM_Move->GetFloat("Vertical"), 1.0f);
    EXPECT_EQ(s->FSM_Move->GetFloat("Horizontal"), 0.0f);
    frames(4);
    EXPECT_FALSE(s->IsIntro());
}

TEST_F(IntroTest, EachKindPlaysItsOpeningMove) {
    struct Case {
        const char* what;
        int kind;
        float time;
        float at;  // when the move shows (0: at once)
        std::function<bool(PlayerNodeS&)> shows;
    };
    // In the slide case the move comes at 1 + 1.8 = 2.8 s although the intro lasts only 2 s, so
    // the sequence has to go on after the intro has ended.
    const Case cases[] = {
        {"0: the roll button after 1 s", 0, 4, 1, [](PlayerNodeS& s) { return s.m_bRollPress && s.m_bRoll; }},
        {"1: a sprint after 1 s", 1, 2, 1, [](PlayerNodeS& s) { return s.m_bSprint; }},
        {"1: its slide 1.8 s later, after the intro", 1, 2, 2.8f, [](PlayerNodeS& s) { return s.m_bSlide && !s.IsIntro(); }},
        {"3: the landing roll at once", 3, 4, 0, [](PlayerNodeS& s) { return InState(s, "Land_Roll"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerNodeS* s = Campaign(c.kind, c.time);
        ASSERT_TRUE(s);
        // A move shown at once must be there as soon as the soldier is placed, before any further
        // frame.
        if (c.at == 0) {
            EXPECT_TRUE(c.shows(*s));
        } else {
            // Rounded to whole frames, 2.8 s gives 140: the move must be absent after 139 frames
            // and present after 141.
            const int frames = static_cast<int>(c.at / kDt + 0.5f);
            Step(frames - 1, kDt);
            EXPECT_FALSE(c.shows(*s)) << "before its time";
            Step(2, kDt);
            EXPECT_TRUE(c.shows(*s));
        }
        world.DestroyNow(s->transform().parent() ? &s->transform().parent()->gameObject() : &s->gameObject());
        // The marker goes as well as the soldier, so that the next case has only its own.
        world.DestroyNow(world.Find("Marker"));
    }
}

TEST_F(IntroTest, OtherKindsOnlyRunTheIntroAndAZeroTimeEndsItAtOnce) {
    PlayerNodeS* s = Campaign(7, 1);
    EXPECT_FALSE(s->m_bLand);
    // 49 frames are 0.98 s and two more make 1.02 s, on either side of the 1 s intro.
    Step(49, kDt);
    EXPECT_TRUE(s->IsIntro());
    EXPECT_FALSE(s->m_bSprint || s->m_bRoll || s->m_bSlide);
    Step(2, kDt);
    EXPECT_FALSE(s->IsIntro());

    world.DestroyNow(world.Find("Marker"));
    PlayerNodeS* quick = Campaign(7, 0);
    // Even with no time the intro starts; it is the first frame step that ends it.
    EXPECT_TRUE(quick->IsIntro());
    Step(1, kDt);
    EXPECT_FALSE(quick->IsIntro());
}

TEST_F(IntroTest, TheFlyInCameraStartsAtTheMarkersPointAndLooksAtTheSoldier) {
    // The marker is built by hand because the camera settings are needed too. They all have to be
    // set before the soldiers are placed from it.
    eng::GameObject* marker = world.CreateObject("Marker");
    marker->SetTag("Player");
    auto* agent = marker->AddComponent<PlayerAgent>();
    agent->m_bIntro = true;
    agent->m_idxIntro = 7;
    agent->m_fIntroTime = 3;
    agent->m_bCameraAction = true;
    agent->m_vCameraVector = eng::Vec3(2, 3, -6);
    agent->m_fCameraTime = 1.5f;
    const std::vector<PlayerNodeS*> placed = PlaceCampaignSoldiers(world);
    ASSERT_EQ(placed.size(), 1u);
    PlayerNodeS* s = placed[0];
    std::vector<PlayerCam*> cams = world.FindObjectsOfType<PlayerCam>();
    ASSERT_EQ(cams.size(), 1u);
    // No frame has run since the placing, so the camera is still at its starting point.
    EXPECT_NEAR(glm::length(cams[0]->transform().position() - eng::Vec3(2, 3, -6)), 0, 1e-3f);
    EXPECT_EQ(cams[0]->m_UserCamera.get(), s->mainCamera());
    EXPECT_EQ(cams[0]->m_Target.get(), &s->transform());
    EXPECT_TRUE(Logged("OnPlayerCamera = 1.5"));
}

// Leaves out the usual ground, which would otherwise stop the landing before the floor below the
// water.
class IntroOverWaterTest : public IntroTest {
protected:
    IntroOverWaterTest() : IntroTest(false) {}
};

TEST_F(IntroOverWaterTest, ALandingOverWaterPassesTheWaterLayerToTheGroundBelow) {
    eng::GameObject* floor = world.CreatePrimitive("Plane", "Floor");
    floor->transform().SetPosition(eng::Vec3(0, -2, 0));
    floor->transform().SetLocalScale(eng::Vec3(10, 1, 10));
    eng::GameObject* water = world.CreatePrimitive("Cube", "Water");
    water->SetLayer(eng::Layers::kWater);
    // Centred at -0.05 with a height of 0.1, the water has its surface at y = 0, where the other
    // tests have their ground.
    water->transform().SetPosition(eng::Vec3(0, -0.05f, 0));
    water->transform().SetLocalScale(eng::Vec3(20, 0.1f, 20));
    water->GetComponent<eng::Collider>()->SetTrigger(true);   // rays see it, bodies pass
    PlayerNodeS* s = Campaign(2, 4);
    // 26 frames are 0.52 s, the same landing time as over plain ground although the drop is 2 m
    // deeper.
    Step(26, kDt);
    EXPECT_FALSE(s->m_bLand);
    EXPECT_NEAR(s->GetPosition().y, -2, 0.05f);
}

}  // namespace
