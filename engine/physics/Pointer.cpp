/*
 * Turns mouse and touch input into pointer events for the components behind a collider. A hook on
 * the Widgets step polls the input; Begin casts a ray and stores a press under its pointer id, and
 * Move and End look that press up again. Send then delivers the event to the collider's object and
 * to the object of its rigidbody. A pointer without a stored press produces no events.
 */
#include "engine/physics/Pointer.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PointerEvent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"

#include <map>
#include <vector>

namespace eng {

namespace {

// The hook's lambda holds this, so the object must stay at one address and is not copyable; the
// destructor removes the hook before the pointer goes stale.
class PointerPick {
public:
    explicit PointerPick(World& world) : m_world(world) {
        // After the retained widgets of the same step have seen the events.
        m_hook = world.AddHook(FrameStep::Widgets, [this] { Step(); }, 100);
    }
    ~PointerPick() { m_world.RemoveHook(m_hook); }
    PointerPick(const PointerPick&) = delete;
    PointerPick& operator=(const PointerPick&) = delete;

private:
    struct Press {
        Ref<Collider> collider;
        Vec2 last{0};
        Vec3 point{0};
    };

    void Step() {
        Input& in = m_world.Service<Input>();
        // While touches are reported the mouse is not read, so one contact cannot act as two
        // pointers.
        if (in.touchCount() > 0) {
            for (const Touch& t : in.touches()) {
                switch (t.phase) {
                case TouchPhase::Began: Begin(t.fingerId, t.position); break;
                case TouchPhase::Moved:
                case TouchPhase::Stationary: Move(t.fingerId, t.position); break;
                case TouchPhase::Ended:
                case TouchPhase::Canceled: End(t.fingerId, t.position); break;
                }
            }
            return;
        }
        const Vec2 mouse = in.mousePosition();
        if (in.GetMouseButtonDown(0)) Begin(-1, mouse);
        else if (in.GetMouseButton(0)) Move(-1, mouse);
        // Tested apart from the chain above, so a click pressed and released within one step still
        // yields Down and then Up.
        if (in.GetMouseButtonUp(0)) End(-1, mouse);
    }

    void Begin(int id, Vec2 pos) {
        // Forget an old press of this id first; if the ray then misses, later moves and the
        // release find no entry.
        m_presses.erase(id);
        Camera* cam = Camera::main(m_world);
        if (!cam) return;
        RaycastHit hit;
        // Only layers that the camera draws and that are in the default raycast set can be hit.
        const int mask = cam->cullingMask & LayerMask::kDefaultRaycastLayers;
        if (!m_world.Service<PhysicsWorld>().Raycast(cam->ScreenPointToRay(pos), &hit, cam->farClipPlane, mask)) return;
        m_presses[id] = Press{hit.collider, pos, hit.point};
        Send(id, PointerEvent::Kind::Down, pos, Vec2(0));
    }

    void Move(int id, Vec2 pos) {
        auto it = m_presses.find(id);
        if (it == m_presses.end() || pos == it->second.last) return;
        const Vec2 delta = pos - it->second.last;
        it->second.last = pos;
        Send(id, PointerEvent::Kind::Drag, pos, delta);
    }

    void End(int id, Vec2 pos) {
        auto it = m_presses.find(id);
        if (it == m_presses.end()) return;
        const Vec2 delta = pos - it->second.last;
        // Send reads the stored press, so the entry may be erased only afterwards.
        Send(id, PointerEvent::Kind::Up, pos, delta);
        m_presses.erase(id);
    }

    void Send(int id, PointerEvent::Kind kind, Vec2 pos, Vec2 delta) {
        Press& p = m_presses[id];
        Collider* c = p.collider.get();
        if (!c) return;
        PointerEvent e{kind, id, pos, delta, p.point, c};
        // Handlers may add or remove components, so the targets are gathered as refs first and
        // each is checked again just before its call.
        std::vector<Ref<Component>> targets;
        for (auto& comp : c->gameObject().components()) targets.emplace_back(comp.get());
        // The body may sit on another object than the collider. When both share one object it is
        // already in the list and must not get the event twice.
        if (Rigidbody* rb = c->attachedRigidbody(); rb && &rb->gameObject() != &c->gameObject())
            for (auto& comp : rb->gameObject().components()) targets.emplace_back(comp.get());
        for (auto& ref : targets) {
            Component* comp = ref.get();
            if (!comp || !comp->started() || !comp->isActiveAndEnabled()) continue;
            if (kind == PointerEvent::Kind::Down) comp->OnPointerDown(e);
            else if (kind == PointerEvent::Kind::Drag) comp->OnPointerDrag(e);
            else comp->OnPointerUp(e);
        }
    }

    World& m_world;
    int m_hook = 0;
    std::map<int, Press> m_presses;  // by pointer: -1 the mouse, else the finger
};

}  // namespace

bool InstallPointerPick(World& world) {
    world.Service<PointerPick>();
    return true;
}

}  // namespace eng
