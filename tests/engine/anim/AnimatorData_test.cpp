/*
 * Checks how animator controllers react to names and values that do not exist or do not fit, at
 * load time and at run time. Problems found while parsing land in the list handed to Parse, while
 * those met by a running animator go to the world's log, which the tests read back after switching
 * capture on. In both cases the faulty item is left out and its sound neighbours go on working.
 * The later tests cover loading by name and animating a component of the test's own through a
 * registered property, which has to be registered before a controller that mentions it is parsed.
 */
#include "AnimTestUtil.h"

#include "engine/core/Log.h"
#include "engine/core/MotionHash.h"
#include "engine/core/Registry.h"

#include <algorithm>

using animtest::Parse;
using animtest::Rig;
using animtest::StepFor;

namespace {
// Matches a substring, so the tests depend on the name or phrase that matters and not on the full
// wording of a warning.
bool AnyContains(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
}
}  // namespace

TEST(AnimatorData, UnknownNamesAreReportedAndLeftOut) {
    std::vector<std::string> warnings;
    // IsWalk is the one valid parameter. As a bool it cannot drive a state's speed or be compared
    // with "greater", so it also serves to provoke the mismatches. The localScale key has two
    // numbers where three are needed.
    auto c = Parse(R"({
      "parameters": [{"name": "IsWalk", "type": "bool"}, {"name": "Odd", "type": "colour"}],
      "layers": [{"name": "Base Layer", "defaultState": "Nowhere", "states": [
          {"name": "Idle", "loop": true, "speedParameter": "IsWalk", "behaviours": ["NoSuchBehaviour"],
           "tracks": [{"target": "Body", "property": "glow", "keys": [{"t": 0, "v": 1}]},
                      {"target": "Body", "property": "localScale", "keys": [{"t": 0, "v": [1, 2]}]}]},
          {"name": "Walk", "loop": true}],
        "transitions": [
          {"from": "Idle", "to": "Walk", "conditions": [{"param": "IsRun"}]},
          {"from": "Idle", "to": "Run"},
          {"from": "Ghost", "to": "Walk"},
          {"from": "Walk", "to": "Idle", "conditions": [{"param": "IsWalk", "mode": "greater"}]},
          {"from": "Walk", "to": "Idle", "conditions": [{"param": "IsWalk", "mode": "ifNot"}]}
        ]}]
    })", &warnings);
    struct Case { const char* fragment; };
    // The quotes inside the fragments matter: a bare Run would also be found in 'IsRun', and the
    // missing destination state could then go unreported without failing the test.
    for (const Case w : {Case{"'Odd'"}, Case{"'Nowhere'"}, Case{"'IsRun'"}, Case{"'Run'"}, Case{"'Ghost'"},
                         Case{"'glow'"}, Case{"needs 3 values"}, Case{"NoSuchBehaviour"}, Case{"speed parameter 'IsWalk'"},
                         Case{"does not fit"}}) {
        EXPECT_TRUE(AnyContains(warnings, w.fragment)) << "no warning about " << w.fragment;
    }
    ASSERT_EQ(c->layers.size(), 1u);
    const auto& layer = c->layers[0];
    // The unknown default state falls back to index 0, which is Idle.
    EXPECT_EQ(layer.defaultState, 0);
    // Of the five transitions, four go: one tests an unknown parameter, one has an unknown
    // destination, one an unknown source, and one uses a mode that a bool does not support. A bad
    // condition removes the whole transition.
    ASSERT_EQ(layer.transitions.size(), 1u) << "only the sound transition is kept";
    // Index 1 is Walk, so the survivor is the "ifNot" transition from Walk to Idle.
    EXPECT_EQ(layer.transitions[0].from, 1);
    EXPECT_TRUE(layer.states[0].tracks.empty());
    EXPECT_TRUE(layer.states[0].behaviours.empty());
    // -1 stands for no speed parameter; the bool is not bound in its place.
    EXPECT_EQ(layer.states[0].speedParameter, -1);
    EXPECT_EQ(c->parameters.size(), 1u);

    // A transition whose unknown condition was dropped would fire at once.
    eng::World world;
    Rig r(world, c);
    StepFor(world, 0.1f);
    EXPECT_EQ(r.current(), eng::MotionHash("Base Layer.Idle"));
}

TEST(AnimatorData, SharedHashesAreAllowed) {
    std::vector<std::string> warnings;
    // Both states claim hash 5 and the loader accepts that without a warning. A lookup by such a
    // hash yields the state declared first, as the hash test for Animator shows.
    Parse(R"({"layers": [{"name": "Base Layer", "states": [{"name": "A", "hash": 5}, {"name": "B", "hash": 5}]}]})", &warnings);
    EXPECT_TRUE(warnings.empty());
}

