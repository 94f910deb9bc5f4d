#pragma once
// The world's retained-widget service: at the "widgets" frame step it hands
// the pointer to the top-most widget under it (a modal panel blocks what lies
// under it, masks cut what they hide); at the GUI step it draws every canvas
// through the 2D canvas at the end of the render step, under the
// immediate-mode GUI.
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/WidgetPainter.h"

#include <deque>
#include <functional>
#include <optional>
#include <vector>

namespace eng {

class Canvas;
class Component;
class GameObject;
class Graphic;
class World;

class WidgetSystem {
public:
    explicit WidgetSystem(World& world);
    ~WidgetSystem();
    WidgetSystem(const WidgetSystem&) = delete;
    WidgetSystem& operator=(const WidgetSystem&) = delete;

    // Pointer state for one coming frame (screen pixels, origin bottom-left);
    // queued frames are used before the world's mouse.
    void InjectPointer(Vec2 screenPos, bool down, Vec2 scroll = {0, 0});
    void SetPollInput(bool on) { m_pollInput = on; }

    // The top-most graphic catching the pointer at a screen point (null when
    // none, or when a modal panel blocks it).
    Graphic* Raycast(Vec2 screenPos);
    // Whether a modal panel keeps the pointer from this object.
    bool BlockedByModal(const GameObject& go);
    // The widget that would receive a press on this object.
    static PointerTarget* HandlerFor(GameObject& go, Component** owner = nullptr);

    // Lays out lists, then draws into drawList() (and the screen when a
    // renderer is linked). Runs at the render step; tests may call it.
    void Paint();
    const WidgetDrawList& drawList() const { return m_draw; }
    void SetDrawSink(std::function<void(const WidgetDrawList&)> sink) { m_sink = std::move(sink); }

    // Positions vertical layout groups (done before dispatch and paint).
    void ApplyLayouts();
    // Root canvases in drawing order (sorting order, then hierarchy order).
    std::vector<Canvas*> Canvases() const;

private:
    struct PointerFrame {
        Vec2 pos{0};
        bool down = false;
        Vec2 scroll{0};
    };
    struct Entry {
        Graphic* graphic;
        Rect screen;                  // y up
        std::optional<Rect> clip;     // y up
        int order;
    };
    void Dispatch();
    PointerFrame Poll();
    std::vector<Entry> Collect(int* modalOrder, GameObject** modal);

    World& m_world;
    int m_widgetHook = 0, m_paintHook = 0;
    bool m_pollInput = true;
    std::deque<PointerFrame> m_injected;
    PointerFrame m_last;
    Ref<Component> m_press;
    Ref<Component> m_drag;
    Vec2 m_pressPos{0};
    bool m_clickCancelled = false;
    WidgetDrawList m_draw;
    std::function<void(const WidgetDrawList&)> m_sink;
};

}  // namespace eng
