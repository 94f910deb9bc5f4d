// The demo scene's box: walks for a while, rests, and chirps when it sets off.
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/graph/Graph.h"

namespace {

// The clock restarts on every entry because both states count on the same variable. Without the
// reset, Rest would begin with the 3 s already walked and end on its first update.
void SetWalking(eng::Graph& g, bool on) {
    g.SetFloat("Clock", 0);
    if (auto* a = g.owner().GetComponent<eng::Animator>()) a->SetBool("IsWalk", on);
}

}  // namespace

ENG_GRAPH_PROGRAM("Demo.BoxPatrol") {
    p.Variable("WalkTime", 3.0f).Variable("RestTime", 1.0f).Variable("Clock", 0.0f).Variable("Chirp", std::string("Sound/Demo/DemoBlip"));
    p.State("Walk")
        .OnEnter([](eng::Graph& g) {
            SetWalking(g, true);
            if (auto* s = g.owner().GetComponent<eng::AudioSource>())
                s->PlayOneShot(g.world().resources().Load<eng::AudioClip>(g.GetString("Chirp")), 0.5f);
        })
        .OnUpdate([](eng::Graph& g) {
            g.SetFloat("Clock", g.GetFloat("Clock") + g.deltaTime());
            if (g.GetFloat("Clock") >= g.GetFloat("WalkTime")) g.GoTo("Rest");
        })
        .OnEvent([](eng::Graph& g, std::string_view e) {
            // Cuts a walk short whatever the clock says; Rest has no event handler, so the same
            // event sent there changes nothing.
            if (e == "rest") g.GoTo("Rest");
        });
    p.State("Rest")
        .OnEnter([](eng::Graph& g) { SetWalking(g, false); })
        .OnUpdate([](eng::Graph& g) {
            // With the default times the box rests until the summed frame times reach 1 s, so a
            // full walk and rest takes about 4 s.
            g.SetFloat("Clock", g.GetFloat("Clock") + g.deltaTime());
            if (g.GetFloat("Clock") >= g.GetFloat("RestTime")) g.GoTo("Walk");
        });
}