TEST(AnimatorData, RuntimeMisuseLogsOnceAndChangesNothing) {
    eng::World world;
    world.log().SetCapture(true);
    Rig r(world, Parse(R"({"parameters": [{"name": "Count", "type": "int"}],
                           "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "loop": true}]}]})"));
    // The same mistake is made twice on purpose: the count further down must still be one.
    r.anim->SetBool("Missing", true);
    r.anim->SetBool("Missing", true);
    EXPECT_FALSE(r.anim->GetBool("Missing"));
    // A write of the wrong kind is dropped, not converted: 2.5 does not become 2, so the integer
    // stays at 0.
    r.anim->SetFloat("Count", 2.5f);  // an int parameter
    EXPECT_EQ(r.anim->GetInteger("Count"), 0);
    r.anim->SetInteger("Count", 3);
    EXPECT_EQ(r.anim->GetInteger("Count"), 3);
    // Three requests that cannot be met: an unknown name, an unknown hash and a valid state on a
    // layer that does not exist. They must neither change the state nor start a fade.
    r.anim->Play("Nowhere");
    r.anim->CrossFade(12345, 0.2f);
    r.anim->Play("Idle", 4);
    EXPECT_EQ(r.current(), eng::MotionHash("Base Layer.Idle"));
    EXPECT_FALSE(r.anim->IsInTransition(0));

    int missing = 0;
    // The comparison yields a bool, which adds 1 for a matching message and 0 otherwise.
    for (const auto& l : world.log().Captured()) missing += l.message.find("'Missing' does not exist") != std::string::npos;
    EXPECT_EQ(missing, 1);
    EXPECT_TRUE(world.log().Contains("'Count' is of another kind"));
    EXPECT_TRUE(world.log().Contains("state 'Nowhere' not found"));
    EXPECT_TRUE(world.log().Contains("state '12345' not found"));
    EXPECT_TRUE(world.log().Contains("layer 4 does not exist"));
}

TEST(AnimatorData, MissingTrackTargetIsSkipped) {
    eng::World world;
    world.log().SetCapture(true);
    Rig r(world, Parse(R"({"layers": [{"name": "Base Layer", "states": [{"name": "Idle", "loop": true, "tracks": [
        {"target": "Arm", "property": "localPosition", "keys": [{"t": 0, "v": [5, 5, 5]}]},
        {"target": "Body", "property": "localScale", "keys": [{"t": 0, "v": [2, 2, 2]}]}]}]}]})"));
    world.Step(0.02f);
    EXPECT_TRUE(world.log().Contains("no child 'Arm'"));
    // The track after the broken one still applies, so a missing target costs its own track and
    // not the whole state.
    EXPECT_FLOAT_EQ(r.body->transform().localScale().x, 2.0f);
}

TEST(AnimatorData, ControllersLoadByNameAndRejectPathsOutsideData) {
    eng::World world;
    world.log().SetCapture(true);
    auto& lib = world.Service<eng::AnimatorControllers>();
    auto demo = lib.Load("AnimDemo");
    ASSERT_TRUE(demo);
    EXPECT_GE(demo->layers.size(), 1u);
    EXPECT_EQ(lib.Load("AnimDemo"), demo) << "cached per world";
    // One name climbs out of the data folder and the other is absolute. Both yield null, as does a
    // plain name with no controller behind it.
    EXPECT_FALSE(lib.Load("../scenes/AnimDemo"));
    EXPECT_FALSE(lib.Load("/etc/passwd"));
    EXPECT_FALSE(lib.Load("NoSuchController"));
    EXPECT_TRUE(world.log().Contains("'NoSuchController' not found"));

    auto* go = world.CreateObject("Box");
    auto* a = go->AddComponent<eng::Animator>();
    a->SetController("AnimDemo");
    // Loading by name through the component goes through the same cache, so the pointers are
    // equal.
    EXPECT_EQ(a->runtimeController(), demo.get());
}

namespace {
// Stands in for a widget: a component with a colour the registry can drive.
class Tint : public eng::Component {
public:
    float alpha = 1;
};
}  // namespace
ENG_COMPONENT(Tint) {}

namespace {
// The lambda runs during static initialisation, ahead of the test bodies, so "test.alpha" is known
// when Parse checks the property names. An unknown property would be dropped with a warning and
// the fade would do nothing.
const bool kTintAlpha = [] {
    eng::AnimProperty p;
    p.size = 1;
    // The return value tells whether the object has a Tint at all; without one, out is left
    // untouched.
    p.get = [](const eng::GameObject& go, std::span<float> out) {
        auto* t = go.GetComponent<Tint>();
        if (t) out[0] = t->alpha;
        return t != nullptr;
    };
    // Precondition: the object carries a Tint, which get reports.
    p.set = [](eng::GameObject& go, std::span<const float> v) { go.GetComponent<Tint>()->alpha = v[0]; };
    eng::AnimProperties::Register("test.alpha", std::move(p));
    return true;
}();
}  // namespace

TEST(AnimatorData, RegisteredPropertiesDriveOtherComponents) {
    ASSERT_TRUE(kTintAlpha);
    eng::World world;
    world.log().SetCapture(true);
    // FadeOut drives alpha from 1 to 0 over one second, while Shown has no track and so lets the
    // value return to where it started. The last track is aimed at the panel, which has no Tint.
    auto c = Parse(R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "Shown", "loop": true},
        {"name": "FadeOut", "length": 1, "tracks": [
            {"target": "Body", "property": "test.alpha", "keys": [{"t": 0, "v": 1}, {"t": 1, "v": 0}]},
            {"target": "", "property": "test.alpha", "keys": [{"t": 0, "v": 0.5}]}]}]}]})");
    eng::GameObject* go = world.CreateObject("Panel");
    eng::GameObject* body = world.CreateObject("Body", &go->transform());
    // Must come before SetController, because binding looks the property up and notes its value,
    // here 1, as the one to return to.
    auto* tint = body->AddComponent<Tint>();
    auto* anim = go->AddComponent<eng::Animator>();
    anim->SetController(c);
    EXPECT_TRUE(world.log().Contains("has no 'test.alpha'")) << "the panel itself lacks the component";
    anim->Play("FadeOut");
    StepFor(world, 0.5f);
    // Halfway through the one-second state: 1 + (0 - 1) * 0.5 = 0.5.
    EXPECT_NEAR(tint->alpha, 0.5f, 1e-3f);
    anim->CrossFade("Shown", 0.5f);
    StepFor(world, 0.6f);
    EXPECT_NEAR(tint->alpha, 1.0f, 1e-5f) << "back to the value it had when bound";
}
