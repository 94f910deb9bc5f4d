/*
 * Runs small JSON controllers through the animator and checks states, transitions, fades, layers,
 * root motion, events and state behaviours. A test sets parameters or calls Play or CrossFade,
 * then steps the world, because transitions and poses are worked out during a step, while Play and
 * CrossFade change the reported state at once. Times are compared as normalized time, that is, in
 * lengths of the state. Poses are read from the rig's Body child, whose height shows which tracks
 * are at work and how strongly.
 */
#include "AnimTestUtil.h"

#include "engine/core/MotionHash.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"

#include <cmath>

using animtest::Parse;
using animtest::Rig;
using animtest::StepFor;

namespace {

// Idle and Walk last one second, so their normalized time equals the seconds played at speed 1.
// Key times are fractions of the state: the keys of Rise at 0 and 1 span its two seconds. "*"
// leaves from whichever state is current, and the transitions give no duration, so they switch
// without a fade. Crouch and Rise move Body and have no transitions leading to them, so tests
// enter them by Play or CrossFade.
const char* kLocomotion = R"({
  "parameters": [
    {"name": "IsWalk", "type": "bool"},
    {"name": "Attack", "type": "trigger"},
    {"name": "Pace", "type": "float", "default": 1}
  ],
  "layers": [{
    "name": "Base Layer", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "length": 1, "loop": true},
      {"name": "Walk", "length": 1, "loop": true, "speedParameter": "Pace"},
      {"name": "Attack", "length": 0.5},
      {"name": "Crouch", "length": 1, "loop": true,
       "tracks": [{"target": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 0.5, 0]}]}]},
      {"name": "Rise", "length": 2,
       "tracks": [{"target": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 1, 0]}, {"t": 1, "v": [0, 3, 0]}]}]}
    ],
    "transitions": [
      {"from": "Idle", "to": "Walk", "conditions": [{"param": "IsWalk"}]},
      {"from": "Walk", "to": "Idle", "conditions": [{"param": "IsWalk", "mode": "ifNot"}]},
      {"from": "*", "to": "Attack", "conditions": [{"param": "Attack"}]},
      {"from": "Attack", "to": "Walk", "exitTime": 1}
    ]
  }]
})";

int Hash(const char* path) { return eng::MotionHash(path); }

// The child rests at height 1, so another value means that a track is acting on it.
float BodyY(const Rig& r) { return r.body->transform().localPosition().y; }

}  // namespace

TEST(Animator, BoolParameterSwitchesStatesBothWays) {
    eng::World world;
    Rig r(world, Parse(kLocomotion));
    world.Step(0.02f);
    EXPECT_EQ(r.current(), Hash("Base Layer.Idle"));
    r.anim->SetBool("IsWalk", true);
    EXPECT_TRUE(r.anim->GetBool("IsWalk"));
    world.Step(0.02f);
    EXPECT_EQ(r.current(), Hash("Base Layer.Walk"));
    world.Step(0.02f);
    EXPECT_EQ(r.current(), Hash("Base Layer.Walk")) << "a held bool must not bounce the state";
    r.anim->SetBool("IsWalk", false);
    world.Step(0.02f);
    EXPECT_EQ(r.current(), Hash("Base Layer.Idle"));
}

