/*
 * Feeds one pointer sample per frame to the widgets and turns the canvases into a draw list.
 * Dispatch and Paint both apply the layouts first, then walk the root canvases in sorted order,
 * depth first, so an object met later lies nearer the viewer. Hit testing reads that order
 * backwards and painting follows it forwards, each with its own stacks of spaces and clips. A
 * press lives across frames in m_press, m_drag and m_clickCancelled, from the frame the button
 * goes down to the one where it comes up.
 */
#include "engine/widgets/WidgetSystem.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/text/TextSystem.h"
#include "engine/widgets/Canvas.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/Layout.h"
#include "engine/widgets/RectTransform.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace eng {
namespace {

constexpr float kDragThreshold = 8.0f;  // pixels before a press turns into a drag

// Rects that don't meet give zero size, not a negative one: x spans 0..10 and 20..30 give x0 = 20,
// x1 = 10 and width 0.
Rect Intersect(Rect a, Rect b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// An object counts as under itself, so a graphic on the modal panel's own object still catches the
// pointer.
bool IsUnder(const GameObject& go, const GameObject& ancestor) {
    for (const Transform* t = &go.transform(); t; t = t->parent())
        if (&t->gameObject() == &ancestor) return true;
    return false;
}

// Starts at the parent, so a canvas doesn't count itself. Disabled canvases count as ancestors
// too.
bool HasCanvasAncestor(const GameObject& go) {
    for (const Transform* t = go.transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return true;
    return false;
}

// Depth-first over active objects: enter(go) before the children, leave(go) after.
template <class Enter, class Leave>
void Walk(GameObject& go, Enter&& enter, Leave&& leave) {
    // An inactive object drops its whole subtree and gets neither callback, so stacks pushed in
    // enter and popped in leave stay balanced.
    if (!go.activeInHierarchy()) return;
    enter(go);
    for (Transform* child : go.transform().children()) Walk(child->gameObject(), enter, leave);
    leave(go);
}

}  // namespace

WidgetSystem::WidgetSystem(World& world) : m_world(world) {
    // Both hooks capture this, so the destructor has to remove them before the object goes.
    m_widgetHook = world.AddHook(FrameStep::Widgets, [this] { Dispatch(); });
    // At the end of the render step: a Gui hook would take OnGui dispatch
    // away from the core in worlds without the immediate-mode GUI.
    m_paintHook = world.AddHook(FrameStep::Render, [this] { Paint(); }, 1000);
    m_sink = [this](const WidgetDrawList& list) { m_world.Service<Canvas2D>().Draw(list); };
}

WidgetSystem::~WidgetSystem() {
    m_world.RemoveHook(m_widgetHook);
    m_world.RemoveHook(m_paintHook);
}

void WidgetSystem::InjectPointer(Vec2 screenPos, bool down, Vec2 scroll) { m_injected.push_back({screenPos, down, scroll}); }

std::vector<Canvas*> WidgetSystem::Canvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : m_world.FindObjectsOfType<Canvas>())
        if (c->enabled() && !HasCanvasAncestor(c->gameObject())) out.push_back(c);
    // Must stay stable: canvases with equal sortingOrder keep the order in which they were found.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return out;
}

void WidgetSystem::ApplyLayouts() {
    for (Canvas* c : Canvases())
        Walk(c->gameObject(), [](GameObject& go) {
            if (auto* v = go.GetComponent<VerticalLayoutGroup>(); v && v->enabled()) v->Apply();
        }, [](GameObject&) {});
}

// Lists enabled graphics in drawing order. The order number runs on across canvases and counts
// each object walked, with or without a graphic, so it can be compared with the modal panel's
// number. With several enabled panels the last one walked wins.
std::vector<WidgetSystem::Entry> WidgetSystem::Collect(int* modalOrder, GameObject** modal) {
    std::vector<Entry> out;
    std::vector<Rect> clips;
    int order = 0;
    *modalOrder = -1;
    *modal = nullptr;
    for (Canvas* c : Canvases()) {
        const WidgetSpace root = CanvasWidgetSpace(*c);
        if (!root.valid) continue;  // a world canvas out of sight
        std::vector<WidgetSpace> spaces;
        Walk(c->gameObject(), [&](GameObject& go) {
            // The top of the stack is the parent's space; only the canvas object itself finds it
            // empty and takes the root space.
            const WidgetSpace s = spaces.empty() ? root : ChildWidgetSpace(spaces.back(), go);
            spaces.push_back(s);
            const Rect r = s.screenRect();
            if (auto* g = go.GetComponent<Graphic>(); g && g->enabled())
                out.push_back({g, r, clips.empty() ? std::nullopt : std::optional<Rect>(clips.back()), order});
            if (auto* m = go.GetComponent<ModalPanel>(); m && m->enabled()) {
                *modalOrder = order;
                *modal = &go;
            }
            ++order;
            // Comes after the graphic is recorded, so a mask cuts its children but not its own
            // graphic. Each object pushes exactly one clip, even without a mask, which lets leave
            // pop without asking.
            if (auto* m = go.GetComponent<Mask>(); m && m->enabled())
                clips.push_back(clips.empty() ? r : Intersect(clips.back(), r));
            else
                clips.push_back(clips.empty() ? Rect(-1e9f, -1e9f, 2e9f, 2e9f) : clips.back());
        }, [&](GameObject&) {
            clips.pop_back();
            spaces.pop_back();
        });
    }
    return out;
}

