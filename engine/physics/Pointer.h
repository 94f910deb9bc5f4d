#pragma once
// Pointer presses on colliders: at the Widgets step, a press (mouse button 0
// or a touch) casts the main camera's ray; the object whose collider it hits
// gets OnPointerDown, then OnPointerDrag while the pointer moves and
// OnPointerUp on release, wherever the pointer is by then. Active when the
// input and render modules are part of the build.
namespace eng {

class World;

// True when the pick is available in this build (and now installed in world).
bool InstallPointerPick(World& world);

}  // namespace eng
