/*
 * Holds one popup's type, state, texts and picture, and builds a short-lived UX_Popup from them
 * for each draw. OnPopup fills and opens it; RenderPopup draws it and acts on the button pressed,
 * and both buttons set the state back to NONE and close. The type alone decides whether anything
 * is drawn, while the state is set separately through OnPopupState.
 */
#include "game/screens/UX_Dialog.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"

#include <array>

std::string_view UX_Dialog::StateName(POPUPSTATE state) {
    static constexpr std::array<std::string_view, 4> kNames{"NONE", "JOIN", "EXISTID", "NOTCONNECT"};
    const int i = static_cast<int>(state);
    // A value outside the enum reads as "NONE" instead of indexing past the table.
    return (i >= 0 && i < 4) ? kNames[i] : std::string_view("NONE");
}

UX_Dialog::UX_Dialog(eng::World& world) : m_world(&world), m_kit(kDialogKit, world) {
    for (const char* path : {"UI/Lobby/ui_lobby_focus", "UI/Control/ui_dot_white", "UI/Common/ui_common_sign"})
        m_imgList.push_back(world.resources().Load<eng::Texture2D>(path));
}

void UX_Dialog::OnPopup(POPUPTYPE type, std::string text, std::string textsub) {
    if (type == TYPE_NONE) {
        Close();
        return;
    }
    m_idxPopupType = type;
    m_strPopupText = std::move(text);
    m_strPopupSubText = std::move(textsub);
    // Index 2 is the third path loaded in the constructor, so the order there matters.
    m_imgPopup = m_imgList[2];
}

void UX_Dialog::OnPopupOK() {
    eng::Log("OnPopupOK = " + std::string(StateName(m_idxPopupState)));
    m_idxPopupState = NONE;
    Close();
}

void UX_Dialog::Close() { m_idxPopupType = TYPE_NONE; }

void UX_Dialog::RenderPopup() {
    if (m_idxPopupType == TYPE_NONE) return;
    UX_Popup popup;
    popup.Open(m_idxPopupType == OK ? UX_Popup::OK : UX_Popup::YESNO, m_idxPopupState, m_strPopupText,
               m_strPopupSubText);
    popup.picture = m_imgPopup;
    const UX_DrawKit::Press press = m_kit.RenderPopup(popup);
    m_rtPopupBox = popup.box;
    if (press == UX_DrawKit::Press::OK) {
        OnPopupOK();
    } else if (press == UX_DrawKit::Press::Cancel) {
        m_idxPopupState = NONE;
        Close();
    }
}
