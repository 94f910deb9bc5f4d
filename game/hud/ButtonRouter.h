#pragma once
// The right half of the screen belongs to the heads-up display. The router
// reduces the engine's touches, the GUI pass's mouse event or the gamepad's
// look axes to presses, releases and look drags for the display on its object
// (IHudTouch); it hit-tests nothing and turns no view itself. The online and
// campaign routers share this core; what differs is RouterPolicy data.
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/gui/GuiEvent.h"

class IHudTouch;

struct RouterPolicy {
    // A right-half press marks the view touch; only a marked touch drags the
    // view, and the end of the marked finger sends no zero drag.
    bool viewMark = false;
    // The whole router is silent while the campaign state is RESULT.
    bool silentInCampaignResult = false;
    // The gamepad look path, decided once from the display holder at start.
    bool joystickFromHolder = false;
};

inline constexpr RouterPolicy kOnlineRouter{.viewMark = false, .silentInCampaignResult = false, .joystickFromHolder = true};
inline constexpr RouterPolicy kCampaignRouter{.viewMark = true, .silentInCampaignResult = true, .joystickFromHolder = false};

class ButtonRouter : public eng::Component {
public:
    explicit ButtonRouter(const RouterPolicy& policy)
        : m_bJoyStick(policy.joystickFromHolder), m_policy(policy) {}
    const RouterPolicy& policy() const { return m_policy; }

    void OnStart() override;
    void OnGui() override;

    // One per input path; OnGui picks one each pass.
    void ProcessingTouch();
    void ProcessingMouse();
    void ProcessingJoystick();

    bool m_bTouch = false;       // a mouse press that began on the right half is held
    bool m_bDrag = false;        // the held press or touch has moved since it began
    bool m_bTouchView = false;   // campaign: a right-half press may drag the view
    int m_TouchViewID = -1;      // campaign: finger of that press, -1 none
    int m_idxTouch = -1;
    eng::Vec2 m_vStartPoint{0}, m_vMovePoint{0};
    eng::EventType m_EventType = eng::EventType::MouseUp;
    bool m_bJoyStick;            // online: true until the start decides

    // Look deltas of the gamepad path are the axes times this.
    static constexpr float kJoystickLook = 14.0f;

private:
    IHudTouch* Hud() const;
    eng::Vec2 ScreenSize() const;
    // Right of the middle column (a point on it belongs to the left half).
    bool RightHalf(eng::Vec2 gui) const;
    void TouchEnded(IHudTouch& hud, int finger, eng::Vec2 pos, bool rightHalf);

    const RouterPolicy& m_policy;
};
