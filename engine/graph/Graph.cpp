/*
 * Runs a named state-machine program on behalf of a component, together with that component's own
 * set of typed variables. The codec reads the variables from JSON and writes them back;
 * EnsureProgram then looks up the program and lays those values over the program's defaults.
 * Callbacks go through RunCallback, which holds back a state switch until the outermost callback
 * has returned. Events are queued and handed to the active state during OnUpdate, ahead of its
 * onUpdate.
 */
#include "engine/graph/Graph.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"

#include <nlohmann/json.hpp>

namespace eng {

template <>
struct FieldCodec<GraphVariables> {
    // Returns false, leaving v untouched, only when j is not an array. A nameless entry or one of
    // unknown type is dropped with a warning and the rest still load.
    static bool Read(const nlohmann::json& j, GraphVariables& v, LoadContext& ctx) {
        if (!j.is_array()) return false;
        v.list.clear();
        v.list.reserve(j.size());  // object values are filled in later through stable addresses
        for (const auto& e : j) {
            if (!e.is_object() || !e.contains("name") || !e["name"].is_string()) {
                ctx.Warn("variables", "entry without a name, ignored");
                continue;
            }
            GraphVariable var;
            var.name = e["name"].get<std::string>();
            const std::string type = e.value("type", std::string());
            const nlohmann::json value = e.contains("value") ? e["value"] : nlohmann::json();
            bool ok = true;
            // A number, bool or string value of the wrong JSON kind silently becomes zero, false
            // or empty. Ints are read through double, so 2.9 loads as 2.
            if (type == "float") var.value = value.is_number() ? value.get<float>() : 0.0f;
            else if (type == "int") var.value = value.is_number() ? static_cast<int>(value.get<double>()) : 0;
            else if (type == "bool") var.value = value.is_boolean() ? value.get<bool>() : false;
            else if (type == "vector") {
                Vec3 p(0);
                if (!value.is_null() && !FieldCodec<Vec3>::Read(value, p, ctx)) ctx.Warn(var.name, "vector needs [x, y, z]");
                var.value = p;
            } else if (type == "object") var.value = Ref<GameObject>();
            else if (type == "string") var.value = value.is_string() ? value.get<std::string>() : std::string();
            else ok = false;
            if (!ok) {
                ctx.Warn(var.name, "unknown variable type '" + type + "', ignored");
                continue;
            }
            v.list.push_back(std::move(var));
            // The reference is read only after the push, so the address handed over is the one
            // inside the list, not that of the local var. The reserve above covers every entry, so
            // later pushes don't move it.
            if (type == "object" && !value.is_null())
                FieldCodec<Ref<GameObject>>::Read(value, std::get<Ref<GameObject>>(v.list.back().value), ctx);
        }
        return true;
    }
    static nlohmann::json Write(const GraphVariables& v, SaveContext& ctx) {
        nlohmann::json a = nlohmann::json::array();
        for (const auto& var : v.list) {
            nlohmann::json e{{"name", var.name}, {"type", std::string(TypeName(TypeOf(var.value)))}};
            std::visit([&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, Vec3>) e["value"] = {x.x, x.y, x.z};
                else if constexpr (std::is_same_v<T, Ref<GameObject>>) e["value"] = FieldCodec<Ref<GameObject>>::Write(x, ctx);
                else e["value"] = x;
            }, var.value);
            a.push_back(std::move(e));
        }
        return a;
    }
};

ENG_COMPONENT(Graph) {
    // Set changes m_values, not this list, so the registered field keeps the values it was given.
    r.Field("program", &Graph::program);
    r.Field("variables", &Graph::variables);
}

namespace {
const std::string kNoState;
// A program whose OnEnter keeps switching state must not hang the frame.
constexpr int kMaxChainedEnters = 32;
}  // namespace

// The key decides what counts as a repeat, not the message. Find and Set share the "var:" keys, so
// a missing name is reported once between them.
void Graph::WarnOnce(const std::string& key, const std::string& message) const {
    if (m_warned.insert(key).second) world().log().Write(LogLevel::Warning, message);
}

void Graph::OnCreate() { EnsureProgram(); }

void Graph::EnsureProgram() {
    // Code may name the program after the component was added.
    if (m_resolved && m_resolvedName == program) return;
    // Marked before the lookup, so an unknown program logs its error once per name instead of on
    // every update. A change of name discards the active state and all values set at run time.
    m_resolved = true;
    m_resolvedName = program;
    m_active = m_pending = -1;
    m_values.clear();
    m_program = GraphPrograms::Find(program);
    if (!m_program) {
        world().log().Write(LogLevel::Error, "Graph on '" + gameObject().path() + "': no graph program '" + program + "'");
    } else {
        m_values = m_program->variables();
    }
    // Data overrides a default only when the types match: a float speed of 1 with data 3 becomes
    // 3, while int data leaves it at 1 and warns. Names the program doesn't declare are added as
    // extra variables.
    for (const GraphVariable& v : variables.list) {
        bool found = false;
        for (GraphVariable& mine : m_values)
            if (mine.name == v.name) {
                if (TypeOf(mine.value) != TypeOf(v.value))
                    WarnOnce("kind:" + v.name, "Graph '" + program + "': variable '" + v.name + "' is declared as a " +
                                                   std::string(TypeName(TypeOf(mine.value))) + ", data value ignored");
                else
                    mine.value = v.value;
                found = true;
            }
        if (!found) m_values.push_back(v);
    }
}

