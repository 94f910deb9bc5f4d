#pragma once
// How the soldier reaches the classes of later modules. Each partner is an
// interface declared here, beside its caller; the later class implements it.
//  - Scene partners (the battle director, the player registry, the level
//    set-up, the match state) are found among the loaded scenes by interface,
//    cached per world, with the partner's own "Could not locate" line when the
//    scene has none. Absent, every call into them is skipped.
//  - Parts the soldier adds to its own object at set-up (sticks, heads-up
//    displays, overhead status, minimap) are made by the maker the later
//    module installs for the interface (SOLDIER_PART); without one nothing is
//    added and every call into that part is skipped.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

// A weak reference to a part known by its interface: null once the component
// that implements it is gone.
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

// Scene partners cached per world by interface.
class PartnerCache {
public:
    template <class I>
    I* Find(eng::World& world, std::string_view className, bool logAbsent) {
        eng::Ref<eng::Component>& slot = m_found[std::type_index(typeid(I))];
        if (auto* p = dynamic_cast<I*>(slot.get())) return p;
        I* found = world.FindObjectOfType<I>();
        if (!found) {
            if (logAbsent) {
                const std::string n(className);
                eng::Log("Could not locate a " + n + " object. You have to have exactly one " + n + " in the scene.");
            }
            return nullptr;
        }
        slot = dynamic_cast<eng::Component*>(found);
        return found;
    }

private:
    std::unordered_map<std::type_index, eng::Ref<eng::Component>> m_found;
};

// The scene's partner of interface I (I::kClassName names it in the log line).
template <class I>
I* FindPartner(eng::World& world) {
    return world.Service<PartnerCache>().Find<I>(world, I::kClassName, true);
}
// The same without the log line (for checks that tolerate the absence).
template <class I>
I* FindPartnerQuiet(eng::World& world) {
    return world.Service<PartnerCache>().Find<I>(world, I::kClassName, false);
}

// Makers of the parts the soldier adds to itself. The implementing module
// installs one maker per interface at static initialisation (SOLDIER_PART);
// tests install fakes through ScopedPartMaker.
template <class I>
class PartMaker {
public:
    using Make = I* (*)(eng::GameObject&);
    static Make Install(Make make) {
        Make old = slot();
        slot() = make;
        return old;
    }
    static bool installed() { return slot() != nullptr; }
    // Adds the part to the object; null when no module provides it.
    static I* Add(eng::GameObject& go) { return slot() ? slot()(go) : nullptr; }

private:
    static Make& slot() {
        static Make make = nullptr;
        return make;
    }
};

template <class I>
class ScopedPartMaker {
public:
    explicit ScopedPartMaker(typename PartMaker<I>::Make make) : m_old(PartMaker<I>::Install(make)) {}
    ~ScopedPartMaker() { PartMaker<I>::Install(m_old); }
    ScopedPartMaker(const ScopedPartMaker&) = delete;
    ScopedPartMaker& operator=(const ScopedPartMaker&) = delete;

private:
    typename PartMaker<I>::Make m_old;
};

#define SOLDIER_PART_CAT2(a, b) a##b
#define SOLDIER_PART_CAT(a, b) SOLDIER_PART_CAT2(a, b)
// In the implementing module's .cpp: SOLDIER_PART(IUXPlayerS, UX_PlayerS);
#define SOLDIER_PART(Interface, Class)                                                                \
    static const bool SOLDIER_PART_CAT(kSoldierPart_, __LINE__) = [] {                                \
        ::PartMaker<Interface>::Install([](::eng::GameObject& go) -> Interface* {                     \
            return go.AddComponent<Class>();                                                           \
        });                                                                                            \
        return true;                                                                                   \
    }()
