#pragma once
// The display holder: measures the screen, loads the GUI skin whose named
// text styles the immediate-mode screens use, and keeps the high-resolution
// and wide-screen flags. Creating it keeps the screen from sleeping.
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"

#include <memory>
#include <string_view>

class IPlayerManager;

namespace eng {
class Font;
class GuiSkin;
class World;
}

class GameHolder : public eng::LazySingleton<GameHolder> {
public:
    enum PLATFORM { PC = 0, ANDROID = 1, IOS = 2, MAX = 3 };
    static constexpr float kHDWidth = 1800;
    static constexpr float kWideRatio = 0.48f;

    explicit GameHolder(eng::World& world);

    void Start();
    void initialize() { UpdateScreen(); }
    void UpdateScreen();

    std::shared_ptr<const eng::GuiSkin> GetSkin() const { return m_GameSkin; }
    bool IsHD() const { return m_bHD; }
    bool IsWideScreen() const { return m_bWideScreen; }
    bool IsVRMode() const { return m_bVRMode; }
    void FlipVRMode() { m_bVRMode = !m_bVRMode; }
    PLATFORM GetPlatform() const { return m_idxPlatform; }
    const eng::Font* GetVRFont() const { return m_VRFont; }
    bool IsJoystick() const;
    void UpdateJoystick() { m_bJoyStick = IsJoystick(); }

    void OnUpdateShowdow();
    void OnJoined();
    void SetModeState(int index);
    // The player registry on the object named "Scripts", or null.
    IPlayerManager* GetPlayerManagerNode() const;
    void Render();
    void Log(std::string_view text);
    void UpdateLanguage(int) {}
    void OnConnected() {}
    void Processing() {}

    std::shared_ptr<const eng::GuiSkin> m_GameSkin;
    bool m_bVRMode = false;
    const eng::Font* m_VRFont = nullptr;
    bool m_bJoyStick = true;
    bool m_bHD = false;
    bool m_bWideScreen = false;
    PLATFORM m_idxPlatform = ANDROID;
    int m_nModeState = 0;
    eng::Vec2 m_Resolution{0, 0};

private:
    eng::World* m_world;
};
