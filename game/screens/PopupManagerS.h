#pragma once
// The popup service of the lobby and the campaign stages: one popup at a
// time (OK, or OK and cancel), whose state decides what its buttons do, and a
// loading spinner that refuses to show while the device is offline or the
// game-service sign-in fails. Every widget comes from the scene and may be
// missing; what concerns a missing widget is skipped.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"

#include <memory>
#include <string>
#include <vector>

namespace eng {
class GameObject;
class Image;
class Text;
class Texture2D;
}

class PopupManagerS : public eng::Component, public eng::SceneSingleton<PopupManagerS> {
public:
    // Opposite order to the popup types of the immediate-mode screens.
    enum POPUPTYPE { YESNO = 0, OK = 1, NONE = 2, MAX = 3 };
    enum POPUPSTATE {
        COUNTRY = 0, GETGOLD = 1, GETGEM = 2, BUYGOLD = 3, BUYGEM = 4, BUYWEAPON = 5, UNLOCK = 6, LOGOUT = 7,
        NETWORK = 8, LEVEL = 9, SCENELOAD = 10, NEWCHAR = 11, SAVECLOUD = 12, SAVECLOUD_ACK = 13, LOADCLOUD = 14,
        LOADCLOUD_ACK = 15, POPUPSTATE_MAX = 16
    };
    enum POPUPIMAGE { INFO = 0, GOLD = 1, GEM = 2, POPUPIMAGE_MAX = 3 };
    enum POPUPIMAGETYPE { IMAGE_INFO = 0, GAUGE = 1, POPUPIMAGETYPE_MAX = 2 };

    static std::string TypeName(POPUPTYPE type);
    static std::string StateName(POPUPSTATE state);

    void OnStart() override;
    void OnUpdate() override;

    void OnPopup(POPUPTYPE type, POPUPSTATE state, const std::string& text, const std::string& textsub,
                 std::shared_ptr<eng::Texture2D> sprite, bool moregame);
    bool ShowLoading(bool enable, bool bGameService);
    void OnOK();
    void OnCancel();
    void OnMoreGame();
    bool IsPopupWindow() const { return m_PopupType != NONE; }
    bool IsNetwork() const;
    void UpdateKey() {}

    void ShowPopup(bool enable);
    void UpdatePopup(POPUPTYPE type);
    void ShowButton(POPUPTYPE type, bool enable);
    void ShowPopupImageType(int index);
    void OnGlowFX(bool enable);
    void ShowMoreGame(bool enable);
    void OnGaugeFX();

    eng::Ref<eng::GameObject> m_RTPopup;
    std::vector<eng::Ref<eng::GameObject>> m_RTYesNo;
    std::vector<eng::Ref<eng::GameObject>> m_RTOK;
    eng::Ref<eng::GameObject> m_RTMoreGame;
    eng::Ref<eng::GameObject> m_RTGlow;
    eng::Ref<eng::Text> m_PopupMainText;
    eng::Ref<eng::Text> m_PopupSubText;
    eng::Ref<eng::Image> m_PopupImage;
    std::shared_ptr<eng::Texture2D> m_DefaultSprite;
    std::vector<eng::Ref<eng::GameObject>> m_RTPopupImage;
    eng::Ref<eng::Image> m_LevelGauge;
    eng::Ref<eng::Text> m_LevelText;
    eng::Ref<eng::GameObject> m_RTLoading;
    int m_idxPopupImage = 0;
    bool m_bGauge = false;
    float m_fGaugeTime = 0;
    POPUPTYPE m_PopupType = NONE;
    POPUPSTATE m_PopupState = POPUPSTATE_MAX;

private:
    void Close();
    void OpenNetworkPopup();
};
