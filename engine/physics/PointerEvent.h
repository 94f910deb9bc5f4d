#pragma once
// A press, drag or release on the collider under the pointer (mouse or a touch).
#include "engine/core/Types.h"

namespace eng {

class Collider;

struct PointerEvent {
    enum class Kind { Down, Drag, Up };
    Kind kind = Kind::Down;
    int pointerId = -1;          // -1 the mouse, else the finger id
    Vec2 position{0};            // pixels, origin bottom-left
    Vec2 delta{0};               // movement since the last event of this press
    Vec3 worldPoint{0};          // where the press ray hit the collider
    Collider* collider = nullptr;  // the pressed collider
};

}  // namespace eng