void Graph::OnStart() {
    EnsureProgram();
    // State 0 is the initial state, unless a GoTo before the start has already picked one.
    if (m_program && !m_program->states().empty() && m_active < 0 && m_pending < 0) Enter(0);
}

const std::string& Graph::activeStateName() const {
    return m_program && m_active >= 0 ? m_program->states()[m_active].name : kNoState;
}

// m_depth counts nested callbacks, and only the outermost call carries out a switch. Several GoTo
// calls within one callback therefore leave just the last one in effect.
void Graph::RunCallback(const std::function<void()>& fn) {
    ++m_depth;
    fn();
    --m_depth;
    for (int n = 0; m_depth == 0 && m_pending >= 0; ++n) {
        // After 32 entries in a row a further request is dropped, and the graph stays in the state
        // entered last.
        if (n == kMaxChainedEnters) {
            WarnOnce("chain", "Graph '" + program + "': states keep switching on entry; stopped at '" + activeStateName() + "'");
            m_pending = -1;
            break;
        }
        const int next = m_pending;
        // Cleared before onEnter runs, so a GoTo made there is a fresh request for the next pass
        // of the loop.
        m_pending = -1;
        m_active = next;
        if (const auto& enter = m_program->states()[next].onEnter) {
            ++m_depth;
            enter(*this);
            --m_depth;
        }
    }
}

void Graph::Enter(int state) {
    m_pending = state;
    RunCallback([] {});
}

void Graph::GoTo(std::string_view state) {
    EnsureProgram();
    const int i = m_program ? m_program->FindState(state) : -1;
    if (i < 0) {
        WarnOnce("state:" + std::string(state), "Graph '" + program + "': no state '" + std::string(state) + "'");
        return;
    }
    // The current state is not filtered out: going to it runs its onEnter again.
    m_pending = i;
    if (m_depth == 0) RunCallback([] {});
}

void Graph::SendEvent(std::string_view name) {
    // Events sent to an inactive or disabled graph are dropped, not kept for later.
    if (!isActiveAndEnabled()) return;
    m_events.emplace_back(name);
}

void Graph::OnUpdate() {
    EnsureProgram();
    if (!m_program || m_program->states().empty()) return;
    if (m_active < 0 && m_pending < 0) Enter(0);  // the program was renamed after the start
    if (m_active < 0) return;
    // Events sent while these run wait for the next update.
    std::deque<std::string> events;
    events.swap(m_events);
    // A handler may destroy or disable this component, so self is tested before any member is used
    // again. Events left in the local queue are then lost.
    const Ref<Graph> self(this);
    for (const std::string& e : events) {
        // Looked up afresh for each event: if the first one switches from state A to B, the second
        // goes to B's handler.
        const auto& handler = m_program->states()[m_active].onEvent;
        if (handler) RunCallback([&] { handler(*this, e); });
        if (!self || !isActiveAndEnabled()) return;
    }
    if (const auto& update = m_program->states()[m_active].onUpdate) RunCallback([&] { update(*this); });
}

// The pointer refers into m_values. Set assigns in place and keeps it valid, but resolving a
// renamed program rebuilds the list, so don't hold it across that.
const GraphValue* Graph::Find(std::string_view name) const {
    const_cast<Graph*>(this)->EnsureProgram();
    for (const GraphVariable& v : m_values)
        if (v.name == name) return &v.value;
    WarnOnce("var:" + std::string(name), "Graph '" + program + "': no variable '" + std::string(name) + "'");
    return nullptr;
}

bool Graph::Set(std::string_view name, const GraphValue& value) {
    EnsureProgram();
    for (GraphVariable& v : m_values)
        if (v.name == name) {
            // A variable keeps its type for good; an int is not converted for a float variable but
            // refused with false.
            if (TypeOf(v.value) != TypeOf(value)) {
                WarnOnce("kind:" + std::string(name), "Graph '" + program + "': variable '" + std::string(name) + "' is a " +
                                                          std::string(TypeName(TypeOf(v.value))));
                return false;
            }
            v.value = value;
            return true;
        }
    WarnOnce("var:" + std::string(name), "Graph '" + program + "': no variable '" + std::string(name) + "'");
    return false;
}

float Graph::deltaTime() const { return world().time().deltaTime; }

}  // namespace eng
