#pragma once
// Handlers of a widget event: calls bound in scene data (a target object,
// a component type and a registered operation with a fixed argument, or the
// event's own value when the operation takes one and no argument is given)
// and handlers added in code.
//
//   "onClick": [{"target": "Scripts", "type": "LobbyManager", "method": "SelectStage", "arg": 3}]
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/core/Registry.h"

#include <functional>
#include <string>
#include <vector>

namespace eng {

struct PersistentCall {
    Ref<GameObject> target;
    std::string type;
    std::string method;
    ArgKind kind = ArgKind::None;
    MethodArg arg;
    bool dynamic = false;   // passes the event's value instead of arg
    bool resolved = false;  // target, type and method were found when loaded

    // Calls the operation; false when the target, component or method is gone.
    bool Invoke(const MethodArg& eventValue = {}) const;
};

template <> struct FieldCodec<PersistentCall> {
    static bool Read(const nlohmann::json& j, PersistentCall& v, LoadContext& ctx);
    static nlohmann::json Write(const PersistentCall& v, SaveContext& ctx);
};

// Handlers of one event; code handlers receive the value (none, float or bool).
class WidgetEvent {
public:
    std::vector<PersistentCall> calls;

    int AddListener(std::function<void(const MethodArg&)> fn);
    void RemoveListener(int id);
    void RemoveAllListeners() { m_listeners.clear(); }
    std::size_t listenerCount() const { return m_listeners.size(); }
    // Persistent calls first (in data order), then code handlers.
    void Invoke(const MethodArg& value = {}) const;

private:
    std::vector<std::pair<int, std::function<void(const MethodArg&)>>> m_listeners;
    int m_next = 1;
};

template <> struct FieldCodec<WidgetEvent> {
    static bool Read(const nlohmann::json& j, WidgetEvent& v, LoadContext& ctx) {
        return FieldCodec<std::vector<PersistentCall>>::Read(j, v.calls, ctx);
    }
    static nlohmann::json Write(const WidgetEvent& v, SaveContext& ctx) {
        return FieldCodec<std::vector<PersistentCall>>::Write(v.calls, ctx);
    }
};

}  // namespace eng
