#include "Fixture.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "game/core/SoldierMotion.h"
#include "game/effects/SoundLogic.h"
#include "game/effects/SoundNode.h"
#include "game/effects/SoundNodeS.h"

#include <string>

namespace {

// The soldier's motion value of that name (the emitters compare against them).
int Hash(std::string_view motion) {
    for (const auto& e : SoldierMotion::kTable)
        if (e.name == motion) return e.hash;
    // Records a failure without returning, which works in a function with a result. The test goes
    // on with a hash of 0.
    ADD_FAILURE() << "no motion " << motion;
    return 0;
}

// The local soldier is left where it was created and remote ones are moved along x, so the
// distance given to Remote is the distance heard.
class SoundNodeTest : public EffectsTest {
protected:
    SoundNodeTest() {
        world.Service<eng::Audio>();
        bank = world.CreateObject("Sound")->AddComponent<SoundLogic>();
        local = world.CreateObject("soldier_1");
        online = world.CreateObject("Scripts")->AddComponent<OnlineStandIn>();
        // This is the point that remote emitters measure from; a test clears it to act out the
        // time before the local soldier exists.
        online->user = &local->transform();
        Step();
        // Forgets calls made during set-up, so the record begins with the test's own sounds.
        rec()->ClearCalls();
    }
    eng::RecordingAudioBackend* rec() { return world.Service<eng::Audio>().recorder(); }
    SoundNode* Remote(float distance, SoundNode::CLASSTYPE cls = SoundNode::ASSAULT) {
        eng::GameObject* go = world.CreateObject("prefSoldier_ru");
        go->transform().SetPosition({distance, 0, 0});
        auto* node = go->AddComponent<SoundNode>();
        node->SetUser(false, cls);
        return node;
    }
    // How many times a clip was started since the last clear.
    int Starts(const std::string& clip) {
        int n = 0;
        // Counts recorded starts and not live voices, so a clip that has already finished still
        // counts.
        for (const auto& c : rec()->calls()) n += c.op == eng::RecordingAudioBackend::Op::Start && c.clip == clip;
        return n;
    }
    // 51 steps make 1.02 s, just past that second.
    void WarmUp() { Step(51); }   // the first second plays no timed steps
    SoundLogic* bank;
    eng::GameObject* local;
    OnlineStandIn* online;
};

TEST_F(SoundNodeTest, RemoteVolumeFallsWithDistanceToTheLocalSoldier) {
    // index is what the emitter is given and entry is where it lands in the bank. Without force
    // the emitter adds 15, so 0 becomes 15 and 8 becomes 23; with force the number is used as it
    // is, so 1 stays 1.
    struct Case { float distance; int index; float volume; bool force; float range; int entry; float expected; };
    // Volume falls in a straight line with distance: 7 m of 35 leaves 0.8, and times the given 0.4
    // that makes 0.32. A given volume of 2 counts as 1, so at 10 m about 0.714 remains.
    const Case cases[] = {
        {17.5f, 0, 1.0f, false, 35, 15, 0.5f},     // footstep halfway out
        {0.0f, 0, 1.0f, false, 35, 15, 1.0f},
        {40.0f, 1, 1.0f, true, 80, 1, 0.5f},       // a shot carries further
        {7.0f, 8, 0.4f, false, 35, 23, 0.32f},     // a swim stroke 7 m away
        {10.0f, 2, 2.0f, false, 35, 17, 1.0f - 10.0f / 35.0f},   // volumes above 1 are not amplified
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        SoundNode* node = Remote(c.distance);
        EXPECT_NEAR(node->Get3DVolume(c.range), 1.0f - c.distance / c.range, 1e-5);
        // Two cases play entry 15, so the check looks at the increase and not at the total.
        const std::size_t before = bank->Source(c.entry)->voices().size();
        node->PlaySound(c.index, c.volume, c.force, c.range);
        EXPECT_EQ(bank->Source(c.entry)->voices().size(), before + 1);
        EXPECT_NEAR(bank->Source(c.entry)->volume, c.expected, 1e-5);
    }
}

TEST_F(SoundNodeTest, FarRemoteAndListenerlessEmittersAreSilent) {
    // At 35 m the volume is exactly 0. Beyond it the straight line would turn negative, about
    // -0.03 at 36 m, and has to be held at 0.
    for (float d : {35.0f, 36.0f, 500.0f}) {
        SoundNode* node = Remote(d);
        node->PlaySound(0, 1, false, 35);
        EXPECT_EQ(node->Get3DVolume(35), 0.0f);
    }
    EXPECT_EQ(Starts("FootStep"), 0);

    // Before the local soldier exists there is nothing to measure from.
    online->user = nullptr;
    SoundNode* lonely = Remote(1.0f);
    lonely->PlaySound(0, 1, false, 35);
    lonely->PlaySound(1, 1, true, 80);
    lonely->PlaySound(-3, 1, false, 35);   // negative sound numbers are ignored
    // Even the forced shot stays silent, since without a listener there is no distance to scale
    // by.
    EXPECT_TRUE(rec()->calls().empty());
    // The local user's own emitter is always at full volume.
    auto* mine = local->AddComponent<SoundNode>();
    mine->SetUser(true, SoundNode::ASSAULT);
    EXPECT_EQ(mine->Get3DVolume(35), 1.0f);
}

TEST_F(SoundNodeTest, StepTimersFireOnFixedFrames) {
    struct Case { const char* motion; const char* clip; int period; };
    for (const Case& c : {Case{"Rifle_SprintLoop", "FootRunChain", 13}, Case{"Rifle_RunFwdLoop", "FootStep", 17}}) {
        SCOPED_TRACE(c.motion);
        SoundNode* node = Remote(0.0f);
        Step();   // started
        WarmUp();
        rec()->ClearCalls();
        // The motion is set only after the warm-up, so the first period is counted from this
        // frame: 13 frames are 0.26 s and 17 are 0.34 s.
        node->SetMotion(Hash(c.motion));
        Step(c.period - 1);
        EXPECT_EQ(Starts(c.clip), 0);
        Step();
        EXPECT_EQ(Starts(c.clip), 1);
        // A second full period shows that the timer starts again from the beginning after each
        // step.
        Step(c.period);
        EXPECT_EQ(Starts(c.clip), 2);
        // Switched off so that this emitter adds no sounds while the next case runs.
        node->gameObject().SetActive(false);
    }
}

TEST_F(SoundNodeTest, WarmUpSilencesStepsButNotMotionChanges) {
    SoundNode* node = Remote(0.0f);
    node->SetMotion(Hash("Rifle_RunFwdLoop"));
    // 40 steps are 0.8 s, still within the silent second. At one step every 17 frames, two would
    // have sounded by now.
    Step(40);
    EXPECT_EQ(Starts("FootStep"), 0);
    node->SetMotion(Hash("Rolling"));
    EXPECT_EQ(Starts("Rolling"), 1);
}

// No frame runs in this test, so each counted start comes straight from a SetMotion call and not
// from a timer.
TEST_F(SoundNodeTest, MotionChangesPlayTheirSounds) {
    SoundNode* node = Remote(0.0f);
    node->SetMotion(Hash("Rifle_SprintLoop"));
    EXPECT_EQ(Starts("FootRun"), 0);    // the online start of a sprint is silent
    node->SetMotion(Hash("Rifle_Idle"));      // leaving the sprint: one step
    EXPECT_EQ(Starts("FootStep"), 1);
    node->SetMotion(Hash("Rifle_SprintLoop"));
    // This leaves the sprint too, but the roll takes the place of the closing footstep, so that
    // count stays at 1.
    node->SetMotion(Hash("Rolling"));   // only the roll
    EXPECT_EQ(Starts("FootStep"), 1);
    EXPECT_EQ(Starts("Rolling"), 1);
    node->SetMotion(Hash("KB_HighKO_R"));
    EXPECT_EQ(Starts("TankSignal"), 1);
    node->SetMotion(Hash("Fall_ToWater_InPlace"));
    EXPECT_EQ(Starts("WaterImpact"), 1);

    SoundNode* engineer = Remote(0.0f, SoundNode::ENGINEER);
    engineer->SetMotion(Hash("KB_HighKO_R"));
    // The soldier class picks the voice: the same motion started TankSignal for the assault
    // emitter above.
    EXPECT_EQ(Starts("VoiceDeathFemale"), 1);
    engineer->SetMotion(Hash("Rifle_Grenade_Throw_Single2"));
    EXPECT_EQ(Starts("VoiceGrenadeOutFemale"), 1);
}

TEST_F(SoundNodeTest, SameMotionTwiceKeepsTheStepTimer) {
    SoundNode* node = Remote(0.0f);
    Step();
    WarmUp();
    node->SetMotion(Hash("Rifle_RunFwdLoop"));
    // Ten frames stay below the step period of 17, so the timer is running and has not yet started
    // over.
    Step(10);
    const float t = node->m_fFootstepTime;
    EXPECT_GT(t, 0.0f);
    node->SetMotion(Hash("Rifle_RunFwdLoop"));
    // A reset here would delay the next footstep each time the same motion is set again.
    EXPECT_FLOAT_EQ(node->m_fFootstepTime, t);
}

TEST_F(SoundNodeTest, CoverEntriesQueueAudibleCoverSounds) {
    SoundNode* node = Remote(0.0f);
    Step();
    WarmUp();
    node->SetMotion(Hash("CoverLo_Idle2CoverL"));
    EXPECT_EQ(node->mListFX.size(), 1u);
    // The cover sound waits in the queue: it is still silent after 4 steps, or 0.08 s, and has
    // started after 6, or 0.12 s.
    Step(4);
    EXPECT_EQ(Starts("Covering"), 0);
    Step(2);
    EXPECT_EQ(Starts("Covering"), 1);
    EXPECT_TRUE(node->mListFX.empty());
}

TEST_F(SoundNodeTest, CampaignEmitterHearsItsSoldierAndStepsIntoTheSprint) {
    auto* node = local->AddComponent<SoundNodeS>();
    // This emitter is handed the transform of its soldier, where the online one takes only a flag
    // and a class.
    node->SetUser(&local->transform(), true, SoundNodeS::ASSAULT);
    EXPECT_EQ(node->Get3DVolume(35), 1.0f);
    node->SetMotion(Hash("Rifle_SprintLoop"));
    // The online emitter keeps the start of a sprint silent; this one plays it.
    EXPECT_EQ(Starts("FootRun"), 1);
    node->SetMotion(Hash("KB_HighKO_R"));   // no voice through the campaign emitter
    EXPECT_EQ(Starts("TankSignal"), 0);
    // Asserted first because the next line reads element 0.
    ASSERT_EQ(node->mAudioList.size(), 1u);   // the under-water sound, loaded
    EXPECT_EQ(node->mAudioList[0]->name(), "prefSoundWaterUnder");
}

}  // namespace
