#pragma once
// The event a GUI pass handles. Positions are GUI pixels (origin top-left,
// y down) before the GUI matrix.
#include "engine/core/Types.h"

#include <string>

namespace eng {

enum class EventType { MouseDown, MouseUp, MouseMove, MouseDrag, KeyDown, KeyUp, ScrollWheel, Repaint, Layout, Used, Ignore };

struct GuiEvent {
    EventType type = EventType::Ignore;
    Vec2 mousePosition{0};
    Vec2 delta{0};          // moves and drags: summed over the frame; scroll: wheel steps, y down positive
    int button = 0;         // 0 left, 1 right, 2 middle
    std::string key;        // key name for KeyDown/KeyUp ("backspace", "return", ...)
    char32_t character = 0; // typed character for KeyDown, 0 otherwise

    bool isMouse() const {
        return type == EventType::MouseDown || type == EventType::MouseUp || type == EventType::MouseMove ||
               type == EventType::MouseDrag || type == EventType::ScrollWheel;
    }
    bool isKey() const { return type == EventType::KeyDown || type == EventType::KeyUp; }
    // Marks the event consumed: later controls in the pass see EventType::Used.
    void Use() { type = EventType::Used; }

    static GuiEvent Of(EventType t, Vec2 pos = {0, 0}) { GuiEvent e; e.type = t; e.mousePosition = pos; return e; }
};

}  // namespace eng