TEST(Animator, TriggerIsConsumedAndExitTimeReturnsToLoop) {
    eng::World world;
    Rig r(world, Parse(kLocomotion));
    r.anim->SetBool("IsWalk", true);  // any-state transitions are tried first
    r.anim->SetTrigger("Attack");
    // Idle to Walk and "*" to Attack are both satisfied in this step; the order of trying them
    // decides for Attack.
    world.Step(0.02f);
    ASSERT_EQ(r.current(), Hash("Base Layer.Attack"));
    // GetBool also reads triggers. A trigger left set would fire the any-state transition again as
    // soon as Attack had returned to Walk.
    EXPECT_FALSE(r.anim->GetBool("Attack")) << "the transition consumes its trigger";
    StepFor(world, 0.46f);  // 0.46 of 0.5 s: normalized 0.92
    EXPECT_EQ(r.current(), Hash("Base Layer.Attack"));
    // The step that entered Attack adds nothing to its time. Had it counted, 0.48 of 0.5 s would
    // read 0.96.
    EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.92f, 1e-3f);
    // Passes 0.5 s, the end of Attack. Its transition to Walk has no condition, so the exit time
    // alone releases it.
    StepFor(world, 0.08f);
    EXPECT_EQ(r.current(), Hash("Base Layer.Walk"));
    const auto info = r.anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.loop);
    // Both the short name and the path with the layer in front identify the state.
    EXPECT_TRUE(info.IsName("Walk"));
    EXPECT_TRUE(info.IsName("Base Layer.Walk"));
}

TEST(Animator, LoopExitTimeWaitsForTheNextCycle) {
    eng::World world;
    Rig r(world, Parse(R"({
      "parameters": [{"name": "Go", "type": "bool"}],
      "layers": [{"name": "Base Layer", "states": [
          {"name": "Loop", "length": 1, "loop": true}, {"name": "Done", "length": 1}],
        "transitions": [{"from": "Loop", "to": "Done", "exitTime": 0.5, "conditions": [{"param": "Go"}]}]}]
    })"));
    StepFor(world, 0.6f);  // the exit time passed while the condition was false
    // The exit point recurs at 0.5, 1.5 and so on, and has to be crossed while the condition
    // holds. A plain check for time past 0.5 would leave on the very next step.
    r.anim->SetBool("Go", true);
    StepFor(world, 0.8f);  // normalized 1.4: not yet 1.5
    EXPECT_EQ(r.current(), Hash("Base Layer.Loop"));
    // Runs on to 1.6 and so crosses the exit point at 1.5 with Go set.
    StepFor(world, 0.2f);
    EXPECT_EQ(r.current(), Hash("Base Layer.Done"));
}

TEST(Animator, TrackMovesChildDuringStateAndBlendsInCrossFade) {
    eng::World world;
    Rig r(world, Parse(kLocomotion));
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(BodyY(r), 1.0f) << "no track: the child keeps its pose";

    r.anim->Play("Rise");
    StepFor(world, 1.0f);  // half of 2 s: halfway between the keys
    EXPECT_NEAR(BodyY(r), 2.0f, 1e-3f);
    // Three seconds into a state of two: the height stays at 3, the value of the last key.
    StepFor(world, 2.0f);  // non-looping states hold their last key
    EXPECT_NEAR(BodyY(r), 3.0f, 1e-4f);

    r.anim->Play("Crouch");
    world.Step(0.02f);
    EXPECT_NEAR(BodyY(r), 0.5f, 1e-5f);
    // Crouch -> Idle over half of Crouch's length; Idle has no track, so the
    // child blends back towards its rest pose.
    r.anim->CrossFade("Idle", 0.5f);
    StepFor(world, 0.26f);
    // The fade is 0.26 / 0.5 = 0.52 done, which puts the child at 0.5 + 0.5 * 0.52 = 0.76.
    EXPECT_NEAR(BodyY(r), 0.5f + 0.5f * (0.26f / 0.5f), 1e-3f);
    // Now 0.52 s in total, past the end of the fade, so nothing of Crouch is left in the pose.
    StepFor(world, 0.26f);
    EXPECT_NEAR(BodyY(r), 1.0f, 1e-5f);
}

