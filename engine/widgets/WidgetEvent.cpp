/*
 * Loads, saves and runs the handlers of widget events. Loading has two stages: Read copies the
 * names and queues a closure, which later looks up the target and operation and converts the
 * argument. Invoke does not rely on that operation lookup but finds the component and method by
 * name on every call. An event runs its data-bound calls first and then the listeners added in
 * code.
 */
#include "engine/widgets/WidgetEvent.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

#include <nlohmann/json.hpp>

namespace eng {

bool PersistentCall::Invoke(const MethodArg& eventValue) const {
    GameObject* go = target.get();
    if (!go) {
        // An entry with no method name fails without a warning.
        if (!method.empty()) LogWarning("Widget handler " + type + "." + method + ": the target object is gone");
        return false;
    }
    Component* comp = go->GetComponent(type);
    const ComponentType* t = ComponentType::Find(type);
    const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
    if (!comp || !m) {
        LogWarning("Widget handler " + type + "." + method + " not found on '" + go->path() + "'");
        return false;
    }
    // The operation gets either the event's value or the stored argument, never both.
    m->call(*comp, dynamic ? eventValue : arg);
    return true;
}

bool FieldCodec<PersistentCall>::Read(const nlohmann::json& j, PersistentCall& v, LoadContext& ctx) {
    if (!j.is_object() || !j.contains("target") || !j.contains("type") || !j.contains("method")) return false;
    if (!j["target"].is_string() || !j["type"].is_string() || !j["method"].is_string()) return false;
    v.type = j["type"].get<std::string>();
    v.method = j["method"].get<std::string>();
    const std::string path = j["target"].get<std::string>();
    const nlohmann::json argJson = j.contains("arg") ? j["arg"] : nlohmann::json();
    const bool hasArg = j.contains("arg");
    // The closure keeps the addresses of v and ctx, so both must still exist, at the same place,
    // when the deferred list runs.
    PersistentCall* slot = &v;
    LoadContext* c = &ctx;
    GameObject* from = ctx.current;
    // Resolved once the whole file's objects exist (targets and object arguments).
    ctx.deferred.push_back([slot, path, argJson, hasArg, c, from] {
        GameObject* saved = c->current;
        // By the time this runs, current may be another object. The one that was being read is put
        // back for the path and argument lookups, and the previous value is restored at the end.
        c->current = from;
        const std::string what = slot->type + "." + slot->method;
        GameObject* go = ResolveSavedPath(path, *c);
        const ComponentType* t = ComponentType::Find(slot->type);
        const MethodInfo* m = t ? t->FindMethod(slot->method) : nullptr;
        if (!go) c->Warn("handler", "handler target '" + path + "' not found");
        else if (!t) c->Warn("handler", "handler type '" + slot->type + "' is not registered");
        else if (!m) c->Warn("handler", "'" + what + "' is not a registered operation");
        else {
            slot->target = go;
            slot->kind = m->arg;
            // Only a missing "arg" key makes a call dynamic; an explicit null counts as given. A
            // Float operation without "arg" receives the event's value, while "arg": 0.5 sends 0.5
            // each time.
            slot->dynamic = !hasArg && (m->arg == ArgKind::Float || m->arg == ArgKind::Bool);
            if (hasArg && !ParseMethodArg(m->arg, argJson, *c, slot->arg))
                c->Warn("handler", "argument of '" + what + "' does not fit the operation");
            else
                slot->resolved = true;
        }
        c->current = saved;
    });
    return true;
}

nlohmann::json FieldCodec<PersistentCall>::Write(const PersistentCall& v, SaveContext& ctx) {
    nlohmann::json j;
    j["target"] = v.target ? ctx.PathOf(v.target.get()) : std::string();
    j["type"] = v.type;
    j["method"] = v.method;
    // Leaving "arg" out is what lets Read mark the call as dynamic again.
    if (!v.dynamic) {
        std::visit([&](const auto& a) {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, std::monostate>) {
            } else if constexpr (std::is_same_v<A, Ref<GameObject>>) {
                // A null reference is still written as a null "arg", so that on loading the
                // argument counts as given.
                j["arg"] = a ? nlohmann::json(ctx.PathOf(a.get())) : nlohmann::json(nullptr);
            } else if constexpr (std::is_same_v<A, Ref<Transform>>) {
                j["arg"] = a ? nlohmann::json(ctx.PathOf(&a->gameObject())) : nlohmann::json(nullptr);
            } else {
                j["arg"] = a;
            }
        }, v.arg);
    }
    return j;
}

int WidgetEvent::AddListener(std::function<void(const MethodArg&)> fn) {
    // Ids count upward and are not reused after a removal, so a stale id cannot remove a newer
    // listener.
    const int id = m_next++;
    m_listeners.emplace_back(id, std::move(fn));
    return id;
}

void WidgetEvent::RemoveListener(int id) {
    std::erase_if(m_listeners, [id](const auto& p) { return p.first == id; });
}

void WidgetEvent::Invoke(const MethodArg& value) const {
    for (const PersistentCall& c : calls) c.Invoke(value);
    // A handler may add or remove handlers: run over a copy.
    const auto listeners = m_listeners;
    // Because of the copy, a listener removed during this run is still called in it, and one added
    // is first called at the next Invoke.
    for (const auto& [id, fn] : listeners) fn(value);
}

}  // namespace eng