// Searches from the top-most graphic down and returns the first one that passes each test.
Graphic* WidgetSystem::Raycast(Vec2 p) {
    int modalOrder = -1;
    GameObject* modal = nullptr;
    const auto entries = Collect(&modalOrder, &modal);
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        GameObject& go = it->graphic->gameObject();
        // Tested before raycastTarget, so any enabled graphic below the panel ends the search.
        // With the panel at order 5, a graphic at 7 is still tried, while one at 3 gives null.
        if (modal && it->order < modalOrder && !IsUnder(go, *modal)) return nullptr;
        if (!it->graphic->raycastTarget) continue;
        if (!it->screen.Contains(p)) continue;
        if (it->clip && !it->clip->Contains(p)) continue;
        return it->graphic;
    }
    return nullptr;
}

// Walks the canvases again to number the target, because Collect only lists graphics. The count
// must skip and step exactly as Collect does or the two numbers can't be compared. A target the
// walk never meets keeps -1 and so reports as blocked.
bool WidgetSystem::BlockedByModal(const GameObject& target) {
    int modalOrder = -1;
    GameObject* modal = nullptr;
    Collect(&modalOrder, &modal);
    if (!modal || IsUnder(target, *modal)) return false;
    // Objects drawn after the panel lie above it.
    int order = 0, targetOrder = -1;
    for (Canvas* c : Canvases()) {
        if (!CanvasWidgetSpace(*c).valid) continue;  // as Collect counts
        Walk(c->gameObject(), [&](GameObject& go) { if (&go == &target) targetOrder = order; ++order; }, [](GameObject&) {});
    }
    return targetOrder < modalOrder;
}

// Takes the first enabled PointerTarget on the object or its nearest ancestor. The climb ends at
// the first canvas, after that object's own components were tried. When none is found, owner is
// left untouched, so callers set it to null first.
PointerTarget* WidgetSystem::HandlerFor(GameObject& go, Component** owner) {
    for (Transform* t = &go.transform(); t; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (!c->enabled()) continue;
            if (auto* p = dynamic_cast<PointerTarget*>(c.get())) {
                if (owner) *owner = c.get();
                return p;
            }
        }
        if (t->gameObject().GetComponent<Canvas>()) break;
    }
    return nullptr;
}

WidgetSystem::PointerFrame WidgetSystem::Poll() {
    if (!m_injected.empty()) {
        PointerFrame f = m_injected.front();
        m_injected.pop_front();
        return f;
    }
    // With polling off, the last position and button state hold on; scroll is an amount per frame
    // and must not repeat.
    PointerFrame f = m_last;
    f.scroll = {0, 0};
    if (m_pollInput) {
        Input& in = m_world.Service<Input>();
        f.pos = in.mousePosition();
        f.down = in.GetMouseButton(0);
        f.scroll = in.mouseScrollDelta();
    }
    return f;
}

