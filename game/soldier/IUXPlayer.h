#pragma once
// The heads-up displays the soldiers add at set-up (online UX_Player on the
// local player; campaign UX_PlayerS, 0.3 s after set-up), as the soldier
// calls them. Attached by interface (the HUD registers its displays with
// Implements); without one every call into the display is skipped.
#include <string_view>

// The displays' buttons. The displays derive from it as well, so a display
// that is also an IUXPlayer names GAMEBUTTON and its values unambiguously.
struct HudButtons {
    enum GAMEBUTTON : int {
        FIRE = 0, MELEE = 1, SCOPE = 2, GRENADE = 3, COVER = 4, CROUCH = 5, SPRINT = 6, GEAR = 7, RELOAD = 8,
        SUBMIT = 9, RANK = 10, REVIVE = 11, UP = 12, DOWN = 13, LEFT = 14, RIGHT = 15, MAX = 16
    };
};

class IUXPlayer : public HudButtons {
public:
    static constexpr std::string_view kPartner = "UX_Player";
    virtual ~IUXPlayer() = default;

    virtual void Clear() = 0;
    // Hit-direction marker for 1 s at a clockwise angle in degrees.
    virtual void SetDamage(float fAngle) = 0;
    virtual void OnSniper(bool bEnable) = 0;
    virtual void OnSniperTime(float fTime) = 0;
    virtual void SetButtonType(int type) = 0;  // a GAMEBUTTON
    virtual int GetButtonType() const = 0;
    virtual void OnVibration(float fPower) = 0;

protected:
    IUXPlayer() = default;
    IUXPlayer(const IUXPlayer&) = default;
    IUXPlayer& operator=(const IUXPlayer&) = default;
};

class IUXPlayerS {
public:
    static constexpr std::string_view kPartner = "UX_PlayerS";
    virtual ~IUXPlayerS() = default;

    virtual void Clear() = 0;
    // Sniper overlay flag and its blend.
    virtual void OnSniper(bool bEnable, float fTime) = 0;
    virtual void OnSniperTime(float fTime) = 0;

protected:
    IUXPlayerS() = default;
    IUXPlayerS(const IUXPlayerS&) = default;
    IUXPlayerS& operator=(const IUXPlayerS&) = default;
};
