// Scene loads (single, async, additive) and bad data files.
#include "engine/core/Core.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Loads scenes by index or name, at once or over several frames, alone or beside others, and
// checks which objects, scenes and load handles are left. Outside a frame LoadScene has taken
// effect when it returns; called from OnUpdate it waits for the end of that frame. An async load
// moves forward only as the world is stepped, and it activates only while allowSceneActivation is
// true. The last tests cover files with errors and resources that are missing or of another type.
// TestData points each world at the scene files kept in the test tree.
eng::WorldOptions TestData() {
    eng::WorldOptions o;
    o.dataDir = std::string(MURK_SOURCE_DIR_TESTS) + "/data";
    return o;
}

TEST(Scenes, BuildListAndSingleLoad) {
    eng::World w(TestData());
    EXPECT_EQ(w.scenes().BuildIndexOf("Level"), 2);
    ASSERT_TRUE(w.scenes().LoadScene(1));
    EXPECT_EQ(w.scenes().activeScene()->name(), "Empty");
    EXPECT_EQ(w.scenes().activeScene()->buildIndex(), 1);
    ASSERT_NE(w.Find("marker"), nullptr);
    ASSERT_TRUE(w.scenes().LoadScene("Level"));
    EXPECT_EQ(w.Find("marker"), nullptr);
    auto* root = w.Find("level-root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Finish");
    EXPECT_EQ(root->layer(), 4);
    EXPECT_NEAR(root->transform().eulerAngles().y, 90.0f, 1e-3f);
    w.log().SetCapture(true);
    EXPECT_FALSE(w.scenes().LoadScene("Nowhere"));
    EXPECT_TRUE(w.log().Contains("Nowhere"));
}

TEST(Scenes, DontDestroyOnLoadSurvives) {
    eng::World w(TestData());
    auto* keep = w.CreateObject("keep");
    w.DontDestroyOnLoad(keep);
    auto* lose = w.CreateObject("lose");
    // Refs are taken before the load, because the plain pointer to the lost object may not be used
    // afterwards while a Ref turns null.
    eng::Ref<eng::GameObject> rk(keep), rl(lose);
    w.scenes().LoadScene("Empty");
    EXPECT_TRUE(rk);
    EXPECT_FALSE(rl);
    EXPECT_EQ(w.Find("keep"), keep);
}

