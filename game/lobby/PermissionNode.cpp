/*
 * Leads the player through the storage permission as a small state machine kept in the popup's
 * type and state. After the start sequence, either the title loads or the request popup opens.
 * OnGui draws the open popup and passes its OK to OnPopupOK, which asks the permission service. A
 * grant loads the title; a refusal opens the denied popup, whose OK leads back to the request, so
 * the title is reached only with the permission granted.
 */
#include "game/lobby/PermissionNode.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/GuiStyle.h"
#include "engine/services/DeviceServices.h"
#include "engine/services/Permissions.h"
#include "game/core/LanguageText.h"
#include "game/gui/GameHolder.h"

#include <array>

namespace {

// The views point at string literals, so they stay valid for the whole run. The order is title,
// request, denied, button, as in Texts.
const PermissionNode::Texts kEnglish{
    "[ Allow to access photos, media, and files on your device ]",
    "This authority is required to save the files you need to start the game to your device.\n"
    "The [Access photos, media, and files on your device] authority has permissionto use the device's storage,\n"
    "and the authority is requiredas the info necessary to use the game cannot be read/written without it.\n\n"
    "Murkvale shall only use this authority for the functions mentioned above.",
    "Assess setting cancelled.\nIn order to play the game, the necessary assess must be granted.",
    "OK"};
const PermissionNode::Texts kKorean{
    "[ 기기 사진, 미디어, 파일 엑세스 허용 ]",
    "게임을 실행하는데 필요한 파일을 단말기에 저장하기 위해 이 권한이 필요합니다.\n"
    "[기기 사진, 미디어, 파일 엑세스] 권한에 저장소를 사용할 수 있는 권한이 포함되어 있으며,\n"
    "해당 권한이 없을 때 게임 이용에 필요한 정보를 읽기/쓰기가 불가능하여 권한이 필요합니다.\n\n"
    "Murkvale은 위에서 언급한 기능을 위해서만 이 권한을 사용합니다.",
    "권한 설정이 취소되었습니다.\n게임 이용을 위해서는 권한 설정이 필요합니다.",
    "다음"};

}  // namespace

ENG_COMPONENT(PermissionNode) {
    r.Field("m_imgPopup", &PermissionNode::m_imgPopup);
    r.Method("OnPopupOK", &PermissionNode::OnPopupOK);
}

// Used for the log; a value outside the enum reads "NONE" instead of indexing past the table.
std::string_view PermissionNode::StateName(POPUPSTATE state) {
    static constexpr std::array<std::string_view, 3> kNames{"NONE", "PERMISSION_REQUEST", "PERMISSION_DENIED"};
    const int i = static_cast<int>(state);
    return (i >= 0 && i < 3) ? kNames[i] : std::string_view("NONE");
}

const PermissionNode::Texts& PermissionNode::TextsOf(int language) { return language == 1 ? kKorean : kEnglish; }

void PermissionNode::OnStart() {
    m_bHD = static_cast<float>(world().Service<eng::Screen>().width()) > GameHolder::kHDWidth;
    m_GameSkin = world().resources().Load<eng::GuiSkin>(m_bHD ? "UI/Skin/ui_skin_basicHD" : "UI/Skin/ui_skin_basic");
    // OnGui draws nothing until this kit exists, and the OK label can only be set once it does.
    m_kit.emplace(kPermissionKit, world());
    // Every language other than index 1 is folded to 0, so the member holds only the two values
    // the texts exist for.
    m_idxLanguage = LanguageIndexOfCode(world().Service<eng::DeviceServices>().LanguageCode()) == 1 ? 1 : 0;
    m_kit->SetOkLabel(std::string(TextsOf(m_idxLanguage).button));
    eng::Log("PermissionNode::Start");
    StartSequence(WaitStart());
}

eng::Seq PermissionNode::WaitStart() {
    co_await eng::Wait(0);
    if (IsGranted())
        LoadTitle();
    else
        OpenRequestPopup();
}

