#pragma once
// The heads-up display's core, shared by the campaign display (UX_PlayerS)
// and the online one (UX_Player): the buttons and their rectangles, the press
// state, the 29 pictures, the gamepad table and its polling, and the sniper
// overlay, crosshair ticks and weapon panel. Each display adds its own
// refusals and soldier calls; their layout differences are HudLayout data.
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "game/hud/IHudTouch.h"
#include "game/soldier/IUXPlayer.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Texture2D;
}
struct GearNode;

struct HudLayout {
    float button;  // B, the fire button's side, of the screen height
    float middle;  // yM, the top of the melee and grenade buttons, of the height
};

inline constexpr HudLayout kCampaignHudLayout{.button = 0.22f, .middle = 0.45f};
inline constexpr HudLayout kOnlineHudLayout{.button = 0.2f, .middle = 0.5f};

// GAMEBUTTON (HudButtons): the value is also the index of the button's rectangle.
class HudCore : public eng::Component, public IHudTouch, public HudButtons {
public:

    // One gamepad button: the engine's input name and the HUD button it acts as.
    struct JoystickNode {
        GAMEBUTTON type = MAX;
        std::string name;
        bool bEnable = false;  // pressed as last seen
    };

    // Indices into m_imgList.
    enum PICTURE {
        IMG_CROSSHAIR = 0, IMG_FIRE = 1, IMG_SCOPE = 2, IMG_FIST = 3, IMG_GRENADE = 4, IMG_HIDE = 5, IMG_EXIT = 6,
        IMG_PLAYERINFO = 7, IMG_HP = 8, IMG_STAMINA = 9, IMG_CROSSHAIR_RED = 10, IMG_HIT = 11, IMG_SPRINT = 12,
        IMG_GEAR = 13, IMG_SNIPER = 14, IMG_DANGER = 15, IMG_RANK = 16, IMG_DOT = 17, IMG_TICK_HOR = 18,
        IMG_TICK_VERT = 19, IMG_RELOAD = 20, IMG_EXCHANGE = 21, IMG_CIRCLE = 22, IMG_TICK_HOR_RED = 23,
        IMG_TICK_VERT_RED = 24, IMG_PLAYERINFO_WATER = 25, IMG_WEAPONINFO = 26, IMG_SIGN = 27, IMG_FIRE_AUTO = 28,
        IMG_COUNT = 29
    };
    static const std::array<std::string_view, IMG_COUNT> kPicturePaths;

    struct JoystickEntry {
        GAMEBUTTON type;
        std::string_view name;
    };
    // The gamepad table, in list order.
    static const std::array<JoystickEntry, 15> kJoystickTable;

    // The sixteen rectangles of a screen of w x h pixels (GUI coordinates).
    static std::array<eng::Rect, MAX> LayoutButtons(int w, int h, bool wideScreen, const HudLayout& layout);

    explicit HudCore(const HudLayout& layout) : m_layout(layout) {}
    const HudLayout& layout() const { return m_layout; }

    // A zero rectangle for a value past the list.
    eng::Rect GetRectButton(GAMEBUTTON type) const;
    int GetTouchID() const override { return m_TouchID; }
    void OnSniperTime(float fTime) { m_fSniperTime = fTime; }

    std::array<std::shared_ptr<eng::Texture2D>, IMG_COUNT> m_imgList;
    eng::Rect m_rtCenter;  // only its side is used, as the layout unit U
    std::vector<eng::Rect> mListButton;
    GAMEBUTTON m_ButtonType = MAX;  // held button, MAX when none
    bool m_bKeyDown = false;        // a press is held; further touch presses are refused
    float m_fPressTime = 0.0f;      // reset on every press and release; nothing advances it
    bool m_bReaction = false;
    int m_idxReaction = 0;
    float m_fReactionTime = 0.0f;
    bool m_bSniper = false;
    float m_fSniperTime = 0.0f;  // the overlay's opacity
    std::vector<JoystickNode> mListJoystick;
    bool m_bJoyStick = false;
    int m_TouchID = -1;  // finger of the held button, -1 when none

protected:
    // ---- start-up steps ----
    void LoadPictures();
    // Lays out the rectangles of the current screen; re-layouts overwrite the first `count`.
    void UpdateLayout(int count = MAX);
    void AddJoystick(GAMEBUTTON type, std::string name);
    void BuildJoystickTable();

    // ---- press cycle ----
    // Buttons whose rectangle holds the position (left and top edges inside), in value order.
    std::vector<GAMEBUTTON> HitButtons(eng::Vec2 position) const;
    // A button hit by a press: it becomes the held one and keeps the finger.
    void HoldButton(GAMEBUTTON type, int touchID);
    // Back to idle; the finger stays.
    void ResetPress();

    // ---- gamepad ----
    // Hands each entry's edges of this frame to SetJoystickButton.
    void ProcessingJoystick();
    virtual void SetJoystickButton(int index, bool bEnable) = 0;
    // The mouse's first button went down on a HUD button: that click is the
    // button's press, so its "Fire1" edge is not also FIRE.
    bool MouseClickOnButton() const;

    // ---- drawing (GUI passes) ----
    eng::Vec2 ScreenSize() const;
    void DrawPicture(int index, eng::Rect rt) const;
    void RenderSniper() const;
    // The drawn buttons; the online display swaps FIRE's picture and rectangle.
    void RenderButtons(int firePicture, eng::Rect fireRect) const;
    void RenderCrossHair(eng::Rect rt, bool bRed) const;
    struct PanelInfo {
        const GearNode* gear = nullptr;  // the active carried weapon
        int grenades = 0;
        float hp = 0.0f;     // health / 100
        float heart = 0.0f;  // breath / 100
    };
    void RenderPlayerInfo(const PanelInfo& info, int background) const;

private:
    const HudLayout& m_layout;
};
