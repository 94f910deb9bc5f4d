/*
 * Plays the AnimDemo scene for about 3.5 seconds in fixed steps and checks that animator, graph,
 * transforms and audio work together. The order matters: the walking checks have to run before the
 * extra steps that bring the box to rest. Audio calls and log lines are examined last, so they
 * cover the whole run, and log capture starts before the scene loads to include messages from
 * loading.
 */
#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/MotionHash.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/Graph.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(AnimDemo, BoxWalksRestsAndHums) {
    eng::World world;
    world.log().SetCapture(true);
    ASSERT_TRUE(world.scenes().LoadScene("AnimDemo"));
    eng::GameObject* box = world.Find("Box");
    ASSERT_TRUE(box);
    auto* anim = box->GetComponent<eng::Animator>();
    auto* graph = box->GetComponent<eng::Graph>();
    auto* hum = box->GetComponent<eng::AudioSource>();
    ASSERT_TRUE(anim && graph && hum);
    eng::Transform* lid = box->transform().Find("Lid");
    ASSERT_TRUE(lid);

    // Both start outside the expected range, so the first sample replaces them.
    float lidLow = 10, lidHigh = -10;
    for (int i = 0; i < 150; ++i) {  // 3 s of walking
        world.Step(0.02f);
        lidLow = std::min(lidLow, lid->localPosition().y);
        lidHigh = std::max(lidHigh, lid->localPosition().y);
    }
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).fullPathHash, eng::MotionHash("Base Layer.Walk"));
    const eng::Vec3 p = box->transform().position();
    // Height is left out of the distance, so the starting y of 0.5 cannot pass for travel.
    EXPECT_GT(glm::length(eng::Vec3(p.x, 0, p.z)), 1.0f) << "root motion moved the box";
    EXPECT_NEAR(p.y, 0.5f, 1e-4f);
    // Together the two bounds demand a lid movement of more than 0.1.
    EXPECT_LT(lidLow, 0.65f);
    EXPECT_GT(lidHigh, 0.75f) << "the lid bobs while walking";

    // Another 25 steps of 0.02 make half a second, enough for the graph to enter Rest and the
    // animator to arrive in Idle.
    for (int i = 0; i < 25; ++i) world.Step(0.02f);
    EXPECT_EQ(graph->activeStateName(), "Rest");
    EXPECT_FALSE(anim->GetBool("IsWalk"));
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).fullPathHash, eng::MotionHash("Base Layer.Idle"));
    // The box has already walked away from its start, so rest is judged by the change over a
    // single step.
    const eng::Vec3 resting = box->transform().position();
    world.Step(0.02f);
    EXPECT_NEAR(glm::length(box->transform().position() - resting), 0.0f, 1e-5f) << "idle has no root velocity";

    EXPECT_TRUE(hum->isPlaying());
    auto* rec = world.Service<eng::Audio>().recorder();
    ASSERT_TRUE(rec);
    const auto* loop = rec->voice(hum->voices().at(0));
    ASSERT_TRUE(loop);
    EXPECT_EQ(loop->clip, "DemoHum");
    EXPECT_TRUE(loop->loop);
    EXPECT_GT(loop->gain, 0.0f);
    // The recorded calls are searched because the blip belongs to the start of the walk, well
    // before this point.
    const bool chirped = std::any_of(rec->calls().begin(), rec->calls().end(), [](const auto& c) {
        return c.op == eng::RecordingAudioBackend::Op::Start && c.clip == "DemoBlip";
    });
    EXPECT_TRUE(chirped) << "a one-shot over the loop when the walk starts";
    // Any line that mentions one of these words fails the test, whatever its severity, so a
    // routine message containing them would break it too.
    for (const auto& l : world.log().Captured()) {
        EXPECT_EQ(l.message.find("Animator"), std::string::npos) << l.message;
        EXPECT_EQ(l.message.find("Graph"), std::string::npos) << l.message;
        EXPECT_EQ(l.message.find("Sound"), std::string::npos) << l.message;
    }
}
