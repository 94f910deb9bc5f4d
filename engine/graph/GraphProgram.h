#pragma once
// Graph programs: small explicit state machines written in C++ and
// registered by name. A program is an immutable definition; the running
// state (active state, variables, queued events) lives in the Graph component.
//
//   ENG_GRAPH_PROGRAM("Door") {
//       p.Variable("Open", false);
//       p.State("Closed").OnEvent([](eng::Graph& g, std::string_view e) { if (e == "open") g.GoTo("Opened"); });
//       p.State("Opened").OnEnter([](eng::Graph& g) { g.SetBool("Open", true); });
//   }
#include "engine/graph/GraphValue.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class Graph;

struct GraphState {
    std::string name;
    std::function<void(Graph&)> onEnter;
    std::function<void(Graph&)> onUpdate;
    std::function<void(Graph&, std::string_view)> onEvent;
};

class GraphProgram {
public:
    // Refers to its state by index, so builders stay valid as states are added.
    class StateBuilder {
    public:
        StateBuilder(GraphProgram& p, std::size_t index) : m_p(p), m_i(index) {}
        StateBuilder& OnEnter(std::function<void(Graph&)> fn) { m_p.m_states[m_i].onEnter = std::move(fn); return *this; }
        StateBuilder& OnUpdate(std::function<void(Graph&)> fn) { m_p.m_states[m_i].onUpdate = std::move(fn); return *this; }
        StateBuilder& OnEvent(std::function<void(Graph&, std::string_view)> fn) { m_p.m_states[m_i].onEvent = std::move(fn); return *this; }
    private:
        GraphProgram& m_p;
        std::size_t m_i;
    };

    // The first state declared is the initial one.
    StateBuilder State(std::string name);
    // Declares a variable with its default; data may override the value.
    GraphProgram& Variable(std::string name, GraphValue defaultValue);

    const std::string& name() const { return m_name; }
    const std::vector<GraphState>& states() const { return m_states; }
    const std::vector<GraphVariable>& variables() const { return m_variables; }
    int FindState(std::string_view name) const;

private:
    friend class GraphPrograms;
    std::string m_name;
    std::vector<GraphState> m_states;
    std::vector<GraphVariable> m_variables;
};

class GraphPrograms {
public:
    using Build = void (*)(GraphProgram&);
    // Call from a static registration (ENG_GRAPH_PROGRAM).
    static void Register(std::string name, Build build);
    static const GraphProgram* Find(std::string_view name);
};

struct GraphProgramRegistrar {
    GraphProgramRegistrar(const char* name, GraphPrograms::Build build) { GraphPrograms::Register(name, build); }
};

}  // namespace eng

#define ENG_GRAPH_CAT2(a, b) a##b
#define ENG_GRAPH_CAT(a, b) ENG_GRAPH_CAT2(a, b)
// The body receives `p`, the GraphProgram being defined.
#define ENG_GRAPH_PROGRAM(nameLiteral)                                                              \
    static void ENG_GRAPH_CAT(eng_graph_build_, __LINE__)(::eng::GraphProgram & p);                 \
    static const ::eng::GraphProgramRegistrar ENG_GRAPH_CAT(eng_graph_reg_, __LINE__){             \
        nameLiteral, &ENG_GRAPH_CAT(eng_graph_build_, __LINE__)};                                   \
    static void ENG_GRAPH_CAT(eng_graph_build_, __LINE__)([[maybe_unused]] ::eng::GraphProgram & p)