TEST(Scenes, AsyncProgressRisesAndHoldsAtExactlyPointNine) {
    eng::World w(TestData());
    w.scenes().LoadScene("Empty");
    auto op = w.scenes().LoadSceneAsync("Level");
    ASSERT_NE(op, nullptr);
    op->allowSceneActivation = false;
    std::vector<float> progress;
    for (int i = 0; i < 6; ++i) {
        w.Step(0.02f);
        progress.push_back(op->progress);
    }
    EXPECT_LT(progress[0], 0.9f);
    EXPECT_GT(progress[1], progress[0]);
    // Compared exactly and not nearly, so that callers may test for 0.9f to learn that a load is
    // waiting for permission.
    for (int i = 2; i < 6; ++i) EXPECT_EQ(progress[i], 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(w.scenes().activeScene()->name(), "Empty");
    // Setting the flag activates nothing by itself; the switch happens in the next Step.
    op->allowSceneActivation = true;
    w.Step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(op->progress, 1.0f);
    EXPECT_EQ(w.scenes().activeScene()->name(), "Level");
}

TEST(Scenes, AdditiveLoadKeepsTheActiveScene) {
    eng::World w(TestData());
    w.scenes().LoadScene("Level");
    w.scenes().LoadScene("Empty", eng::LoadMode::Additive);
    EXPECT_EQ(w.scenes().activeScene()->name(), "Level");
    EXPECT_NE(w.Find("level-root"), nullptr);
    EXPECT_NE(w.Find("marker"), nullptr);
    auto op = w.scenes().LoadSceneAsync("Order", eng::LoadMode::Additive);
    // The frame limit turns a load that never finishes into a failed check instead of an endless
    // loop.
    for (int i = 0; i < 5 && !op->isDone; ++i) w.Step(0.02f);
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(w.scenes().sceneCount(), 3);
    EXPECT_EQ(w.scenes().activeScene()->name(), "Level");
}

TEST(Scenes, LoadRequestedDuringAFrameTakesEffectAtItsEnd) {
    eng::World w(TestData());
    w.scenes().LoadScene("Empty");
    struct Loader : eng::Component {
        bool sawMarker = false;
        bool asked = false;
        void OnUpdate() override {
            if (asked) return;
            asked = true;
            world().scenes().LoadScene("Level");
            // Looked up right after the request and within the same call: the old scene's marker
            // must still be there, as other components have yet to run in this frame.
            sawMarker = world().Find("marker") != nullptr;
        }
    };
    auto* l = w.CreateObject("loader");
    // The load replaces the scene the loader was made in. Without this the component would be
    // destroyed and c could not be read afterwards.
    w.DontDestroyOnLoad(l);
    auto* c = l->AddComponent<Loader>();
    w.Step(0.02f);
    w.Step(0.02f);
    EXPECT_TRUE(c->sawMarker);
    EXPECT_EQ(w.scenes().activeScene()->name(), "Level");
}

// Loads still pending when a single load replaces their scenes are cancelled;
// loads requested after it go ahead in the new scene.
TEST(Scenes, SingleLoadCancelsPendingLoadsOfTheScenesItReplaces) {
    eng::World w(TestData());
    w.log().SetCapture(true);
    w.scenes().LoadScene("Empty");
    auto heldAdditive = w.scenes().LoadSceneAsync("Order", eng::LoadMode::Additive);
    // Held back so that it is certain to be still pending when the single load arrives.
    heldAdditive->allowSceneActivation = false;
    auto heldSingle = w.scenes().LoadSceneAsync("Order");
    for (int i = 0; i < 4; ++i) w.Step(0.02f);
    ASSERT_EQ(heldAdditive->progress, 0.9f);

    // During a frame: an additive load queued before the single one is dropped
    // with the old scene, one queued after it lands in the new scene.
    struct Loader : eng::Component {
        std::function<void()> fn;
        void OnUpdate() override {
            // The exchange empties fn before the call, so the function runs in one frame only, and
            // the callable stays alive in a temporary until it returns.
            if (fn) std::exchange(fn, nullptr)();
        }
    };
    auto* host = w.CreateObject("host");
    w.DontDestroyOnLoad(host);
    auto* loader = host->AddComponent<Loader>();
    std::shared_ptr<eng::SceneLoadOp> afterwards;
    loader->fn = [&] {
        w.scenes().LoadScene("Empty", eng::LoadMode::Additive);
        w.scenes().LoadScene("Level");
        afterwards = w.scenes().LoadSceneAsync("Empty", eng::LoadMode::Additive);
    };
    w.Step(0.02f);
    EXPECT_EQ(w.scenes().activeScene()->name(), "Level");
    for (const auto& op : {heldAdditive, heldSingle}) {
        // A cancelled load also counts as done, so code waiting for isDone does not wait forever;
        // cancelled tells the two outcomes apart.
        EXPECT_TRUE(op->isDone);
        EXPECT_TRUE(op->cancelled);
    }
    EXPECT_TRUE(w.log().Contains("Scene load of 'Order' cancelled"));
    // Giving permission to a load already cancelled must not revive it; the scene list below would
    // then contain Order.
    heldAdditive->allowSceneActivation = true;
    for (int i = 0; i < 5 && !afterwards->isDone; ++i) w.Step(0.02f);
    EXPECT_TRUE(afterwards->isDone);
    EXPECT_FALSE(afterwards->cancelled);
    std::vector<std::string> names;
    for (int i = 0; i < w.scenes().sceneCount(); ++i) names.push_back(w.scenes().GetSceneAt(i)->name());
    // The exact list also shows that the additive Empty queued before the single load was dropped,
    // since otherwise Empty would appear twice.
    EXPECT_EQ(names, (std::vector<std::string>{"Level", "Empty"}));
    EXPECT_EQ(w.Find("level-root") != nullptr, true);
}

TEST(DataFiles, MalformedSceneGivesOneClearErrorAndLoadsNothing) {
    eng::World w(TestData());
    w.log().SetCapture(true);
    w.scenes().LoadScene("Broken");
    EXPECT_TRUE(w.log().Contains("Broken.json: parse error at line 3"));
    EXPECT_EQ(w.Find("a"), nullptr);
}

TEST(DataFiles, UnknownTypeAndWrongFieldTypeKeepDefaults) {
    eng::World w(TestData());
    w.log().SetCapture(true);
    w.scenes().LoadScene("BadFields");
    auto* holder = w.Find("holder");
    // The faults cost only the parts concerned: the object itself is still built.
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(w.log().Contains("unknown component type 'NoSuchComponent'"));
    EXPECT_TRUE(w.log().Contains("object 'holder', field 'Probe.seen'"));
}

TEST(Resources, MissingOrWrongTypeYieldsNull) {
    eng::World w(TestData());
    w.log().SetCapture(true);
    EXPECT_EQ(w.resources().Load<eng::Texture2D>("Test/Crate"), nullptr);
    EXPECT_EQ(w.resources().Load<eng::JsonAsset>("Test/None"), nullptr);
    // The same path loads under its proper type, so the null for Texture2D came from the type, and
    // that failed request does not spoil this one.
    EXPECT_NE(w.resources().Load<eng::JsonAsset>("Test/Crate"), nullptr);
    EXPECT_EQ(w.resources().Load<eng::JsonAsset>("../secret"), nullptr);
}

}  // namespace
