#pragma once
// Calls up the stack. A module that must call a class of a later module
// declares, beside its caller, an interface of the operations it calls. Each
// virtual body does what the game does when that partner is absent, and
// kPartner names the partner class for the "Could not locate" line. The later
// class derives from the interface and overrides every operation:
//
//   class ILobbyManagerS {                        // game/core, beside the save store
//   public:
//       static constexpr std::string_view kPartner = "LobbyManagerS";
//       virtual ~ILobbyManagerS() = default;
//       virtual void UpdateUserLevel() {}         // absent: nothing to redraw
//   };
//   ScenePartner<ILobbyManagerS>(world).UpdateUserLevel();            // the caller
//   class LobbyManagerS : public eng::Component, public ILobbyManagerS  // game/lobby
//
// A partner on a known object is that object's component,
// go->GetComponent<IGearOwner>(), null when absent (the caller skips). A part
// the caller adds to an object is attached by interface,
// AttachPartner<IUXPlayer>(gameObject()), which adds the component registered
// with `r.Implements<IUXPlayer>()` in its ENG_COMPONENT; keep it in a
// PartRef<IUXPlayer>, which reads null once the component is gone.
#include "engine/core/ComponentType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <string>
#include <typeinfo>

// A weak reference to a component known by one of its interfaces.
template <class I>
class PartRef {
public:
    PartRef() = default;
    PartRef(I* p) : m_component(dynamic_cast<eng::Component*>(p)), m_part(m_component ? p : nullptr) {}
    I* get() const { return m_component ? m_part : nullptr; }
    I* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const I* p) const { return get() == p; }

private:
    eng::Ref<eng::Component> m_component;
    I* m_part = nullptr;
};

namespace partner_detail {
// What a call meets while the partner is absent: the interface's own bodies.
template <class I>
struct Absent final : I {};
// Per world: the component found last.
template <class I>
struct Found {
    eng::Ref<eng::Component> component;
    I* partner = nullptr;
};
}  // namespace partner_detail

// The scene's implementer of I, found by type and kept per world until it is
// destroyed; null when the loaded scenes hold none. Quiet: for checks that
// expect the partner may be missing.
template <class I>
I* FindScenePartner(eng::World& world) {
    auto& found = world.Service<partner_detail::Found<I>>();
    if (found.component) return found.partner;
    I* partner = world.FindObjectOfType<I>();
    if (!partner) return nullptr;
    found.component = dynamic_cast<eng::Component*>(partner);
    found.partner = partner;
    return partner;
}

// The same look-up with the "Could not locate" line when there is none: for
// a caller that does more than call when the partner is absent.
template <class I>
I* ScenePartnerOrNull(eng::World& world) {
    if (I* partner = FindScenePartner<I>(world)) return partner;
    const std::string n(I::kPartner);
    eng::Log("Could not locate a " + n + " object. You have to have exactly one " + n + " in the scene.");
    return nullptr;
}

// The scene singleton partner: the scene's implementer of I or, when there is
// none, the "Could not locate" line and the absent partner.
template <class I>
I& ScenePartner(eng::World& world) {
    if (I* partner = ScenePartnerOrNull<I>(world)) return *partner;
    return world.Service<partner_detail::Absent<I>>();
}
template <class I>
I& ScenePartner() {
    return ScenePartner<I>(eng::World::current());
}

// Adds to the object the component registered as standing for I; null (and
// nothing added) when the modules linked in register none, or more than one.
template <class I>
I* AttachPartner(eng::GameObject& go) {
    const eng::ComponentType* type = eng::ComponentType::FindImplementing(typeid(I));
    return type ? dynamic_cast<I*>(go.AddComponent(*type)) : nullptr;
}