TEST(Animator, CrossFadeReportsNextThenCurrent) {
    eng::World world;
    Rig r(world, Parse(kLocomotion));
    world.Step(0.02f);
    // The fade is reported at once, without a step in between. Until it ends, the source stays the
    // current state and the destination shows up as the next one.
    r.anim->CrossFade("Walk", 0.25f);
    EXPECT_TRUE(r.anim->IsInTransition(0));
    EXPECT_EQ(r.current(), Hash("Base Layer.Idle"));
    EXPECT_EQ(r.anim->GetNextAnimatorStateInfo(0).fullPathHash, Hash("Base Layer.Walk"));
    StepFor(world, 0.2f);
    EXPECT_TRUE(r.anim->IsInTransition(0));
    // The destination's own clock starts with the fade: 0.2 s of a one-second state.
    EXPECT_NEAR(r.anim->GetNextAnimatorStateInfo(0).normalizedTime, 0.2f, 1e-4f);
    StepFor(world, 0.06f);
    EXPECT_FALSE(r.anim->IsInTransition(0));
    EXPECT_EQ(r.current(), Hash("Base Layer.Walk"));
    // Without a fade there is no next state, and its hash reads 0.
    EXPECT_EQ(r.anim->GetNextAnimatorStateInfo(0).fullPathHash, 0);
    EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.26f, 1e-4f)
        << "the destination keeps the time it ran during the fade";
}

TEST(Animator, CrossFadeDuringAFadeRetargetsOrCancels) {
    eng::World world;
    Rig r(world, Parse(kLocomotion));
    r.anim->SetBool("IsWalk", true);
    world.Step(0.02f);  // Idle -> Walk at once
    r.anim->CrossFade("Crouch", 0.5f);
    StepFor(world, 0.1f);
    // Retargeting drops Crouch but keeps Walk as the source, although Crouch was already partly
    // blended in.
    r.anim->CrossFade("Rise", 0.5f);
    EXPECT_EQ(r.current(), Hash("Base Layer.Walk"));
    EXPECT_EQ(r.anim->GetNextAnimatorStateInfo(0).fullPathHash, Hash("Base Layer.Rise")) << "a new target replaces the old";
    r.anim->CrossFade("Walk", 0.5f);
    EXPECT_FALSE(r.anim->IsInTransition(0)) << "fading back to the source cancels the fade";
    EXPECT_EQ(r.current(), Hash("Base Layer.Walk"));
    world.Step(0.02f);
    // Walk has no track, so Body belongs at its rest height. After 0.1 s of the 0.5 s fade Crouch
    // had a weight of 0.2, and a leftover of it would show as 0.9.
    EXPECT_NEAR(BodyY(r), 1.0f, 1e-5f) << "the pose is the source's again";
}

TEST(Animator, PlayKeepsTimeOfCurrentStateUnlessGivenOne) {
    eng::World world;
    Rig r(world, Parse(kLocomotion));
    StepFor(world, 0.5f);
    // Without a time, playing the state that is already current does not restart it.
    r.anim->Play("Idle");
    EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.5f, 1e-4f);
    // The third argument is a normalized time, so 0.25 means a quarter of the state.
    r.anim->Play("Idle", 0, 0.25f);
    EXPECT_FLOAT_EQ(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.25f);
    r.anim->Play(Hash("Base Layer.Walk"), 0, 0.0f);
    EXPECT_EQ(r.current(), Hash("Base Layer.Walk"));
}

