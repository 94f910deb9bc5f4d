/*
 * Drives Graph components through World steps and compares what their states did, line by line.
 * Two programs are registered at file scope by name: one writes each callback to a per-world
 * Trace, the other switches between its states without end. The tests build a graph, set its
 * program before the first Step, send events and read the trace back. They pin the order of
 * events, state changes and updates, and how bad data or names are handled.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/Graph.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

// Held as a world service, so each test's World collects its own lines and nothing leaks between
// tests.
struct Trace {
    std::vector<std::string> lines;
};

void Note(eng::Graph& g, std::string line) { g.world().Service<Trace>().lines.push_back(std::move(line)); }

}  // namespace

ENG_GRAPH_PROGRAM("test.Recorder") {
    // A default fixes the kind of its variable as well as its value: 0.0f makes Speed a float and
    // 0 makes Entered an int, and later reads and writes must use the same kind.
    p.Variable("Speed", 0.0f).Variable("Entered", 0).Variable("Target", eng::Ref<eng::GameObject>()).Variable("Label", std::string("none"));
    p.State("Idle")
        .OnEnter([](eng::Graph& g) { Note(g, "enter Idle"); })
        .OnEvent([](eng::Graph& g, std::string_view e) {
            Note(g, "Idle got " + std::string(e) + " at speed " + std::to_string(static_cast<int>(g.GetFloat("Speed"))));
            // The switch takes effect before the next queued event is delivered, so that event
            // goes to Busy.
            if (e == "go") g.GoTo("Busy");
            // Sent from inside a handler, this waits for the next update. Handling it at once
            // would let an event that answers itself run forever.
            if (e == "echo") g.SendEvent("late");
        })
        .OnUpdate([](eng::Graph& g) { Note(g, "update Idle"); });
    p.State("Busy")
        .OnEnter([](eng::Graph& g) {
            Note(g, "enter Busy");
            g.SetInt("Entered", g.GetInt("Entered") + 1);
        })
        .OnEvent([](eng::Graph& g, std::string_view e) { Note(g, "Busy got " + std::string(e)); })
        .OnUpdate([](eng::Graph& g) { Note(g, "update Busy"); });
}

// Entering either state requests the other, so the graph can never settle on its own and the
// engine has to break the chain.
ENG_GRAPH_PROGRAM("test.PingPong") {
    p.State("A").OnEnter([](eng::Graph& g) { g.GoTo("B"); });
    p.State("B").OnEnter([](eng::Graph& g) { g.GoTo("A"); });
}

namespace {

eng::Graph* MakeGraph(eng::World& world, const char* program) {
    auto* go = world.CreateObject("Pivot");
    auto* g = go->AddComponent<eng::Graph>();
    // The name is looked up when the graph starts, on the first Step, so it must be set before
    // then.
    g->program = program;
    return g;
}

std::vector<std::string>& Lines(eng::World& w) { return w.Service<Trace>().lines; }

}  // namespace

TEST(Graph, EventsReachTheActiveStateInOrderBeforeItsUpdate) {
    eng::World world;
    eng::Graph* g = MakeGraph(world, "test.Recorder");
    g->SetFloat("Speed", 3);
    // Events sent before the start are queued and delivered after Idle has been entered.
    g->SendEvent("a");
    g->SendEvent("go");
    g->SendEvent("b");
    EXPECT_EQ(g->activeStateName(), "") << "not started yet";
    world.Step(0.02f);
    // "go" moves the graph to Busy halfway through the queue, so "b" arrives there. The update
    // runs last and for the final state, which is why "update Idle" never appears.
    EXPECT_EQ(Lines(world), (std::vector<std::string>{"enter Idle", "Idle got a at speed 3", "Idle got go at speed 3",
                                                      "enter Busy", "Busy got b", "update Busy"}));
    EXPECT_EQ(g->activeStateName(), "Busy");
    EXPECT_EQ(g->GetInt("Entered"), 1);
    EXPECT_EQ(&g->owner(), &g->gameObject());
}

TEST(Graph, EventsSentWhileHandlingWaitForTheNextUpdate) {
    eng::World world;
    eng::Graph* g = MakeGraph(world, "test.Recorder");
    world.Step(0.02f);
    // Drops the lines of the starting step, so the indices below count from the echo.
    Lines(world).clear();
    g->SendEvent("echo");
    world.Step(0.02f);
    EXPECT_EQ(Lines(world), (std::vector<std::string>{"Idle got echo at speed 0", "update Idle"}));
    world.Step(0.02f);
    EXPECT_EQ(Lines(world).at(2), "Idle got late at speed 0");
}

TEST(Graph, DisabledGraphDropsEventsAndSkipsUpdates) {
    eng::World world;
    eng::Graph* g = MakeGraph(world, "test.Recorder");
    world.Step(0.02f);
    g->SetEnabled(false);
    Lines(world).clear();
    g->SendEvent("go");
    world.Step(0.02f);
    EXPECT_TRUE(Lines(world).empty());
    g->SetEnabled(true);
    world.Step(0.02f);
    // The event was dropped, not saved for later, and enabling the graph again does not enter Idle
    // a second time.
    EXPECT_EQ(Lines(world), (std::vector<std::string>{"update Idle"}));
    EXPECT_EQ(g->pendingEvents(), 0u);
}

TEST(Graph, VariablesComeFromProgramDefaultsAndData) {
    eng::World world;
    world.log().SetCapture(true);
    auto tmpl = std::make_shared<eng::JsonAsset>();
    tmpl->json() = nlohmann::json::parse(R"({
      "name": "Rig",
      "components": [{"type": "Graph", "program": "test.Recorder", "variables": [
          {"name": "Speed", "type": "float", "value": 2.5},
          {"name": "Target", "type": "object", "value": "Aim"},
          {"name": "Label", "type": "int", "value": 4},
          {"name": "HitPoint", "type": "vector", "value": [1, 2, 3]},
          {"name": "Bogus", "type": "colour", "value": 1}
      ]}],
      "children": [{"name": "Aim"}]
    })");
    world.resources().Add("Test/Rig", tmpl);
    eng::GameObject* rig = world.Instantiate("Test/Rig");
    ASSERT_TRUE(rig);
    auto* g = rig->GetComponent<eng::Graph>();
    ASSERT_TRUE(g);
    EXPECT_FLOAT_EQ(g->GetFloat("Speed"), 2.5f);
    // The data gives a plain name, and the graph resolves it to the child object called Aim inside
    // the new instance.
    EXPECT_EQ(g->GetObject("Target"), rig->transform().Find("Aim") ? &rig->transform().Find("Aim")->gameObject() : nullptr);
    // Needed because the comparison above would also hold if both sides were null.
    EXPECT_NE(g->GetObject("Target"), nullptr);
    EXPECT_EQ(g->GetString("Label"), "none") << "a data value of another kind is ignored";
    EXPECT_EQ(g->GetVector("HitPoint"), eng::Vec3(1, 2, 3)) << "data may add variables";
    EXPECT_EQ(g->GetInt("Entered"), 0);
    EXPECT_TRUE(world.log().Contains("'Label' is declared as a string"));
    EXPECT_TRUE(world.log().Contains("colour"));

    // Kinds are kept; unknown names are refused and read as zero.
    EXPECT_FALSE(g->Set("Speed", 1));
    EXPECT_FLOAT_EQ(g->GetFloat("Speed"), 2.5f);
    EXPECT_FALSE(g->Set("Nope", 1.0f));
    EXPECT_FLOAT_EQ(g->GetFloat("Nope"), 0.0f);
    // Reading a float as an int gives zero, not a truncated 2.
    EXPECT_EQ(g->GetInt("Speed"), 0);
    EXPECT_TRUE(world.log().Contains("no variable 'Nope'"));
    g->SetObject("Target", nullptr);
    EXPECT_EQ(g->GetObject("Target"), nullptr);
}

TEST(Graph, BadProgramsAndStatesLogInsteadOfFailing) {
    eng::World world;
    world.log().SetCapture(true);
    // All three share one world, so this also shows that a broken graph does not keep its
    // neighbours from running.
    eng::Graph* missing = MakeGraph(world, "test.NoSuchProgram");
    eng::Graph* ping = MakeGraph(world, "test.PingPong");
    eng::Graph* rec = MakeGraph(world, "test.Recorder");
    world.Step(0.02f);
    EXPECT_TRUE(world.log().Contains("no graph program 'test.NoSuchProgram'"));
    EXPECT_EQ(missing->activeStateName(), "");
    // A graph with no program must accept an event and survive another step.
    missing->SendEvent("x");
    world.Step(0.02f);
    EXPECT_TRUE(world.log().Contains("keep switching"));
    // The chain is cut off in one of its two states; which one is left open here.
    EXPECT_FALSE(ping->activeStateName().empty());
    rec->GoTo("Nowhere");
    // A failed GoTo leaves the current state in place.
    EXPECT_EQ(rec->activeStateName(), "Idle");
    EXPECT_TRUE(world.log().Contains("no state 'Nowhere'"));
    rec->GoTo("Busy");  // outside a callback: at once
    EXPECT_EQ(rec->activeStateName(), "Busy");
}
