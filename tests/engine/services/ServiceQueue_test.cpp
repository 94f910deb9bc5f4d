/*
 * Drives a ServiceQueue through whole World steps and checks when, in what order and on which
 * thread posted callbacks run. Tests post lambdas that write into locals or a component, step the
 * world by hand, then read the results. A new world stands at frame 0 and each Step adds one, so
 * the expected frame numbers count Step calls.
 */
#include "engine/services/ServiceQueue.h"
#include "engine/services/ServiceScript.h"
#include "ServicesFixture.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"

#include <thread>
#include <vector>

using eng::ServiceQueue;

TEST(ServiceQueue, DeliversOnTheRequestedLaterFrame) {
    eng::World world;
    auto& q = world.Service<ServiceQueue>();
    std::vector<std::pair<int, long>> got;  // (tag, frame delivered)
    q.Post([&] { got.emplace_back(1, world.time().frameCount); });
    // Posted second but due at 0 + 3 = 3, so it has to come out after the third post, which is due
    // at frame 1.
    q.Post([&] { got.emplace_back(3, world.time().frameCount); }, 3);
    q.Post([&] { got.emplace_back(2, world.time().frameCount); });
    EXPECT_TRUE(got.empty());  // never inside the call
    for (int i = 0; i < 4; ++i) world.Step(0.02f);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::make_pair(1, 1L));
    EXPECT_EQ(got[1], std::make_pair(2, 1L));  // post order within a frame
    EXPECT_EQ(got[2], std::make_pair(3, 3L));
}

TEST(ServiceQueue, PostDuringDeliveryWaitsForTheNextFrame) {
    eng::World world;
    auto& q = world.Service<ServiceQueue>();
    long inner = -1;
    // The outer callback runs at frame 1 and posts from there. The inner one is due at 1 + 1 = 2,
    // so the running delivery must not pick it up.
    q.Post([&] { q.Post([&] { inner = world.time().frameCount; }); });
    world.Step(0.02f);
    EXPECT_EQ(inner, -1);
    world.Step(0.02f);
    EXPECT_EQ(inner, 2);
}

TEST(ServiceQueue, WorkerThreadPostRunsOnTheMainThreadLater) {
    eng::World world;
    auto& q = world.Service<ServiceQueue>();
    world.Step(0.02f);
    const long requestFrame = q.frame();
    const auto mainId = std::this_thread::get_id();
    std::thread::id ranOn;
    long ranAt = -1;
    std::thread worker([&] { q.PostFromAnyThread([&] { ranOn = std::this_thread::get_id(); ranAt = world.time().frameCount; }, requestFrame); });
    // After the join the post is complete, so an unchanged ranAt shows that the callback is
    // waiting for Step.
    worker.join();
    EXPECT_EQ(ranAt, -1);
    world.Step(0.02f);
    EXPECT_EQ(ranOn, mainId);
    EXPECT_EQ(ranAt, requestFrame + 1);
}

TEST(ServiceQueue, ThrowingCallbackDoesNotStopTheOthers) {
    eng::World world;
    world.log().SetCapture(true);
    auto& q = world.Service<ServiceQueue>();
    bool second = false;
    q.Post([] { throw std::runtime_error("boom"); });
    q.Post([&] { second = true; });
    world.Step(0.02f);
    EXPECT_TRUE(second);
    EXPECT_TRUE(world.log().Contains("boom"));
}

namespace {
// Posts from OnStart, which runs before the frame's Network step.
class EarlyPoster : public eng::Component {
public:
    long postedIn = -1;
    long deliveredIn = -1;
    void OnStart() override {
        postedIn = world().time().frameCount;
        // Delivery for frame 1 is still ahead at this point, so only the due frame, 1 + 1 = 2,
        // holds the callback back.
        world().Service<ServiceQueue>().Post([this] { deliveredIn = world().time().frameCount; });
    }
};
}  // namespace
ENG_COMPONENT(EarlyPoster) {}

TEST(ServiceQueue, APostMadeBeforeTheNetworkStepWaitsForTheNextFrame) {
    eng::World world;
    auto* p = world.CreateObject("poster")->AddComponent<EarlyPoster>();
    world.Step(0.02f);
    EXPECT_EQ(p->postedIn, 1);
    EXPECT_EQ(p->deliveredIn, -1);
    world.Step(0.02f);
    EXPECT_EQ(p->deliveredIn, 2);
}
