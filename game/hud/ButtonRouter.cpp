/*
 * Turns input into calls on the display found on the same object: OnTouchDown, OnTouchUp and
 * OnTouchMove. Each GUI pass takes one path: gamepad first if chosen, otherwise touches on a phone
 * and the mouse elsewhere. The touch and mouse paths share the drag and view flags, which carry a
 * press from its start through its moves to its release. Look movement is sent as deltas, and a
 * zero delta tells the display that the drag has paused or ended.
 */
#include "game/hud/ButtonRouter.h"

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"
#include "game/core/GameStateS.h"
#include "game/gui/GameHolder.h"
#include "game/hud/IHudTouch.h"

void ButtonRouter::OnStart() {
    if (m_policy.joystickFromHolder) m_bJoyStick = GameHolder::inst().IsJoystick();
}

void ButtonRouter::OnGui() {
    // This comes before every path, so releases are held back too and the flags keep their values
    // while the state lasts.
    if (m_policy.silentInCampaignResult && GameStateS::inst().GetGameState() == GameStateS::RESULT) return;
    if (m_bJoyStick) {
        ProcessingJoystick();
        return;
    }
    if (world().Service<eng::Platform>().isPhone())
        ProcessingTouch();
    else
        ProcessingMouse();
}

IHudTouch* ButtonRouter::Hud() const { return GetComponent<IHudTouch>(); }

eng::Vec2 ButtonRouter::ScreenSize() const {
    const auto& s = world().Service<eng::Screen>();
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

// The half is an integer: at width 1921 it is 960, so x = 960 is left and 961 is right.
bool ButtonRouter::RightHalf(eng::Vec2 gui) const {
    return gui.x > static_cast<float>(world().Service<eng::Screen>().width() / 2);
}

// The engine's current touches, once per pass (not the pass's event).
void ButtonRouter::ProcessingTouch() {
    IHudTouch* hud = Hud();
    if (!hud) return;
    const float h = ScreenSize().y;
    const std::vector<eng::Touch> touches = world().Service<eng::Input>().touches();
    for (const eng::Touch& t : touches) {
        // Touch positions count up from the bottom, GUI positions down from the top. At height
        // 1080 a touch at y 100 becomes 980.
        const eng::Vec2 pos(t.position.x, h - t.position.y);
        // Read anew for each touch, since a press or release handled earlier in this loop may
        // change the held finger. A negative value means none is held and lets every finger
        // through.
        const int held = hud->GetTouchID();
        if (held >= 0 && t.fingerId != held) continue;
        const bool right = RightHalf(pos);
        switch (t.phase) {
            case eng::TouchPhase::Began:
                if (!right) break;
                m_bDrag = false;
                hud->OnTouchDown(pos, t.fingerId);
                if (m_policy.viewMark) {
                    m_bTouchView = true;
                    m_TouchViewID = t.fingerId;
                }
                break;
            case eng::TouchPhase::Moved:
                // The half is tested on each move, so a drag that crosses to the left stops
                // turning the view until it returns.
                if (!right || (m_policy.viewMark && !m_bTouchView)) break;
                hud->OnTouchMove({-t.deltaPosition.x, t.deltaPosition.y});
                m_bDrag = true;
                break;
            case eng::TouchPhase::Stationary:
                // A resting finger yields no new delta, so zero is sent to replace the last one.
                if (m_bDrag) hud->OnTouchMove({0, 0});
                break;
            case eng::TouchPhase::Ended:
            case eng::TouchPhase::Canceled:
                // A cancelled finger ends like a lifted one, and the finger that
                // holds a button is released wherever it lifts: otherwise the
                // button stays held and every other finger stays locked out.
                TouchEnded(*hud, t.fingerId, pos, right || t.fingerId == held);
                break;
        }
    }
}

void ButtonRouter::TouchEnded(IHudTouch& hud, int finger, eng::Vec2 pos, bool reaches) {
    // Without viewMark every ended finger is passed on. With it, a finger lifting on the left
    // counts only if it holds a button: if finger 3 is held and lifts there, reaches is true and
    // the display gets its release.
    if (!m_policy.viewMark || reaches) {
        m_bTouch = false;
        m_bDrag = false;
        hud.OnTouchUp(pos, finger);
    }
    if (m_policy.viewMark && m_bTouchView && finger == m_TouchViewID) {
        m_bTouchView = false;
        m_TouchViewID = -1;
        return;
    }
    hud.OnTouchMove({0, 0});
}

// The pass's own GUI event. Only the first button stands in for a finger: the
// others are named buttons of their own ("Aim", "Fire3").
void ButtonRouter::ProcessingMouse() {
    const eng::GuiEvent& e = eng::GUI::event();
    IHudTouch* hud = Hud();
    switch (e.type) {
        case eng::EventType::MouseDown:
            if (e.button != 0 || !RightHalf(e.mousePosition)) break;
            m_bTouch = true;
            m_bDrag = false;
            // The mouse has no finger number and passes -1. The display may be absent; the flags
            // are still kept up to date.
            if (hud) hud->OnTouchDown(e.mousePosition, -1);
            if (m_policy.viewMark) m_bTouchView = true;
            break;
        case eng::EventType::MouseUp:
            if (e.button != 0) break;
            // The half is not tested here: a press begun on the right is released wherever the
            // button comes up.
            if (m_bTouch) {
                if (hud) hud->OnTouchUp(e.mousePosition, -1);
                m_bTouch = false;
                if (hud) hud->OnTouchMove({0, 0});
                m_bDrag = false;
            }
            if (m_policy.viewMark) m_bTouchView = false;
            break;
        case eng::EventType::MouseDrag:
            if (m_policy.viewMark) {
                if (!m_bTouchView) break;
                if (hud) hud->OnTouchMove(e.delta);
                m_bDrag = true;
            } else {
                if (m_bTouch && hud) hud->OnTouchMove(e.delta);
                m_bDrag = true;
            }
            break;
        default:
            // Other events, such as a repaint, arrive while the mouse rests, so they stop the look
            // from running on with the last drag delta.
            if (m_bDrag && m_bTouch && hud) hud->OnTouchMove({0, 0});
            break;
    }
}

void ButtonRouter::ProcessingJoystick() {
    IHudTouch* hud = Hud();
    if (!hud) return;
    const auto& in = world().Service<eng::Input>();
    // Sent on every pass, so a centred stick delivers the zero itself and no drag flag is needed.
    // An axis at 0.5 gives a delta of 7. Only look movement goes this way, no presses.
    hud->OnTouchMove({in.GetAxis("Horizontal2") * kJoystickLook, in.GetAxis("Vertical2") * kJoystickLook});
}