TEST(Animator, StateHashesFollowPathsOrExplicitValues) {
    eng::World world;
    Rig r(world, Parse(R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "Slide"},
        {"name": "Death"},
        {"name": "Rifle_RunFwdLoop", "path": "Locomotion.Rifle_RunFwdLoop", "hash": 233574272, "loop": true},
        {"name": "HolsterRifle", "hash": 233574272}
    ]}]})"));
    // fullPathHash is either computed from the path or taken as given from "hash". It is a signed
    // int, so negative values are ordinary hashes.
    struct Case { const char* state; int fullPathHash; };
    const Case cases[] = {
        {"Slide", 912428772},              // "Base Layer.Slide"
        {"Death", -1546996312},            // "Base Layer.Death"
        {"Rifle_RunFwdLoop", 233574272},   // explicit
        {"HolsterRifle", 233574272},       // explicit, shared
    };
    for (const Case& c : cases) {
        r.anim->Play(c.state, 0, 0.0f);
        const auto info = r.anim->GetCurrentAnimatorStateInfo(0);
        EXPECT_EQ(info.fullPathHash, c.fullPathHash) << c.state;
        // An explicit hash replaces the full path hash alone. The short-name hash still comes from
        // the name and is what tells the two states with equal hashes apart.
        EXPECT_EQ(info.shortNameHash, Hash(c.state)) << c.state;
    }
    // A shared hash picks the first declared state.
    r.anim->Play("Slide", 0, 0.0f);
    // A fade of length 0 switches inside the call, so the new state can be read without a step.
    r.anim->CrossFade(233574272, 0.0f);
    EXPECT_EQ(r.anim->GetCurrentAnimatorStateInfo(0).shortNameHash, Hash("Rifle_RunFwdLoop"));
    // Full path text and short-name hash address states too.
    r.anim->Play("Base Layer.Locomotion.Rifle_RunFwdLoop", 0, 0.0f);
    EXPECT_EQ(r.anim->GetCurrentAnimatorStateInfo(0).shortNameHash, Hash("Rifle_RunFwdLoop"));
    // The short-name hash reaches HolsterRifle, which the shared hash cannot, since that one stops
    // at the state declared before it.
    r.anim->Play(Hash("HolsterRifle"), 0, 0.0f);
    EXPECT_EQ(r.anim->GetCurrentAnimatorStateInfo(0).shortNameHash, Hash("HolsterRifle"));
}

TEST(Animator, LayerWeightsBlendOverLowerLayers) {
    // Both layers move the same child, so its height shows how much the upper one contributes.
    // Upper names no default state and therefore starts in Empty, its first.
    const char* two = R"({"layers": [
      {"name": "Base Layer", "states": [{"name": "Stand", "loop": true,
        "tracks": [{"target": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 2, 0]}]}]}]},
      {"name": "Upper", "weight": 0.25, "states": [{"name": "Empty"}, {"name": "Aim", "loop": true,
        "tracks": [{"target": "Body", "property": "localPosition", "keys": [{"t": 0, "v": [0, 4, 0]}]}]}]}
    ]})";
    eng::World world;
    Rig r(world, Parse(two));
    world.Step(0.02f);
    EXPECT_FLOAT_EQ(BodyY(r), 2.0f) << "the upper layer's state has no track";
    r.anim->Play("Aim", 1);
    EXPECT_FLOAT_EQ(r.anim->GetLayerWeight(1), 0.25f);
    struct Case { float weight; float y; };
    // The height is lower + (upper - lower) * weight, so a weight of 0.25 gives 2 + (4 - 2) * 0.25
    // = 2.5. A weight of 3 acts like 1 and does not push the child past 4.
    for (const Case c : {Case{0.25f, 2.5f}, Case{1.0f, 4.0f}, Case{0.0f, 2.0f}, Case{3.0f, 4.0f}}) {
        r.anim->SetLayerWeight(1, c.weight);
        world.Step(0.02f);
        EXPECT_NEAR(BodyY(r), c.y, 1e-5f) << "weight " << c.weight;
    }
    EXPECT_EQ(r.anim->GetLayerIndex("Upper"), 1);
    EXPECT_EQ(r.anim->GetLayerName(1), "Upper");
    EXPECT_EQ(r.anim->layerCount(), 2);
}

