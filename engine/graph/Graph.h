#pragma once
// A graph component runs a registered graph program on its owner object:
// named variables initialised from data, events queued by SendEvent and
// handed to the active state at the graph's next update, in send order,
// before that state's OnUpdate.
#include "engine/core/Component.h"
#include "engine/graph/GraphProgram.h"
#include "engine/graph/GraphValue.h"

#include <deque>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

// Data form of the variables: [{"name", "type", "value"}...]; object values
// are paths resolved like other object references.
struct GraphVariables {
    std::vector<GraphVariable> list;
};

class Graph : public Component {
public:
    // Data fields.
    std::string program;
    GraphVariables variables;

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;

    const GraphProgram* runtimeProgram() const { return m_program; }
    GameObject& owner() const { return gameObject(); }
    // Name of the active state; empty before the graph starts.
    const std::string& activeStateName() const;

    // Queues an event; a disabled or inactive graph drops it.
    void SendEvent(std::string_view name);
    std::size_t pendingEvents() const { return m_events.size(); }
    // Switches state (OnEnter of the new one runs at once, or right after
    // the current callback when called from one).
    void GoTo(std::string_view state);

    // ---- variables: unknown names or other kinds log once; reads give zero ----
    const GraphValue* Find(std::string_view name) const;
    bool Set(std::string_view name, const GraphValue& value);
    void SetFloat(std::string_view n, float v) { Set(n, v); }
    void SetInt(std::string_view n, int v) { Set(n, v); }
    void SetBool(std::string_view n, bool v) { Set(n, v); }
    void SetVector(std::string_view n, Vec3 v) { Set(n, v); }
    void SetObject(std::string_view n, GameObject* v) { Set(n, Ref<GameObject>(v)); }
    void SetString(std::string_view n, std::string v) { Set(n, std::move(v)); }
    float GetFloat(std::string_view n) const { return Get<float>(n); }
    int GetInt(std::string_view n) const { return Get<int>(n); }
    bool GetBool(std::string_view n) const { return Get<bool>(n); }
    Vec3 GetVector(std::string_view n) const { return Get<Vec3>(n); }
    GameObject* GetObject(std::string_view n) const { return Get<Ref<GameObject>>(n).get(); }
    std::string GetString(std::string_view n) const { return Get<std::string>(n); }

    float deltaTime() const;

private:
    template <class T>
    T Get(std::string_view n) const {
        const GraphValue* v = Find(n);
        if (!v) return T{};
        if (const T* t = std::get_if<T>(v)) return *t;
        WarnOnce("kind:" + std::string(n), "Graph '" + program + "': variable '" + std::string(n) + "' is a " +
                                               std::string(TypeName(TypeOf(*v))));
        return T{};
    }
    void EnsureProgram();
    void Enter(int state);
    void RunCallback(const std::function<void()>& fn);
    void WarnOnce(const std::string& key, const std::string& message) const;

    const GraphProgram* m_program = nullptr;
    bool m_resolved = false;
    std::string m_resolvedName;
    std::vector<GraphVariable> m_values;
    std::deque<std::string> m_events;
    int m_active = -1;
    int m_pending = -1;
    int m_depth = 0;  // callbacks running
    mutable std::set<std::string> m_warned;
};

}  // namespace eng
