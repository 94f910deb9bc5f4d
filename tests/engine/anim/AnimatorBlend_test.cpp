// Blend states: child motions weighted by float parameters, each with its
// own root velocity, turn and tracks.
#include "AnimTestUtil.h"

#include "engine/core/Transform.h"

#include <numeric>

using animtest::Parse;
using animtest::Rig;
using animtest::StepFor;

namespace {

// A plus of four directions around a still centre, and a 1D speed blend.
const char* kBlend = R"({
  "parameters": [{"name": "X", "type": "float"}, {"name": "Y", "type": "float"}, {"name": "Speed", "type": "float"}],
  "layers": [{"name": "Base Layer", "defaultState": "Move", "states": [
    {"name": "Move", "length": 1, "loop": true, "blendTree": {"type": "2d", "parameters": ["X", "Y"], "children": [
      {"position": [0, 0], "tracks": [{"target": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 1, 0]}]}]},
      {"position": [0, 1], "rootVelocity": [0, 0, 4], "tracks": [{"target": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 3, 0]}]}]},
      {"position": [0, -1], "rootVelocity": [0, 0, -2]},
      {"position": [1, 0], "rootVelocity": [2, 0, 0], "turnRate": 90},
      {"position": [-1, 0], "rootVelocity": [-2, 0, 0], "turnRate": -90}]}},
    {"name": "Pace", "length": 1, "loop": true, "blendTree": {"type": "1d", "parameter": "Speed", "children": [
      {"threshold": 2, "rootVelocity": [0, 0, 6]},
      {"threshold": 0, "rootVelocity": [0, 0, 0]},
      {"threshold": 1, "rootVelocity": [0, 0, 1.5]}]}}
  ]}]})";

struct Point { float x, y; std::vector<float> weights; };

TEST(AnimatorBlend, TwoDimensionalWeightsAtCentreCornersAndBetweenChildren) {
    eng::World world;
    Rig r(world, Parse(kBlend));
    // Children in data order: centre, forward, back, right, left.
    const Point cases[] = {
        {0, 0, {1, 0, 0, 0, 0}},          // the centre child alone
        {0, 1, {0, 1, 0, 0, 0}},          // on a child: that child alone
        {-1, 0, {0, 0, 0, 0, 1}},
        {0, 0.5f, {0.5f, 0.5f, 0, 0, 0}}, // halfway between two children
        {0.25f, 0, {0.75f, 0, 0, 0.25f, 0}},
        {1, 1, {0, 0.5f, 0, 0.5f, 0}},    // a corner shares its two neighbours
        {-1, -1, {0, 0, 0.5f, 0, 0.5f}},
        {0, 3, {0, 1, 0, 0, 0}},          // beyond a child: held there
    };
    for (const Point& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        r.anim->SetFloat("X", c.x);
        r.anim->SetFloat("Y", c.y);
        const std::vector<float> w = r.anim->GetBlendWeights(0, "Move");
        ASSERT_EQ(w.size(), c.weights.size());
        for (std::size_t i = 0; i < w.size(); ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-5f) << "child " << i;
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), 1.0f, 1e-5f);
    }
}

TEST(AnimatorBlend, OneDimensionalWeightsFollowThresholdsInAnyDataOrder) {
    eng::World world;
    Rig r(world, Parse(kBlend));
    struct Case { float speed; std::vector<float> weights; };   // sorted: 0, 1, 2
    const Case cases[] = {{-1, {1, 0, 0}}, {0, {1, 0, 0}}, {0.5f, {0.5f, 0.5f, 0}}, {1, {0, 1, 0}},
                          {1.75f, {0, 0.25f, 0.75f}}, {9, {0, 0, 1}}};
    for (const Case& c : cases) {
        r.anim->SetFloat("Speed", c.speed);
        const std::vector<float> w = r.anim->GetBlendWeights(0, "Pace");
        ASSERT_EQ(w.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(w[i], c.weights[i], 1e-5f) << c.speed << " child " << i;
    }
}

TEST(AnimatorBlend, RootMotionAndTracksAreTheWeightedBlend) {
    struct Case { float x, y; eng::Vec3 velocity; float turn; float bodyY; };
    const Case cases[] = {
        {0, 1, {0, 0, 4}, 0, 3},           // straight ahead: the forward child
        {0, 0.5f, {0, 0, 2}, 0, 2},        // half way: half its speed, the track half way
        {0, 0, {0, 0, 0}, 0, 1},
        {1, 1, {1, 0, 2}, 45, 2},          // corner: half forward, half right (a child without the track holds what lies below)
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        eng::World world;
        Rig r(world, Parse(kBlend));
        r.anim->applyRootMotion = true;
        r.anim->SetFloat("X", c.x);
        r.anim->SetFloat("Y", c.y);
        world.Step(0.02f);
        const eng::Vec3 d = r.anim->deltaPosition() / 0.02f;
        EXPECT_NEAR(d.x, c.velocity.x, 1e-3f);
        EXPECT_NEAR(d.z, c.velocity.z, 1e-3f);
        EXPECT_NEAR(r.anim->deltaYaw() / 0.02f, c.turn, 1e-3f);
        EXPECT_NEAR(r.body->transform().localPosition().y, c.bodyY, 1e-4f);
    }
    // A second of straight running covers the forward child's speed.
    eng::World world;
    Rig r(world, Parse(kBlend));
    r.anim->applyRootMotion = true;
    r.anim->SetFloat("Y", 1);
    StepFor(world, 1.0f);
    EXPECT_NEAR(r.go->transform().position().z, 4.0f, 1e-3f);
}

TEST(AnimatorBlend, BadBlendDataIsReportedAndLeftOut) {
    std::vector<std::string> warnings;
    auto c = Parse(R"({"parameters": [{"name": "On", "type": "bool"}], "layers": [{"name": "Base Layer", "states": [
        {"name": "A", "blendTree": {"type": "3d", "parameter": "On", "children": [{}]}},
        {"name": "B", "blendTree": {"type": "1d", "parameter": "On", "children": [{}]}},
        {"name": "C", "blendTree": {"type": "1d", "parameter": "Nope", "children": []}}]}]})", &warnings);
    ASSERT_EQ(c->layers[0].states.size(), 3u);
    for (const auto& s : c->layers[0].states) EXPECT_FALSE(s.blend.active()) << s.name;
    EXPECT_EQ(warnings.size(), 3u);
}

}  // namespace
