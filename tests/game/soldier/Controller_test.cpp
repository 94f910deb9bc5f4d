// The soldier's animator controller: the transitions the soldier's rules key
// off are reachable from their parameters.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "game/soldier/PlayerNodeS.h"

namespace {

// Drives the Soldier controller through a table of parameter writes and checks which state it
// lands in. A route plays its start state on a fresh body, then runs its moves in order on that
// one animator, so a parameter written by one move still holds in the next. A move with an empty
// set waits for a transition that follows without new input. The last test instead enters the
// death state directly and reads its blend weights.
struct Move {
    std::vector<std::pair<const char*, float>> set;  // parameters (bools as 0/1)
    const char* expect;                               // state reached within three seconds
    int layer = 0;
};
// The start state is played on layer 0 even when the moves watch layer 1 or 8.
struct Route {
    const char* what;
    const char* start;
    std::vector<Move> moves;
};

class ControllerTest : public SoldierTest {
protected:
    // Picks the setter from the parameter's type, so the table can hold plain numbers for both.
    // The fatal check in here leaves only this helper; the calling test is marked failed but goes
    // on.
    void Set(eng::Animator& a, const char* name, float v) {
        const auto* c = a.runtimeController();
        const int p = c->FindParameter(name);
        ASSERT_GE(p, 0) << name;
        if (c->parameters[p].type == eng::AnimParamType::Float) a.SetFloat(name, v);
        else a.SetBool(name, v != 0);
    }
    // Polls up to 150 times, 0.02 s apart, and looks before it steps, so a state that is already
    // settled passes without moving time.
    bool Reach(eng::Animator& a, const char* state, int layer) {
        for (int i = 0; i < 150; ++i) {
            if (a.GetCurrentAnimatorStateInfo(layer).IsName(state) && !a.IsInTransition(layer)) return true;
            world.Step(0.02f);
        }
        return false;
    }
};

TEST_F(ControllerTest, RulesReachTheirStatesFromTheirParameters) {
    // Order matters within a route: in high cover IsHiL goes up while IsHiR is still 1, and IsHiR
    // is cleared only in the next move, together with IsRunOut.
    const Route routes[] = {
        {"knock-down and getting up", "Rifle_Idle",
         {{{{"IsDown", 1}}, "Monster_Hit_To_Down"}, {{}, "Monster_Down_Idle"}, {{{"IsDown", 0}}, "Monster_Down_To_Stand"},
          {{}, "Rifle_Idle"}}},
        {"sprint", "Rifle_RunFwdLoop", {{{{"IsSprint", 1}}, "Rifle_SprintLoop"}, {{{"IsSprint", 0}}, "Rifle_RunFwdLoop"}}},
        {"walk and stop", "Rifle_Idle",
         {{{{"InputMagnitude", 1}, {"Vertical", 1}}, "Rifle_RunFwdLoop"}, {{{"InputMagnitude", 0}}, "Rifle_Idle"}}},
        {"idle tree to walking", "Idle And Rotate Blend Tree", {{{{"InputMagnitude", 1}}, "Rifle_RunFwdLoop"}}},
        {"fall into water, swim, dive and surface", "Rifle_Idle",
         {{{{"IsFall", 1}}, "Fall"}, {{{"IsWater", 1}}, "Fall_ToWater_InPlace"}, {{}, "Water_Idle"},
          {{{"IsSwim", 1}}, "Water_Swim_Fwd"}, {{{"IsUnderWater", 1}}, "Water_ToUnderwater_Swim_Fwd"},
          {{}, "Underwater_Swim_Fwd"}, {{{"IsUnderWater", 0}, {"IsSwim", 0}}, "Underwater_ToWater_Fwd"}, {{}, "Water_Idle"},
          {{{"IsWater", 0}, {"IsFall", 0}}, "Rifle_Idle"}}},
        {"a dive from a fall", "Rifle_Idle", {{{{"IsFall", 1}}, "Fall"}, {{{"IsDive", 1}, {"IsWater", 1}}, "Water_ToUnderwater_Swim_Fwd"}}},
        {"a drop and its landing", "Rifle_RunFwdLoop",
         {{{{"IsDrop", 1}}, "Rifle_FallingLoop"}, {{{"IsDrop", 0}}, "Rifle_Jump_Platformer_Land"}, {{}, "Rifle_Idle"}}},
        {"crouch", "Rifle_Idle",
         {{{{"IsCrouch", 1}}, "Rifle_Idle2Crouch"}, {{}, "Rifle_CrouchLoop"}, {{{"InputMagnitude", 1}}, "Rifle_Crouch_WalkFwd"},
          {{{"IsCrouch", 0}}, "Rifle_Crouch2Idle"}, {{{"InputMagnitude", 0}}, "Rifle_Idle"}}},
        {"crouched legs on layer 8", "Rifle_Idle",
         {{{{"IsCrouch", 1}}, "Crouch", 8}, {{{"InputMagnitude", 1}}, "Crouch Walk", 8}, {{{"IsCrouch", 0}}, "Stand", 8}}},
        {"rolls", "Rifle_Idle", {{{{"IsRoll", 1}}, "Rolling"}, {{{"IsRoll", 0}}, "Rifle_Idle"}}},
        {"a roll backwards", "Rifle_RunFwdLoop", {{{{"IsRoll", 1}, {"Vertical", -1}}, "R_Rolling_Back_02"}}},
        {"high cover: walk, aim, turn, run out", "CoverHi_Idle2CoverR",
         {{{{"IsHiR", 1}}, "CoverHi_CoverR"}, {{{"IsWalk", 1}}, "CoverHi_WalkR"}, {{{"IsWalk", 0}}, "CoverHi_CoverR"},
          {{{"IsAim", 1}}, "CoverHi_AimR"}, {{{"IsAim", 0}}, "CoverHi_CoverR"}, {{{"IsHiL", 1}}, "CoverHi_CoverL"},
          {{{"IsHiR", 0}, {"IsRunOut", 1}}, "CoverHi_CoverL2Idle_Left"}, {{{"IsRunOut", 0}, {"IsHiL", 0}}, "Rifle_Idle"}}},
        {"low cover: pop-up aim and leaving", "CoverLo_Idle2CoverR",
         {{{{"IsLoR", 1}}, "CoverLo_CoverR"}, {{{"IsAimTop", 1}}, "CoverLo_AimU"}, {{{"IsAimTop", 0}}, "CoverLo_CoverR"},
          {{{"IsAim", 1}}, "CoverLo_AimR"}, {{{"IsAim", 0}}, "CoverLo_CoverR"}, {{{"IsLoR", 0}}, "CoverLo_CoverR2Idle"},
          {{}, "Rifle_Idle"}}},
        {"vault out of cover", "CoverLo_CoverL", {{{{"IsLoL", 1}, {"IsVault", 1}}, "Rifle_Vault_1m"}, {{{"IsVault", 0}}, "Rifle_Idle"}}},
        {"actions return to standing", "Rifle_Reload_2", {{{}, "Rifle_Idle"}}},
        {"or to running", "Rifle_Melee_Hard", {{{{"InputMagnitude", 1}}, "Rifle_RunFwdLoop"}}},
        {"a landing", "Land_Fall", {{{{"IsLand", 1}}, "Land_Fall"}, {{{"IsLand", 0}}, "Rifle_Jump_Platformer_Land"}}},
        {"shooting arms on layer 1", "Rifle_Idle", {{{{"IsShoot", 1}}, "Shoot", 1}, {{{"IsShoot", 0}}, "Hold", 1}}},
    };
    for (const Route& r : routes) {
        SCOPED_TRACE(r.what);
        // A new body per route keeps parameters left at 1, such as IsDive, out of the next route.
        eng::GameObject* go = world.CreateObject("Body");
        auto* a = go->AddComponent<eng::Animator>();
        a->SetController("Soldier");
        a->Play(r.start, 0, 0);
        for (const Move& m : r.moves) {
            // The whole set is written before time moves, so the controller sees the combination
            // at once: the backward roll gets IsRoll and Vertical -1 in the same step.
            for (auto [name, v] : m.set) Set(*a, name, v);
            EXPECT_TRUE(Reach(*a, m.expect, m.layer)) << "did not reach " << m.expect;
        }
        world.DestroyNow(go);
    }
}

// DeathType runs from 0 to 7 and picks one of eight poses inside a single state, so the state's
// hash stays the same whichever pose is shown.
TEST_F(ControllerTest, DeathPosesFollowDeathTypeInOneKnockedOutState) {
    eng::GameObject* go = world.CreateObject("Body");
    auto* a = go->AddComponent<eng::Animator>();
    a->SetController("Soldier");
    for (int pose = 0; pose < 8; ++pose) {
        a->SetFloat("DeathType", static_cast<float>(pose));
        a->CrossFade("Death", 0);
        world.Step(0.02f);
        // The hash must equal the constant the soldier class holds, though the state is entered
        // here by the name Death.
        EXPECT_EQ(a->GetCurrentAnimatorStateInfo(0).fullPathHash, PlayerNodeS::KB_HighKO_R);
        const std::vector<float> w = a->GetBlendWeights(0, "Death");
        ASSERT_EQ(w.size(), 8u);
        // At whole numbers one pose carries the full weight: DeathType 3 gives w[3] = 1 exactly.
        EXPECT_EQ(w[static_cast<std::size_t>(pose)], 1.0f) << pose;
    }
}

}  // namespace