bool PermissionNode::IsGranted() const {
    return world().Service<eng::Permissions>().HasUserAuthorizedPermission(STORAGE_PERMISSION);
}

// Replaces the whole popup at once, so state and texts always match. A type other than TYPE_NONE
// is what makes OnGui start drawing it.
void PermissionNode::OnPopup(POPUPTYPE type, POPUPSTATE state, std::string text, std::string textsub) {
    m_idxPopupType = type;
    m_idxPopupState = state;
    m_strPopupText = std::move(text);
    m_strPopupSubText = std::move(textsub);
}

void PermissionNode::OpenRequestPopup() {
    const Texts& t = TextsOf(m_idxLanguage);
    OnPopup(OK, PERMISSION_REQUEST, std::string(t.title), std::string(t.request));
}

// The texts stay behind, but TYPE_NONE alone stops the drawing.
void PermissionNode::ClosePopup() {
    m_idxPopupState = NONE;
    m_idxPopupType = TYPE_NONE;
}

// The popup is built anew from the members on each call, so a change made by OnPopup shows at the
// next one without further work.
void PermissionNode::OnGui() {
    if (m_idxPopupType == TYPE_NONE || !m_kit) return;
    UX_Popup popup;
    popup.Open(m_idxPopupType == OK ? UX_Popup::OK : UX_Popup::YESNO, m_idxPopupState, m_strPopupText,
               m_strPopupSubText);
    popup.picture = m_imgPopup;
    const UX_DrawKit::Press press = m_kit->RenderPopup(popup);
    // The box is read back after the drawing and kept in the member.
    m_rtPopupBox = popup.box;
    // Handled last, because OnPopupOK may replace or close the popup that was just drawn. Any
    // press other than OK is ignored.
    if (press == UX_DrawKit::Press::OK) OnPopupOK();
}

void PermissionNode::OnPopupOK() {
    eng::Log("OnPopupOK = " + std::string(StateName(m_idxPopupState)));
    switch (m_idxPopupState) {
        case PERMISSION_DENIED:
            // The explanation comes up again first, so the service is asked only after a second
            // OK.
            OpenRequestPopup();
            return;
        case PERMISSION_REQUEST:
            // Closed before asking: an answer, whenever it arrives, opens
            // what follows and is never closed by this press.
            ClosePopup();
            // Checked again because the permission may have been granted while the popup was open;
            // then no request is made.
            if (IsGranted())
                LoadTitle();
            else
                RequestPermission();
            return;
        default:
            ClosePopup();
            return;
    }
}

// The answer may come after this component is gone. The callbacks therefore hold a Ref and test
// it, and a late answer is dropped instead of reaching a dead object.
void PermissionNode::RequestPermission() {
    eng::Ref<PermissionNode> self(this);
    eng::PermissionCallbacks callbacks;
    callbacks.granted = [self](const std::string& name) {
        if (PermissionNode* p = self.get()) p->OnPermissionGranted(name);
    };
    callbacks.denied = [self](const std::string& name) {
        if (PermissionNode* p = self.get()) p->OnPermissionDenied(name);
    };
    world().Service<eng::Permissions>().RequestUserPermission(STORAGE_PERMISSION, std::move(callbacks));
}

void PermissionNode::OnPermissionGranted(const std::string&) { LoadTitle(); }

// The popup opened here is the only way on after a refusal: its OK starts the next round.
void PermissionNode::OnPermissionDenied(const std::string&) {
    eng::Log("m_idxLanguage = " + std::to_string(m_idxLanguage));
    const Texts& t = TextsOf(m_idxLanguage);
    OnPopup(OK, PERMISSION_DENIED, std::string(t.title), std::string(t.denied));
}

void PermissionNode::LoadTitle() {
    m_bPermissionRequest = false;
    m_fRequestTime = 0;
    world().scenes().LoadScene("Title");
}
