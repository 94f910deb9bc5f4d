#pragma once
// The loading screen's immediate-mode dialog: a centred box with a title,
// a picture, a second line and OK (or OK and CANCEL). The loading screen
// draws it in every GUI pass; it shows only once something opens it.
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"
#include "game/gui/UX_DrawKit.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Texture2D;
class World;
}

class UX_Dialog : public eng::LazySingleton<UX_Dialog> {
public:
    enum POPUPSTATE : int { NONE = 0, JOIN = 1, EXISTID = 2, NOTCONNECT = 3 };
    enum POPUPTYPE : int { TYPE_NONE = 0, YESNO = 1, OK = 2 };
    static std::string_view StateName(POPUPSTATE state);

    explicit UX_Dialog(eng::World& world);

    void Render() { RenderPopup(); }
    void RenderPopup();
    void OnPopup(POPUPTYPE type, std::string text, std::string textsub);
    void OnPopupOK();
    POPUPSTATE GetPopupState() const { return m_idxPopupState; }
    void OnPopupState(POPUPSTATE state) { m_idxPopupState = state; }
    bool IsOpen() const { return m_idxPopupType != TYPE_NONE; }

    void DrawBox(eng::Rect rt, eng::Color col) const { m_kit.DrawBox(rt, col); }
    bool GameButton(eng::Rect rt, std::string_view text, eng::Color col, bool enable) const {
        return m_kit.GameButton(rt, text, col, enable);
    }
    void DrawBoxEx(eng::Rect rt, eng::Color col, bool bShadow, bool bCorner) const {
        m_kit.DrawBoxEx(rt, col, bShadow, bCorner);
    }

    eng::Rect m_rtPopupBox{};
    std::string m_strPopupText = "Text\n";
    std::string m_strPopupSubText = "Text\n";
    POPUPSTATE m_idxPopupState = NONE;
    POPUPTYPE m_idxPopupType = TYPE_NONE;
    std::vector<std::shared_ptr<eng::Texture2D>> m_imgList;  // focus frame, white dot, sign
    std::shared_ptr<eng::Texture2D> m_imgPopup;

private:
    void Close();

    eng::World* m_world;
    UX_DrawKit m_kit;
};
