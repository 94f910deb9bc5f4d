#pragma once
// What a button router hands to the heads-up display on its object: presses,
// releases and look drags in GUI coordinates, and the finger the display holds.
// Both displays implement it; the router finds it on its object every time.
#include "engine/core/Types.h"

class IHudTouch {
public:
    virtual ~IHudTouch() = default;

    // touchID is the finger id, -1 for the mouse.
    virtual void OnTouchDown(eng::Vec2 position, int touchID) = 0;
    virtual void OnTouchUp(eng::Vec2 position, int touchID) = 0;
    // A zero delta: held but not moving.
    virtual void OnTouchMove(eng::Vec2 delta) = 0;
    // Finger of the held button, -1 when none.
    virtual int GetTouchID() const = 0;

protected:
    IHudTouch() = default;
    IHudTouch(const IHudTouch&) = default;
    IHudTouch& operator=(const IHudTouch&) = default;
};
