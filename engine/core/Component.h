/*
 * Holds what ties a component to its object and type, the flags that record how far its life has
 * gone, and callbacks that do nothing unless overridden. GameObject fills in the links when it
 * attaches the component, then reads and sets the flags as it runs OnCreate, OnEnable and
 * OnDisable, so each flag guards a callback against running twice or out of order.
 */
#pragma once
// Base class of every component. Callbacks run in the frame order of
// World::Step; none of the per-frame ones reach a component before OnStart.
#include "engine/core/Object.h"
#include "engine/core/Seq.h"
#include "engine/core/Types.h"

#include <string>
#include <vector>

namespace eng {

class GameObject;
class Transform;
class World;
class RenderTexture;
class Collider;
struct Collision;
struct PointerEvent;
struct ComponentType;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject& gameObject() const { return *m_object; }
    Transform& transform() const;
    World& world() const;
    const std::string& name() const;
    const ComponentType& type() const { return *m_type; }

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;

    template <class T> T* GetComponent() const;
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const;

    // ---- timed sequences ----
    void StartSequence(Seq seq);
    void StopAllSequences();
    std::size_t sequenceCount() const;

    // ---- callbacks (engine calls these) ----
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // ComponentType.h finds overrides by comparing the type of a pointer such as &T::OnFixedStep
    // with the base signature. Changing a signature here without changing CallbackMask would make
    // every type look like an override.
    virtual void OnFixedStep() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnGui() {}
    virtual void OnImage(RenderTexture* source, RenderTexture* destination) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnPointerDown(const PointerEvent&) {}
    virtual void OnPointerDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnAppPause(bool paused) {}

    bool started() const { return m_started; }
    bool created() const { return m_created; }
    bool isDestroying() const { return m_destroying; }

private:
    friend class GameObject;
    friend class World;
    friend class SceneLoader;
    friend struct ComponentType;

    // Null until the component is attached. gameObject() and type() dereference these without a
    // check, so a constructor must not call them; OnCreate is the first callback that can.
    GameObject* m_object = nullptr;
    const ComponentType* m_type = nullptr;
    bool m_enabled = true;
    bool m_created = false;     // OnCreate ran
    bool m_onEnabled = false;   // OnEnable ran without a matching OnDisable
    bool m_started = false;
    // Set once RunEnable has put the component in the start queue, so disabling and enabling it
    // again before OnStart does not queue it twice.
    bool m_startQueued = false;
    bool m_destroying = false;
    std::vector<Seq> m_seqs;
};

}  // namespace eng
