/*
 * Gives an object its network identity, tells whether this client controls it, and runs named
 * calls on its handlers. The id is either claimed while the network instantiates the object or
 * fixed by scene data. CallWithArgs hands outgoing calls to the Network service, and Dispatch runs
 * the matching handlers.
 */
#include "engine/net/NetView.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/net/Network.h"

#include <algorithm>

namespace eng {

ENG_COMPONENT(NetView) {
    r.Field("viewID", &NetView::viewID);
    r.Field("syncTransform", &NetView::syncTransform);
    r.Field("syncAnimator", &NetView::syncAnimator);
}

void NetView::OnCreate() {
    Network& net = world().Service<Network>();
    m_net = &net;
    // During instantiation the id from the data is not applied here; claiming takes its place.
    if (net.m_instantiating) {
        net.ClaimViews(gameObject());
        return;
    }
    if (viewID != 0) SetSceneViewId(viewID);
}

void NetView::OnDestroy() {
    if (m_net) m_net->UnregisterView(*this);
}

bool NetView::SetSceneViewId(int id) {
    if (!m_net) m_net = &world().Service<Network>();
    if (id <= 0 || id >= net::Limits::kViewsPerActor) {
        world().log().Write(LogLevel::Warning, "NetView: scene view ids are 1.." +
                                                   std::to_string(net::Limits::kViewsPerActor - 1) + ", not " +
                                                   std::to_string(id));
        return false;
    }
    // The view is unregistered before its id changes, so the registry never has to drop it under
    // an id it was not filed with.
    m_net->UnregisterView(*this);
    viewID = id;
    m_scene = true;
    m_owner = 0;
    m_net->RegisterView(*this);
    return m_registered;
}

void NetView::EnsureClaimed() const {
    // Lets isMine answer before OnCreate has run, by making the claim early while the network is
    // still instantiating.
    if (m_claimed || m_scene || created()) return;
    Network* net = m_net ? m_net : world().FindService<Network>();
    if (net && net->m_instantiating) net->ClaimViews(gameObject());  // gives this view its id too
}

bool NetView::isMine() const {
    EnsureClaimed();
    if (!m_net || !m_net->inRoom()) return false;
    // Scene views have no owning player, so control follows whoever is master client.
    return m_scene ? m_net->isMasterClient() : m_owner == m_net->localActor();
}

void NetView::AddHandler(std::string name, const Component* owner, Invoker fn) {
    m_handlers.push_back({std::move(name), owner, std::move(fn)});
}

void NetView::UnregisterCalls(const Component* owner) {
    std::erase_if(m_handlers, [&](const Handler& h) { return h.owner == owner; });
}

void NetView::UnregisterCall(std::string_view name) {
    std::erase_if(m_handlers, [&](const Handler& h) { return h.name == name; });
}

bool NetView::HasCall(std::string_view name) const {
    return std::any_of(m_handlers.begin(), m_handlers.end(), [&](const Handler& h) { return h.name == name; });
}

bool NetView::CallWithArgs(std::string_view name, NetTarget target, std::vector<NetValue> args) {
    if (!m_net) m_net = &world().Service<Network>();
    return m_net->Call(*this, name, target, std::move(args));
}

bool NetView::Dispatch(std::string_view name, const std::vector<NetValue>& args, int sender) {
    // Copy: a handler may register or drop handlers, or destroy this object.
    std::vector<Invoker> matching;
    for (auto& h : m_handlers)
        if (h.name == name) matching.push_back(h.invoke);
    if (matching.empty()) return false;
    Ref<NetView> self(this);
    bool any = false;
    // Handlers can trigger another Dispatch on this view, so the outer sender is put back
    // afterwards, provided the view still exists.
    const int prev = m_currentSender;
    NetCallInfo info{sender, this};
    for (auto& fn : matching) {
        if (!self) break;
        m_currentSender = sender;
        // The call stands left of the ||, so later handlers run even after one has returned true.
        any = fn(args, info) || any;
    }
    if (self) m_currentSender = prev;
    return any;
}

}  // namespace eng
