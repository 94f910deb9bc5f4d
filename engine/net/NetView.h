#pragma once
// A network view: the identity of one object across the devices of a room.
// Its view id is the same on every device; its owner's device controls it
// (for scene views, those with a fixed id in scene data: the master's).
// Components register named call handlers on it:
//
//   view->RegisterCall("OnShootRPC", this, &PlayerNode::OnShootRPC);
//   view->Call("OnShootRPC", NetTarget::All, viewId, targetId, power, head, aim);
//
// Handler arguments are int32, float, bool, std::string (or string_view),
// Vec2 and Vec3, in the order sent; a handler may take a trailing
// `const NetCallInfo&` for the sender's actor number.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/net/NetValue.h"

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace eng {

class Network;
class NetView;

struct NetCallInfo {
    int sender = 0;           // actor number of the device that sent the call
    NetView* view = nullptr;  // valid during the handler only
};

namespace detail {
template <class A> struct NetArg { using type = std::remove_cvref_t<A>; };
template <class D> constexpr bool kIsInfo = std::is_same_v<D, NetCallInfo>;
template <class D> using NetAlt = std::conditional_t<std::is_same_v<D, std::string_view>, std::string,
                                  std::conditional_t<std::is_same_v<D, int>, std::int32_t, D>>;
template <class D>
bool NetArgMatches(const std::vector<NetValue>& args, std::size_t i) {
    if constexpr (kIsInfo<D>) return true;
    else return i < args.size() && std::holds_alternative<NetAlt<D>>(args[i]);
}
template <class A>
decltype(auto) NetArgGet(const std::vector<NetValue>& args, std::size_t i, const NetCallInfo& info) {
    using D = std::remove_cvref_t<A>;
    if constexpr (kIsInfo<D>) return (info);
    else if constexpr (std::is_same_v<D, std::string_view>) return std::string_view(std::get<std::string>(args[i]));
    else return (std::get<NetAlt<D>>(args[i]));
}
}  // namespace detail

class NetView : public Component {
public:
    // Data fields. A scene view declares its fixed id (1..999) in the scene
    // file ("viewID"); network instantiation assigns the others.
    int viewID = 0;
    bool syncTransform = true;  // owner-to-copy transform stream
    bool syncAnimator = true;   // and animator state, when the object has one

    void OnCreate() override;
    void OnDestroy() override;

    int viewId() const { EnsureClaimed(); return viewID; }
    // Makes a view added at run time a scene view with a fixed id (1..999).
    bool SetSceneViewId(int id);
    int ownerActor() const { EnsureClaimed(); return m_owner; }
    bool isSceneView() const { return m_scene; }
    std::uint8_t group() const { return m_group; }
    // Controlled by this device: its own objects, and scene views on the master.
    bool isMine() const;

    template <class C, class... A>
    void RegisterCall(std::string name, C* self, void (C::*fn)(A...)) {
        static_assert(std::is_base_of_v<Component, C>, "handlers live on components");
        constexpr std::size_t infos = (0 + ... + (detail::kIsInfo<std::remove_cvref_t<A>> ? 1 : 0));
        constexpr std::size_t expected = sizeof...(A) - infos;
        Ref<C> ref(self);
        AddHandler(std::move(name), self,
                   [ref, fn](const std::vector<NetValue>& args, const NetCallInfo& info) {
                       C* c = ref.get();
                       if (!c || args.size() != expected) return false;
                       return Invoke<C, A...>(c, fn, args, info, std::index_sequence_for<A...>{});
                   });
    }
    // Drops every handler registered by owner (or by name).
    void UnregisterCalls(const Component* owner);
    void UnregisterCall(std::string_view name);
    bool HasCall(std::string_view name) const;

    // Sends a named call; see Network::Call for targets and checks.
    template <class... A>
    bool Call(std::string_view name, NetTarget target, A&&... args) {
        return CallWithArgs(name, target, {detail::ToNetValue(std::forward<A>(args))...});
    }
    bool CallWithArgs(std::string_view name, NetTarget target, std::vector<NetValue> args);

    // Runs the handler of that name; false when none fits the arguments.
    bool Dispatch(std::string_view name, const std::vector<NetValue>& args, int sender);
    // Sender of the call being handled (0 outside a handler).
    int currentSender() const { return m_currentSender; }

private:
    friend class Network;
    using Invoker = std::function<bool(const std::vector<NetValue>&, const NetCallInfo&)>;
    struct Handler {
        std::string name;
        const Component* owner;
        Invoker invoke;
    };
    void AddHandler(std::string name, const Component* owner, Invoker fn);
    // A component created before this view in the same instantiation may ask
    // for the id already: the whole tree takes its ids then.
    void EnsureClaimed() const;

    template <class C, class... A, std::size_t... I>
    static bool Invoke(C* c, void (C::*fn)(A...), const std::vector<NetValue>& args, const NetCallInfo& info,
                       std::index_sequence<I...>) {
        if (!(detail::NetArgMatches<std::remove_cvref_t<A>>(args, I) && ...)) return false;
        (c->*fn)(detail::NetArgGet<A>(args, I, info)...);
        return true;
    }

    // Owner-to-copy state, received on copies and blended each frame.
    struct Snapshot {
        double time;
        Vec3 position;
        Quat rotation;
    };
    struct AnimState {
        bool valid = false;
        std::int32_t stateHash = 0;
        std::vector<NetValue> params;
    };
    AnimState m_anim;
    std::deque<Snapshot> m_snapshots;

    std::vector<Handler> m_handlers;
    int m_owner = 0;
    bool m_scene = false;
    bool m_registered = false;
    bool m_claimed = false;  // id given by a network instantiation
    std::uint8_t m_group = 0;
    int m_currentSender = 0;
    Network* m_net = nullptr;
};

}  // namespace eng