TEST(Animator, RootVelocityMovesTransformAtFixedDt) {
    const char* ctrl = R"({"layers": [{"name": "Base Layer", "states": [
        {"name": "Run", "loop": true, "rootVelocity": [0, 0, 2]},
        {"name": "Turn", "loop": true, "turnRate": 90}]}]})";
    // The velocity is in units per second and the turn rate in degrees per second. With one second
    // of play, the expected position and yaw equal the rates times the animator's speed.
    struct Case { const char* state; float yaw; bool apply; float speed; eng::Vec3 position; float yawAfter; };
    const Case cases[] = {
        {"Run", 0, true, 1, {0, 0, 2}, 0},
        {"Run", 90, true, 1, {2, 0, 0}, 90},   // local velocity turns with the object
        {"Run", 0, false, 1, {0, 0, 0}, 0},    // root motion off: the pose stays
        {"Run", 0, true, 0.5f, {0, 0, 1}, 0},  // animator speed scales it
        {"Turn", 0, true, 1, {0, 0, 0}, 90},
    };
    for (const Case& c : cases) {
        // A new world for each case, because root motion accumulates in the transform and would
        // carry over into the next one.
        eng::World world;
        Rig r(world, Parse(ctrl));
        r.go->transform().SetEulerAngles({0, c.yaw, 0});
        r.anim->applyRootMotion = c.apply;
        r.anim->SetSpeed(c.speed);
        r.anim->Play(c.state);
        StepFor(world, 1.0f);
        const eng::Vec3 p = r.go->transform().position();
        EXPECT_NEAR(p.x, c.position.x, 1e-3f) << c.state << " yaw " << c.yaw;
        EXPECT_NEAR(p.y, c.position.y, 1e-3f) << c.state << " yaw " << c.yaw;
        EXPECT_NEAR(p.z, c.position.z, 1e-3f) << c.state << " yaw " << c.yaw;
        const float yaw = r.go->transform().eulerAngles().y;
        // Brings a yaw reported as negative into the range from 0 to 360, so that -270 would
        // compare as 90.
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), c.yawAfter, 0.05f) << c.state;
    }
}

namespace {
class EventCounter : public eng::Component {
public:
    int calls = 0;
    int lastArg = 0;
    // Keeps a running count and the latest argument, so a test can tell a repeated event from a
    // single one.
    void OnStep(int a) { ++calls; lastArg = a; }
};
}  // namespace

// Registering the method under its name is what lets an event in the JSON call it through
// "method".
ENG_COMPONENT(EventCounter) { r.Method("OnStep", &EventCounter::OnStep); }

TEST(Animator, EventsCallTheRegisteredMethodOncePerPass) {
    const char* ctrl = R"({"layers": [{"name": "Base Layer", "defaultState": "Idle", "states": [
        {"name": "Idle", "loop": true},
        {"name": "Swing", "length": 1, "events": [{"time": 0.5, "method": "OnStep", "arg": 7}]},
        {"name": "Start", "length": 1, "events": [{"time": 0, "method": "OnStep", "arg": 1}]},
        {"name": "Cycle", "length": 1, "loop": true, "events": [{"time": 0.25, "method": "OnStep", "arg": 2}]}
    ]}]})";
    struct Case { const char* state; float seconds; int calls; int arg; };
    // The states with events last one second, so seconds and normalized time agree. Cycle stops at
    // 2.1 s because its third call would come at 2.25.
    const Case cases[] = {
        {"Swing", 0.4f, 0, 0},
        {"Swing", 3.0f, 1, 7},   // past the end of a non-looping state: still once
        {"Start", 2.0f, 1, 1},   // at the very start
        {"Cycle", 2.1f, 2, 2},   // 0.25 and 1.25
    };
    for (const Case& c : cases) {
        eng::World world;
        Rig r(world, Parse(ctrl));
        auto* counter = r.go->AddComponent<EventCounter>();
        // Runs one step in Idle, which has no events, so that the calls counted later stem from
        // the state being played.
        world.Step(0.02f);
        r.anim->Play(c.state);
        StepFor(world, c.seconds);
        EXPECT_EQ(counter->calls, c.calls) << c.state << " after " << c.seconds;
        EXPECT_EQ(counter->lastArg, c.arg) << c.state;
    }
}

