/*
 * Exercises the camera effects of both managers, the online one and its campaign twin, through
 * their common base. Rig builds a soldier with a camera full of filters, adds one manager and
 * steps a frame so that its set-up has run; the tests then start an effect and step until it ends.
 * They check fade times, which filters stay on, the water line, and shakes that must bring the
 * camera back to its rest position. The set-up tests at the end use worlds of their own or stored
 * settings, since the manager reads those when it starts.
 */
#include "Fixture.h"

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderService.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/ScreenFilters.h"
#include "game/core/GameSettingS.h"
#include "game/effects/CameraManager.h"
#include "game/effects/CameraManagerS.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/GameSetting.h"

#include <string>

namespace {

// A soldier rig: the soldier, its camera with the filter kit, an optional sub camera.
class CameraRigTest : public EffectsTest {
protected:
    CameraRigTest() { world.Service<eng::RenderService>(); }

    // Builds a new soldier and camera and points soldier, cam and mgr at them. An earlier rig
    // stays in the world, so loops deactivate the old soldier before building again. The manager
    // is added after the filters it will control, and the closing Step lets its set-up finish
    // before a test touches it.
    eng::GameObject* Rig(bool online, bool subCamera = false) {
        soldier = world.CreateObject("soldier_1");
        cam = world.CreateObject("GameCamera", &soldier->transform());
        cam->SetTag("MainCamera");
        cam->transform().SetLocalPosition({0, 1.6f, -3});
        cam->AddComponent<eng::Camera>();
        cam->AddComponent<eng::ColorGrading>();
        cam->AddComponent<eng::BrokenGlassFilterA>();
        cam->AddComponent<eng::BrokenGlassFilterB>();
        cam->AddComponent<eng::LensFilter>();
        cam->AddComponent<eng::UnderwaterFilter>();
        cam->AddComponent<eng::MovieBlurFilter>();
        cam->AddComponent<eng::BlueprintFilter>();
        cam->AddComponent<eng::BloomDofEffect>()->SetEnabled(false);
        if (subCamera) {
            eng::GameObject* sub = world.CreateObject("SubCamera", &soldier->transform());
            sub->AddComponent<eng::Camera>()->depth = 1;
            sub->AddComponent<eng::ColorGrading>();
            sub->AddComponent<eng::BrokenGlassFilterA>();
        }
        if (online)
            mgr = cam->AddComponent<CameraManager>();
        else
            mgr = cam->AddComponent<CameraManagerS>();
        Step();
        return cam;
    }
    // Whether the last rendered frame ran a blit with this filter shader.
    bool Drawn(const std::string& shader) {
        // Needs a filter to have really drawn: a component can be enabled without any blit
        // carrying its shader name.
        for (const auto& c : world.Service<eng::RenderService>().recording()->commands)
            if (c.kind == eng::RecordingBackend::Command::Blit && c.name == shader) return true;
        return false;
    }
    eng::GameObject* soldier = nullptr;
    eng::GameObject* cam = nullptr;
    // Both managers derive from this base, so a test can drive either twin through the same
    // pointer.
    CameraManagerCore* mgr = nullptr;
};

TEST_F(CameraRigTest, SetUpSwitchesEveryFilterOff) {
    // This entry is the bloom setting. With it on, the online set-up leaves the first glass filter
    // enabled, and the check below would fail.
    world.Service<eng::PlayerPrefs>().SetInt("SETTYPE1", 0);  // no bloom cracks
    for (bool online : {true, false}) {
        SCOPED_TRACE(online);
        Rig(online);
        EXPECT_FALSE(mgr->m_BrokenGlass1->enabled());
        EXPECT_FALSE(mgr->m_BrokenGlass2->enabled());
        EXPECT_FALSE(mgr->m_LensFX->enabled());
        EXPECT_FALSE(mgr->m_WaterFX->enabled());
        EXPECT_FALSE(mgr->m_BlurMovie->enabled());
        EXPECT_FALSE(mgr->m_BluePrint->enabled());
        soldier->SetActive(false);
    }
    EXPECT_NE(CameraManager::instance(), nullptr);
    EXPECT_NE(CameraManagerS::instance(), nullptr);
}

TEST_F(CameraRigTest, HitOverlayFadesAtSixtyPerSecond) {
    struct Case { float strength; float start; float seconds; };
    // The strength is capped at 128, so a hit of 200 fades in 128 / 60, about 2.13 seconds, while
    // one of 30 takes 0.5.
    for (Case c : {Case{200, 128, 128.0f / 60}, Case{30, 30, 0.5f}}) {
        SCOPED_TRACE(c.strength);
        Rig(true);
        mgr->OnCameraFX(c.strength);
        EXPECT_FLOAT_EQ(mgr->m_fFXAlpha, c.start);
        EXPECT_TRUE(mgr->m_BrokenGlass1->enabled());
        Step();
        // One frame of 0.02 seconds takes off 60 * 0.02 = 1.2, so the first case stands at 126.8.
        EXPECT_NEAR(mgr->m_BrokenGlass1->small, c.start - 60 * 0.02f, 1e-3);
        EXPECT_TRUE(Drawn("Hidden/Filter/BrokenGlass"));
        // The leading 0.02 is the frame already stepped above. The tolerance is just over one
        // frame, because the end can be seen only on a frame boundary.
        const float took = 0.02f + StepUntil([&] { return !mgr->m_bCameraFX; }, 5);
        EXPECT_NEAR(took, c.seconds, 0.021f);
        EXPECT_FALSE(mgr->m_BrokenGlass1->enabled());
        EXPECT_EQ(mgr->m_BrokenGlass1->small, 0);
        soldier->SetActive(false);
    }
}

TEST_F(CameraRigTest, FadesStandStillWhileTimeIsStopped) {
    Rig(true);
    mgr->OnCameraFX(100);
    eng::Time::SetTimeScale(0);
    // Twenty frames pass at a time scale of 0, and the overlay must still hold the full 100.
    Step(20);
    EXPECT_FLOAT_EQ(mgr->m_fFXAlpha, 100);
    eng::Time::SetTimeScale(1);
}

TEST_F(CameraRigTest, BulletHolesFadeInTwoThirdsOfASecondOneRemovalPerFrame) {
    Rig(true);
    // Each call lights a random hole. With 300 draws, a hole that could be chosen would almost
    // surely be hit, so a strength of 0 at index 11 shows that it is out of range. Emptying the
    // list each time keeps the holes from piling up as running fades.
    for (int i = 0; i < 300; ++i) {
        mgr->OnBroken2();
        mgr->mListBroken.clear();
    }
    EXPECT_EQ(mgr->m_BrokenGlass2->strength(11), 0) << "the twelfth hole never lights";
    // Sets all twelve strengths back to 0 so that the timed part below starts from a clean glass.
    for (int s = 0; s < 12; ++s) mgr->UpdateBrokenNode(s, 0);

    mgr->AddBrokenNode(2, 1);
    mgr->AddBrokenNode(5, 1);
    mgr->m_BrokenGlass2->SetEnabled(true);
    // Strength 1 gone in two thirds of a second is a fall of 1.5 per second, or 0.03 per frame.
    const float took = StepUntil([&] { return mgr->mListBroken.size() < 2; }, 2);
    EXPECT_NEAR(took, 2.0f / 3.0f, 0.021f);
    EXPECT_EQ(mgr->mListBroken.size(), 1u);   // the second expired too, but waits a frame
    EXPECT_TRUE(mgr->m_BrokenGlass2->enabled());
    Step();
    EXPECT_TRUE(mgr->mListBroken.empty());
    // The filter goes off only when the list is empty, so the hole that waits a frame keeps it on
    // for that frame.
    EXPECT_FALSE(mgr->m_BrokenGlass2->enabled());
}

TEST_F(CameraRigTest, SubCameraOverlayFadesToZeroAndStaysOn) {
    Rig(true, true);
    ASSERT_TRUE(mgr->mSubCamera);
    EXPECT_FALSE(mgr->mSubCamera->enabled());
    // HIGH starts at 128 and falls by 30 per second, half the speed of the hit overlay, so it
    // lasts about 4.27 seconds.
    mgr->OnSubCamera(true, CameraManager::HIGH);
    auto* glass = mgr->mSubCamera->GetComponent<eng::BrokenGlassFilterA>();
    const float took = StepUntil([&] { return mgr->m_fAlpha <= 0; }, 6);
    EXPECT_NEAR(took, 128.0f / 30.0f, 0.021f);
    // Reaching zero does not end the sub camera: the flag and the filter stay on until
    // OnSubCamera(false) is called.
    EXPECT_TRUE(mgr->m_bSubCamera);
    EXPECT_TRUE(glass->enabled());
    EXPECT_EQ(glass->big, 0);
    mgr->OnSubCamera(false, CameraManager::MEDIUM);
    EXPECT_FALSE(mgr->mSubCamera->enabled());
    EXPECT_FALSE(glass->enabled());
}

TEST_F(CameraRigTest, BlurRampsTakeOneSecond) {
    Rig(false);
    // Sixty frames are 1.2 seconds, enough for the one-second ramp to finish.
    Step(60);   // the ramp running from creation has brought the radius to full
    EXPECT_FLOAT_EQ(mgr->m_BlurMovie->radius, 100);
    mgr->OnBlurMovie(true);
    // The ramp down runs from 100 to 0 and then disables the filter. The ramp up further below
    // ends at 100 and leaves it on, so the end of a ramp has two outcomes.
    mgr->OnBlurMovieFX(false);
    float took = StepUntil([&] { return !mgr->m_bBlueMovie; }, 3);
    EXPECT_NEAR(took, 1.0f, 0.021f);
    EXPECT_FALSE(mgr->m_BlurMovie->enabled());
    EXPECT_EQ(mgr->m_BlurMovie->radius, 0);

    mgr->OnBlurMovieFX(true);
    Step();
    EXPECT_TRUE(Drawn("Hidden/Filter/Blur"));
    took = 0.02f + StepUntil([&] { return !mgr->m_bBlueMovie; }, 3);
    EXPECT_NEAR(took, 1.0f, 0.021f);
    EXPECT_TRUE(mgr->m_BlurMovie->enabled());
    EXPECT_FLOAT_EQ(mgr->m_BlurMovie->radius, 100);
}

TEST_F(CameraRigTest, WaterLineFlipsSurfaceFilterAndSoundOnlyOnAChange) {
    auto* online = world.CreateObject("Scripts")->AddComponent<OnlineStandIn>();
    online->level = ILevelManager::DARK_04;
    Rig(true);
    // Has to follow Rig, which creates the soldier; the soldier's height is what the water step
    // compares with the surface.
    online->user = &soldier->transform();
    eng::GameObject* water = world.CreateObject("Water");
    mgr->SetWaterTransform(&water->transform());

    soldier->transform().SetPosition({0, -5, 0});
    Step();
    EXPECT_TRUE(mgr->m_WaterFX->enabled());
    EXPECT_NEAR(water->transform().up().y, -1, 1e-4);   // turned over
    // Five more frames below the surface must not repeat the flip. A second half turn would set
    // the water upright again, and the sound list at the end would hold more than its two entries.
    Step(5);   // staying below changes nothing
    soldier->transform().SetPosition({0, 2, 0});
    Step();
    EXPECT_FALSE(mgr->m_WaterFX->enabled());
    EXPECT_NEAR(water->transform().up().y, 1, 1e-4);
    EXPECT_EQ(online->waterSounds, (std::vector<bool>{true, false}));

    // The campaign twin has no water step.
    Rig(false);
    mgr->SetWaterTransform(&water->transform());
    soldier->transform().SetPosition({0, -5, 0});
    Step();
    EXPECT_FALSE(mgr->m_WaterFX->enabled());
}

TEST_F(CameraRigTest, ShakeReturnsToTheRestPositionEvenUnderSustainedFire) {
    Rig(false);
    // Taken before the shake starts, as later reads include the random offset.
    const eng::Vec3 rest = cam->transform().localPosition();
    mgr->Shake(0.4f, 0.04f);
    int frames = 0;
    // The frame limit stops the loop if a shake never ends. At 0.02 seconds a frame, 0.4 seconds
    // should take 20 frames.
    while (mgr->isShaking() && frames < 100) {
        EXPECT_LE(glm::length(cam->transform().localPosition() - rest), 0.04f + 1e-5f);
        Step();
        ++frames;
    }
    EXPECT_NEAR(frames, 20, 1);
    EXPECT_EQ(cam->transform().localPosition(), rest);

    // A new shake every frame, each interrupting the last: the camera never walks off.
    for (int i = 0; i < 200; ++i) {
        // An interrupting shake must keep the original rest position. If it took the current,
        // displaced position as its new rest, offsets of up to 0.5 could add up over 200 frames
        // and carry the camera away.
        CameraManagerS::instance()->Shake(0.1f, 0.5f);
        Step();
        ASSERT_LE(glm::length(cam->transform().localPosition() - rest), 0.5f + 1e-4f) << i;
    }
    // The last shake lasts 0.1 seconds, or 5 frames, so 20 are ample for the camera to settle
    // exactly at rest.
    Step(20);
    EXPECT_EQ(cam->transform().localPosition(), rest);
}

TEST_F(CameraRigTest, ShakeRunsOnUnscaledTimeThroughAPause) {
    Rig(true);
    const eng::Vec3 rest = cam->transform().localPosition();
    eng::Time::SetTimeScale(0);
    CameraManager::instance()->Shake(0.1f, 0.05f);
    int frames = 0;
    // Scaled time stands still here, yet the shake must end after 0.1 / 0.02 = 5 frames; on scaled
    // time the loop would run to its limit of 50.
    while (mgr->isShaking() && frames < 50) {
        Step();
        ++frames;
    }
    eng::Time::SetTimeScale(1);
    EXPECT_NEAR(frames, 5, 1);
    EXPECT_EQ(cam->transform().localPosition(), rest);
}

TEST_F(CameraRigTest, ShakeActsOnTheTwinsLatestInstance) {
    Rig(false);
    // Remembered because the second Rig call overwrites cam and mgr.
    eng::GameObject* first = cam;
    CameraManagerCore* older = mgr;
    Rig(false);
    const eng::Vec3 restFirst = first->transform().localPosition();
    // Called on the older manager, but the shake goes to the newest instance of the same twin: the
    // first camera stays put and the second one shakes.
    older->Shake(1.0f, 0.3f);
    Step();
    EXPECT_EQ(first->transform().localPosition(), restFirst);
    EXPECT_TRUE(mgr->isShaking());
}

// The player's stored graphics settings decide: COLOR switches the grading
// on, BLOOM leaves the first glass filter on at zero strengths; FXAA has no
// stored entry and is always on.
TEST_F(CameraRigTest, OnlineSetUpReadsStoredSettingsLevelAndMatch) {
    struct Case {
        int color, bloom;
    };
    for (const Case c : {Case{1, 1}, Case{0, 0}, Case{1, 0}}) {
        SCOPED_TRACE(testing::Message() << "color " << c.color << " bloom " << c.bloom);
        // Every case gets its own world and memory-backed preferences, so no setting or manager
        // carries over from the case before.
        eng::World w(Options());
        eng::World::Scope scope(w);
        eng::UseMemoryPrefs(w);
        w.Service<eng::RenderService>();
        auto& prefs = w.Service<eng::PlayerPrefs>();
        // Settings, level and match state must all be in place before the first step, because the
        // manager's set-up reads them there.
        prefs.SetInt("SETTYPE1", c.bloom);
        prefs.SetInt("SETTYPE2", c.color);
        auto* online = w.CreateObject("Scripts")->AddComponent<OnlineStandIn>();
        online->level = ILevelManager::DARK_01;
        online->state = IGameState::PLAYING;
        eng::GameObject* camera = w.CreateObject("GameCamera");
        auto* grading = camera->AddComponent<eng::ColorGrading>();
        // Starts switched off, so finding it enabled later can come only from the stored colour
        // setting.
        grading->SetEnabled(false);
        auto* glass = camera->AddComponent<eng::BrokenGlassFilterA>();
        auto* manager = camera->AddComponent<CameraManager>();
        w.Step(0.02f);
        EXPECT_EQ(grading->enabled(), c.color == 1);
        EXPECT_FLOAT_EQ(grading->blend, 0.2f);
        ASSERT_TRUE(grading->lut);
        EXPECT_EQ(grading->lut->path(), "Filter/Setting Sun");
        ASSERT_TRUE(eng::RenderSettings::Of(w).skybox);
        EXPECT_EQ(eng::RenderSettings::Of(w).skybox->path(), "Skyboxs/Sunny");
        EXPECT_EQ(glass->enabled(), c.bloom == 1);
        EXPECT_EQ(glass->big, 0);
        // Reset is run twice: the FXAA filter must be there after the first call, and the second
        // must find it and not add another.
        manager->Reset();
        EXPECT_NE(camera->GetComponent<eng::FxaaFilter>(), nullptr);
        manager->Reset();
        EXPECT_EQ(camera->GetComponents<eng::FxaaFilter>().size(), 1u);
    }
}

// Without a level set-up or match state: the other look-up texture and
// skybox, and each missing one says so. Unstored, bloom is on except on Android.
TEST_F(CameraRigTest, OnlineSetUpWithoutTheOnlineSideTakesTheDefaults) {
    for (const char* platform : {"", "android"}) {
        SCOPED_TRACE(platform);
        eng::WorldOptions options = Options();
        options.platform = platform;
        eng::World w(options);
        eng::World::Scope scope(w);
        eng::UseMemoryPrefs(w);
        // Capture has to be on before the step, as the messages are written during the manager's
        // set-up.
        w.log().SetCapture(true);
        eng::GameObject* camera = w.CreateObject("GameCamera");
        auto* grading = camera->AddComponent<eng::ColorGrading>();
        auto* glass = camera->AddComponent<eng::BrokenGlassFilterA>();
        camera->AddComponent<CameraManager>();
        w.Step(0.02f);
        ASSERT_TRUE(grading->lut);
        EXPECT_EQ(grading->lut->path(), "Filter/Test");
        ASSERT_TRUE(eng::RenderSettings::Of(w).skybox);
        EXPECT_EQ(eng::RenderSettings::Of(w).skybox->path(), "Skyboxs/Skybox");
        EXPECT_TRUE(w.log().Contains(
            "Could not locate a LevelManager object. You have to have exactly one LevelManager in the scene."));
        EXPECT_TRUE(w.log().Contains(
            "Could not locate a GameState object. You have to have exactly one GameState in the scene."));
        EXPECT_EQ(glass->enabled(), std::string(platform) != "android");
    }
}

TEST_F(CameraRigTest, CampaignQualityTwoSwitchesBloomAndFinishFlashHolds) {
    // Stored before the rig is built, since the campaign manager reads the quality at set-up. Rig
    // adds the bloom effect switched off, so it is quality 2 that turns it on, with bloom but no
    // depth of field.
    GameSettingS::inst().SetStateByIndex(GameSettingS::QUALITY, 2, true);
    Rig(false);
    EXPECT_TRUE(world.log().Contains("nQuality = 2"));
    ASSERT_TRUE(mgr->m_pFXPro);
    EXPECT_TRUE(mgr->m_pFXPro->enabled());
    EXPECT_TRUE(mgr->m_pFXPro->bloom);
    EXPECT_FALSE(mgr->m_pFXPro->depthOfField);
    Step();
    EXPECT_TRUE(Drawn("Hidden/MobileBloom"));

    // The finish flash is capped at 128 like a hit, but it does not fade. After 100 frames, or 2
    // seconds, a normal hit would be down to 128 - 120 = 8.
    mgr->OnCameraFXByFinish(300);
    Step(100);
    EXPECT_TRUE(mgr->m_BrokenGlass1->enabled());
    EXPECT_EQ(mgr->m_BrokenGlass1->big, 128);
}

TEST_F(CameraRigTest, DepthOfFieldMovesTheFocusTargetOnlyWhenOn) {
    Rig(false);
    // Switches the effect on with depth of field off, so the first OnDOFAlpha call has to leave
    // the target where it is.
    mgr->OnBloom(true, false);
    eng::GameObject* target = world.CreateObject("Focus", &cam->transform());
    mgr->m_pFXPro->focusTarget = &target->transform();
    mgr->OnDOFAlpha(0.5f);
    EXPECT_EQ(target->transform().localPosition(), eng::Vec3(0));
    mgr->OnDOF(true);
    // With depth of field on, the value is scaled by ten along the camera's forward axis: 0.5 puts
    // the target at z = 5.
    mgr->OnDOFAlpha(0.5f);
    EXPECT_EQ(target->transform().localPosition(), eng::Vec3(0, 0, 5));
}

}  // namespace