void WidgetSystem::Dispatch() {
    const PointerFrame now = Poll();
    const PointerFrame before = m_last;
    // Stored before the early returns below, so the next frame finds its press and release edges
    // against this one.
    m_last = now;
    ApplyLayouts();
    PointerData data;
    data.position = now.pos;
    data.delta = now.pos - before.pos;
    data.pressPosition = m_pressPos;
    data.scroll = now.scroll;

    auto targetOf = [](const Ref<Component>& r) -> PointerTarget* { return r ? dynamic_cast<PointerTarget*>(r.get()) : nullptr; };

    if (now.scroll != Vec2(0)) {
        if (Graphic* g = Raycast(now.pos)) {
            // Scroll climbs from the graphic hit to the first enabled component that handles it,
            // and unlike HandlerFor it passes through canvases.
            for (Transform* t = &g->gameObject().transform(); t; t = t->parent()) {
                bool done = false;
                for (const auto& c : t->gameObject().components())
                    if (auto* p = dynamic_cast<PointerTarget*>(c.get()); p && c->enabled() && p->handlesScroll()) {
                        p->WidgetScroll(data);
                        done = true;
                        break;
                    }
                if (done) break;
            }
        }
    }

    if (now.down && !before.down) {
        m_press = nullptr;
        m_drag = nullptr;
        m_clickCancelled = false;
        m_pressPos = now.pos;
        data.pressPosition = now.pos;
        if (Graphic* g = Raycast(now.pos)) {
            Component* owner = nullptr;
            if (PointerTarget* t = HandlerFor(g->gameObject(), &owner); t && t->Interactable()) {
                m_press = owner;
                t->WidgetDown(data);
                // A widget that handles drags keeps them; otherwise m_drag stays null and a scroll
                // view may claim the press later.
                if (t->handlesDrag()) m_drag = owner;
            } else if (t) {
                // A disabled widget still swallows the press, and may sit in a scroll view.
                m_press = owner;
                // Marks the press as spent, so the release sends it neither an up nor a click.
                m_clickCancelled = true;
            }
        }
        return;
    }

    if (now.down && before.down && data.delta != Vec2(0)) {
        PointerTarget* press = targetOf(m_press);
        // Measured from the press point, not per frame: moves of 3, 3 and 3 pixels in one
        // direction give 3, 6 and 9, so the third starts the drag.
        if (!m_drag && press && glm::length(now.pos - m_pressPos) > kDragThreshold) {
            // A press that moves becomes a drag of the scroll view around it.
            Component* owner = m_press.get();
            for (Transform* t = owner->transform().parent(); t && !m_drag; t = t->parent())
                if (auto* s = t->gameObject().GetComponent<ScrollRect>(); s && s->enabled()) m_drag = s;
            if (m_drag) {
                // The widget gets its up here because the release skips it once the click is
                // cancelled.
                press->WidgetUp(data);
                m_clickCancelled = true;
            }
        }
        if (PointerTarget* d = targetOf(m_drag)) d->WidgetDrag(data);
        return;
    }

    if (!now.down && before.down) {
        PointerTarget* press = targetOf(m_press);
        // State is copied out and cleared first, so the handlers below run with no press held.
        const bool cancelled = m_clickCancelled;
        Component* pressOwner = m_press.get();
        m_press = nullptr;
        m_drag = nullptr;
        if (!press) return;
        if (!cancelled) press->WidgetUp(data);
        if (cancelled || !press->Interactable()) return;
        // A click needs the release to resolve to the component that took the press; the graphic
        // hit may be a different one.
        if (Graphic* g = Raycast(now.pos)) {
            Component* owner = nullptr;
            HandlerFor(g->gameObject(), &owner);
            if (owner == pressOwner) press->WidgetClick(data);
        }
    }
}

void WidgetSystem::Paint() {
    ApplyLayouts();
    m_draw.Clear();
    WidgetPainter painter(m_draw, m_world.Service<TextSystem>());
    const float screenH = static_cast<float>(m_world.Service<Screen>().height());
    for (Canvas* c : Canvases()) {
        const WidgetSpace root = CanvasWidgetSpace(*c);
        if (!root.valid) continue;
        // Remembers for each open object whether it pushed a clip, so leave pops only what enter
        // pushed.
        std::vector<bool> pushed;
        std::vector<WidgetSpace> spaces;
        Walk(c->gameObject(), [&](GameObject& go) {
            const WidgetSpace s = spaces.empty() ? root : ChildWidgetSpace(spaces.back(), go);
            spaces.push_back(s);
            const Rect gui = s.guiRect(screenH);
            auto* mask = go.GetComponent<Mask>();
            const bool masking = mask && mask->enabled();
            if (auto* g = go.GetComponent<Graphic>(); g && g->enabled() && (!masking || mask->showMaskGraphic)) {
                Color tint = Color::White();
                // A graphic without its own Selectable takes the parent's tint only while that
                // parent is not interactable, so a label dims with its button but ignores its
                // other tints.
                if (auto* sel = go.GetComponent<Selectable>()) tint = sel->tint();
                else if (Transform* p = go.transform().parent())
                    if (auto* ps = p->gameObject().GetComponent<Selectable>(); ps && !ps->interactable) tint = ps->tint();
                g->Paint(painter, gui, s.scale.y, tint);
            }
            // Pushed after the mask's own graphic is painted, so only the children are cut, as in
            // Collect.
            if (masking) painter.PushClip(gui);
            pushed.push_back(masking);
        }, [&](GameObject&) {
            if (pushed.back()) painter.PopClip();
            pushed.pop_back();
            spaces.pop_back();
        });
    }
    if (m_sink) m_sink(m_draw);
}

}  // namespace eng
