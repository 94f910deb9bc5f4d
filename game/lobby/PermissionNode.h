#pragma once
// The storage-permission screen: explains why the game needs the device's
// storage, asks the runtime-permission service, explains again after a
// refusal and loads "Title" once the permission is granted. Korean on a
// device set to Korean, English otherwise.
#include "engine/core/Component.h"
#include "engine/core/Seq.h"
#include "engine/core/Types.h"
#include "game/gui/UX_DrawKit.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class GuiSkin;
class Texture2D;
}

class PermissionNode : public eng::Component {
public:
    enum POPUPSTATE : int { NONE = 0, PERMISSION_REQUEST = 1, PERMISSION_DENIED = 2 };
    enum POPUPTYPE : int { TYPE_NONE = 0, YESNO = 1, OK = 2 };
    static constexpr std::string_view STORAGE_PERMISSION = "android.permission.READ_EXTERNAL_STORAGE";
    static std::string_view StateName(POPUPSTATE state);

    // Texts by language (0 English, 1 Korean).
    struct Texts {
        std::string_view title, request, denied, button;
    };
    static const Texts& TextsOf(int language);

    void OnStart() override;
    void OnGui() override;

    eng::Seq WaitStart();
    void OnPopup(POPUPTYPE type, POPUPSTATE state, std::string text, std::string textsub);
    void OnPopupOK();
    void OnPermissionGranted(const std::string& grantedPermission);
    void OnPermissionDenied(const std::string& deniedPermission);
    bool IsGranted() const;

    float m_fRequestTime = 0;
    bool m_bPermissionRequest = false;
    std::shared_ptr<const eng::GuiSkin> m_GameSkin;
    bool m_bHD = false;
    int m_idxLanguage = 0;
    eng::Rect m_rtPopupBox{};
    std::string m_strPopupText = "Text\n";
    std::string m_strPopupSubText = "Text\n";
    POPUPSTATE m_idxPopupState = NONE;
    POPUPTYPE m_idxPopupType = TYPE_NONE;
    std::shared_ptr<eng::Texture2D> m_imgPopup;  // optional picture (scene data)

private:
    void OpenRequestPopup();
    void ClosePopup();
    void RequestPermission();
    void LoadTitle();

    std::optional<UX_DrawKit> m_kit;
};