TEST(Animator, SpeedAndSpeedParameterScaleNormalizedTime) {
    eng::World world;
    Rig r(world, Parse(kLocomotion));
    r.anim->SetSpeed(2);
    StepFor(world, 0.2f);
    // 0.2 s at double speed covers 0.4 of the one-second state.
    EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.4f, 1e-4f);
    r.anim->SetSpeed(1);
    // The speed parameter multiplies the state's rate. With the animator back at 1, the 0.2 s
    // advance Walk by 0.2 * 0.5 = 0.1.
    r.anim->SetFloat("Pace", 0.5f);
    // Needed to stay in Walk: with IsWalk false its transition would lead back to Idle, and Idle's
    // time would be read below.
    r.anim->SetBool("IsWalk", true);
    r.anim->Play("Walk", 0, 0.0f);
    StepFor(world, 0.2f);
    EXPECT_NEAR(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.1f, 1e-4f);
}

TEST(Animator, DisabledAnimatorAndZeroTimeScaleDoNotAdvance) {
    eng::World world;
    Rig r(world, Parse(kLocomotion));
    r.anim->SetEnabled(false);
    StepFor(world, 0.2f);
    EXPECT_FLOAT_EQ(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
    // Enabled again so that the time scale alone holds the clock in the second half.
    r.anim->SetEnabled(true);
    world.time().timeScale = 0;
    StepFor(world, 0.2f);
    EXPECT_FLOAT_EQ(r.anim->GetCurrentAnimatorStateInfo(0).normalizedTime, 0.0f);
}

namespace {
// Lives in the world as a service, since behaviours are created from a name in the JSON and the
// test has no pointer to them. The test and the behaviour reach the same list through the world.
struct BehaviourLog {
    std::vector<std::string> lines;
};
class LoggingBehaviour : public eng::StateBehaviour {
public:
    void OnStateEnter(eng::Animator& a, const eng::AnimatorStateInfo& i, int) override { Log(a, "enter", i); }
    void OnStateExit(eng::Animator& a, const eng::AnimatorStateInfo& i, int) override { Log(a, "exit", i); }
    void OnStateUpdate(eng::Animator& a, const eng::AnimatorStateInfo&, int) override { a.world().Service<BehaviourLog>().lines.emplace_back("update"); }
private:
    static void Log(eng::Animator& a, const char* what, const eng::AnimatorStateInfo& i) {
        // A state other than Walk is logged as "?", so a call made for the wrong state would show
        // up in the comparison.
        a.world().Service<BehaviourLog>().lines.push_back(std::string(what) + (i.IsName("Walk") ? " Walk" : " ?"));
    }
};
// Makes the class available to the "behaviours" list of a state under this name; a name that is
// not registered is reported and left out.
ENG_STATE_BEHAVIOUR(LoggingBehaviour);
}  // namespace

TEST(Animator, StateBehavioursHearEnterUpdateExit) {
    eng::World world;
    Rig r(world, Parse(R"({"parameters": [{"name": "IsWalk", "type": "bool"}],
      "layers": [{"name": "Base Layer", "states": [{"name": "Idle", "loop": true},
                  {"name": "Walk", "loop": true, "behaviours": ["LoggingBehaviour"]}],
        "transitions": [{"from": "Idle", "to": "Walk", "conditions": [{"param": "IsWalk"}]},
                        {"from": "Walk", "to": "Idle", "conditions": [{"param": "IsWalk", "mode": "ifNot"}]}]}]})"));
    // Held by reference, so lines added during later steps appear in it.
    auto& log = world.Service<BehaviourLog>().lines;
    r.anim->SetBool("IsWalk", true);
    world.Step(0.02f);
    world.Step(0.02f);
    r.anim->SetBool("IsWalk", false);
    world.Step(0.02f);
    // Idle has no behaviour and adds no lines of its own. Three steps bring two updates, because
    // one of the two steps that switch states does not update Walk.
    EXPECT_EQ(log, (std::vector<std::string>{"enter Walk", "update", "update", "exit Walk"}));
}
