/*
 * Runs one popup through its life: OnPopup fills the widgets and records type and state, a button
 * handler acts on that state, and Close frees the slot for the next. The type doubles as the busy
 * flag, with NONE meaning free, so whatever replaces an open popup has to call Close first.
 * ShowLoading does so before it shows the spinner or the network notice. The level gauge is the
 * one part that runs over several frames, driven by OnUpdate.
 */
#include "game/screens/PopupManagerS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/services/Reachability.h"
#include "engine/widgets/Graphic.h"
#include "game/core/GameServiceS.h"
#include "game/core/ILobbyManagerS.h"
#include "game/core/LanguageText.h"
#include "game/core/Partner.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/screens/CloudManager.h"
#include "game/screens/IStoreManagerS.h"
#include "game/screens/StageEntry.h"

#include <array>

namespace {

// The texts stand in the order English, Korean, Japanese, Simplified Chinese, Traditional Chinese,
// German, Italian, Spanish, and the language index picks among them. The other tables keep the
// same order.
constexpr LanguageTexts kNewCharTitle{
    "New Character is unlocked!", "신규 캐릭터 오픈!", "新規キャラクターオープン!", "新人物开启!", "新人物開啟!",
    "Neuer Charakter freigeschaltet!", "Nuovo personaggio sbloccato!", "¡Un personaje nuevo está desbloqueado!"};
constexpr LanguageTexts kLevelTitle{"Congratulations!", "축하 합니다!", "おめでとうございます!", "恭喜您!",
                                    "恭喜您!", "Glückwunsch!", "Congratulazioni!", "¡Felicidades!"};
constexpr LanguageTexts kLevelSub{"Level Up!", "레벨 업!", "レベルアップ!", "等级提升!", "等級提升!",
                                  "Stufenaufstieg!", "Sali di livello!", "¡Sube de nivel!"};
constexpr LanguageTexts kNetworkTitle{"Network is not connected!", "네트워크가 연결되어 있지 않습니다!",
                                      "ネットワークがつながっていません!", "未连接网络!", "未連線至網路!",
                                      "Keine Netzwerkverbindung!", "Connessione non riuscita!",
                                      "La red no está conectada!"};
constexpr LanguageTexts kNetworkSub{"Please check the network and try again", "확인 후 이용해 주시기 바랍니다",
                                    "確認後、利用してください", "请您先检查您的网络状态", "請您先檢查您的網路狀態",
                                    "Bitte überprüfe das Netzwerk und versuche es erneut",
                                    "Controlla la connessione e riprova",
                                    "Por favor, revisa la red e inténtalo otra vez"};

// The popup's names for the characters (the character panel has its own).
std::string NewCharName(int type) {
    // Type 0 and any unknown type share the default name.
    switch (type) {
        case 1: return "JANE";
        case 2: return "NICK";
        default: return "KEVIN";
    }
}

void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

std::string PopupManagerS::TypeName(POPUPTYPE type) {
    // The names follow the enum's order and must change with it. A value outside it is logged as
    // its number, so 5 gives "5".
    static constexpr std::array<const char*, 4> kNames{"YESNO", "OK", "NONE", "MAX"};
    return (type >= 0 && type < 4) ? kNames[type] : std::to_string(static_cast<int>(type));
}

std::string PopupManagerS::StateName(POPUPSTATE state) {
    // One name for each state from 0 to 16; the last stands for POPUPSTATE_MAX, the value before
    // any popup has opened.
    static constexpr std::array<const char*, 17> kNames{
        "COUNTRY", "GETGOLD", "GETGEM", "BUYGOLD", "BUYGEM", "BUYWEAPON", "UNLOCK", "LOGOUT", "NETWORK",
        "LEVEL", "SCENELOAD", "NEWCHAR", "SAVECLOUD", "SAVECLOUD_ACK", "LOADCLOUD", "LOADCLOUD_ACK", "MAX"};
    return (state >= 0 && state < 17) ? kNames[state] : std::to_string(static_cast<int>(state));
}

void PopupManagerS::OnStart() {
    eng::Log("PopupManagerS::Start!!");
    auto& user = UserManager::inst();
    const int lang = CurrentLanguage();
    // The new character goes before the level-up, because only one popup can be open and a second
    // would be dropped.
    if (user.GetNewChar()) {
        OnPopup(OK, NEWCHAR, std::string(PickLanguage(kNewCharTitle, lang)), NewCharName(user.GetType()), nullptr,
                false);
        user.SetNewChar(false);
        // Clearing the level flag too makes the test below fail, so with both flags set only the
        // character is announced.
        user.SetLevelUp(false);
    }
    if (user.GetLevelUp()) {
        OnPopup(OK, LEVEL, std::string(PickLanguage(kLevelTitle, lang)), std::string(PickLanguage(kLevelSub, lang)),
                nullptr, false);
        user.SetLevelUp(false);
    }
}

// Fills the gauge and fades in the level number together over one second. The time is capped
// before it is written, so the last frame draws exactly 1: 0.99 plus 0.02 becomes 1, not 1.01.
void PopupManagerS::OnUpdate() {
    if (!m_bGauge) return;
    m_fGaugeTime += eng::Time::deltaTime();
    if (m_fGaugeTime >= 1.0f) {
        m_fGaugeTime = 1.0f;
        m_bGauge = false;
    }
    if (eng::Image* gauge = m_LevelGauge.get()) gauge->SetFillAmount(m_fGaugeTime);
    if (eng::Text* level = m_LevelText.get()) level->SetColor(eng::Color(1, 1, 1, m_fGaugeTime));
}

void PopupManagerS::OnPopup(POPUPTYPE type, POPUPSTATE state, const std::string& text, const std::string& textsub,
                            std::shared_ptr<eng::Texture2D> sprite, bool moregame) {
    eng::Log("OnPopup = " + TypeName(type) + "/" + StateName(state) + "/" + TypeName(m_PopupType));
    if (m_PopupType != NONE) return;  // dropped, not queued
    // NONE and MAX are not real popups: they hide the window and leave type and state untouched.
    const bool open = type == YESNO || type == OK;
    ShowPopup(open);
    if (!open) return;
    UpdatePopup(type);
    if (eng::Text* t = m_PopupMainText.get()) t->text = text;
    if (eng::Text* t = m_PopupSubText.get()) t->text = textsub;
    // Without a picture of its own the popup gets the default one, so the previous popup's picture
    // does not linger.
    if (eng::Image* img = m_PopupImage.get()) img->sprite = sprite ? std::move(sprite) : m_DefaultSprite;
    switch (state) {
        // Purchases, level-ups and new characters have their own picture groups (2, 1 and 3);
        // every other state uses group 0. Only a weapon purchase and a new character glow.
        case BUYWEAPON: ShowPopupImageType(2); OnGlowFX(true); break;
        case LEVEL: OnGaugeFX(); ShowPopupImageType(1); OnGlowFX(false); break;
        case NEWCHAR: ShowPopupImageType(3); OnGlowFX(true); break;
        default: ShowPopupImageType(0); OnGlowFX(false); break;
    }
    ShowMoreGame(moregame);
    // From here on IsPopupWindow is true and further popups are refused until Close.
    m_PopupType = type;
    m_PopupState = state;
}

void PopupManagerS::ShowPopup(bool enable) { SetActive(m_RTPopup, enable); }

// Sets both button groups every time, since the previous popup may have left the other one
// showing.
void PopupManagerS::UpdatePopup(POPUPTYPE type) {
    ShowButton(YESNO, type == YESNO);
    ShowButton(OK, type == OK);
}

// Any type but YESNO addresses the OK group.
void PopupManagerS::ShowButton(POPUPTYPE type, bool enable) {
    eng::Log("ShowButton = " + TypeName(type) + "/" + (enable ? "True" : "False"));
    for (const auto& w : type == YESNO ? m_RTYesNo : m_RTOK) SetActive(w, enable);
}

void PopupManagerS::ShowPopupImageType(int index) {
    // The group already recorded as showing is not touched. As the record starts at 0 by default,
    // the scene has to begin with group 0 visible and the others hidden. An index beyond the list
    // keeps the present group.
    if (index == m_idxPopupImage || index < 0 || index >= static_cast<int>(m_RTPopupImage.size())) return;
    for (int i = 0; i < static_cast<int>(m_RTPopupImage.size()); ++i) SetActive(m_RTPopupImage[i], i == index);
    m_idxPopupImage = index;
}

void PopupManagerS::OnGlowFX(bool enable) { SetActive(m_RTGlow, enable); }
void PopupManagerS::ShowMoreGame(bool enable) { SetActive(m_RTMoreGame, enable); }

void PopupManagerS::OnGaugeFX() {
    // Restarts the one-second fill. The number shown is the profile's level plus one, so a level
    // of 4 reads 5.
    m_fGaugeTime = 0;
    m_bGauge = true;
    if (eng::Text* level = m_LevelText.get()) level->text = std::to_string(UserDataS::inst().GetUserLevel() + 1);
}

bool PopupManagerS::IsNetwork() const { return world().Service<eng::Reachability>().reachable(); }

// Goes through OnPopup like any other, so it appears only if no popup is open.
void PopupManagerS::OpenNetworkPopup() {
    const int lang = CurrentLanguage();
    OnPopup(OK, NETWORK, std::string(PickLanguage(kNetworkTitle, lang)), std::string(PickLanguage(kNetworkSub, lang)),
            nullptr, false);
}

// Returns true when the spinner was switched as asked. Without a spinner object it returns false
// before closing or checking anything. Hiding skips the checks, so it also works offline.
bool PopupManagerS::ShowLoading(bool enable, bool bGameService) {
    if (!m_RTLoading) return false;
    if (enable) {
        // Frees the slot first; otherwise the network popup below would be dropped because the
        // question is still open.
        Close();
        bool signFailed = false;
        auto& service = GameServiceS::inst();
        // Sign-in is tried only if the caller needs the service and the player is not signed in
        // yet. Its failure shows the same notice as a lost connection.
        if (bGameService && !service.IsSign()) signFailed = !service.OnSign();
        if (!IsNetwork() || signFailed) {
            OpenNetworkPopup();
            return false;
        }
    }
    SetActive(m_RTLoading, enable);
    return true;
}

// The state is left as it was; only the type decides whether a popup is open.
void PopupManagerS::Close() {
    ShowPopup(false);
    m_PopupType = NONE;
}

// States without a case here, such as LEVEL or NETWORK, just close.
void PopupManagerS::OnOK() {
    eng::Log("OnOK = " + StateName(m_PopupState));
    switch (m_PopupState) {
        case BUYGOLD:
            // The same state also serves the "not enough gems" notice, which only closes.
            if (m_PopupType == YESNO) ScenePartner<IStoreManagerS>(world()).OnConfirm();
            break;
        case LOGOUT:
            world().Quit();
            break;
        case SCENELOAD:
            StageEntry::LoadLevel("Lobby");
            break;
        case SAVECLOUD:
            // A plain break on failure would reach the Close at the end and hide the notice at
            // once.
            if (!ShowLoading(true, true)) return;  // the no-network popup it opened stays
            StartSequence(CloudManager::inst().WaitSaveCloud(0.6f));
            break;
        case LOADCLOUD:
            if (!ShowLoading(true, true)) return;
            Close();
            // The question is closed before the load begins, and the return skips the common Close
            // below.
            StartSequence(CloudManager::inst().WaitLoadCloud(0.6f));
            return;
        default:
            break;
    }
    Close();
}

// In most states this only closes. After a cloud load, LOADCLOUD_ACK reloads the save data and
// then goes to Title. For SCENELOAD both buttons lead to the lobby.
void PopupManagerS::OnCancel() {
    eng::Log("OnCancel = " + StateName(m_PopupState));
    if (m_PopupState == LOADCLOUD_ACK) {
        UserSaveDataS::inst().OnReload();
        StageEntry::LoadLevel("Title");
    } else if (m_PopupState == SCENELOAD) {
        Close();
        StageEntry::LoadLevel("Lobby");
    }
    Close();
}

void PopupManagerS::OnMoreGame() {
    // Acts as a cancel first, with whatever the state brings along, so the popup is gone before
    // the lobby is called.
    OnCancel();
    ScenePartner<ILobbyManagerS>(world()).OnMoreGame(true);
}

ENG_COMPONENT(PopupManagerS) {
    r.Field("m_RTPopup", &PopupManagerS::m_RTPopup);
    r.Field("m_RTYesNo", &PopupManagerS::m_RTYesNo);
    r.Field("m_RTOK", &PopupManagerS::m_RTOK);
    r.Field("m_RTMoreGame", &PopupManagerS::m_RTMoreGame);
    r.Field("m_RTGlow", &PopupManagerS::m_RTGlow);
    r.Field("m_PopupMainText", &PopupManagerS::m_PopupMainText);
    r.Field("m_PopupSubText", &PopupManagerS::m_PopupSubText);
    r.Field("m_PopupImage", &PopupManagerS::m_PopupImage);
    r.Field("m_DefaultSprite", &PopupManagerS::m_DefaultSprite);
    r.Field("m_RTPopupImage", &PopupManagerS::m_RTPopupImage);
    r.Field("m_LevelGauge", &PopupManagerS::m_LevelGauge);
    r.Field("m_LevelText", &PopupManagerS::m_LevelText);
    r.Field("m_RTLoading", &PopupManagerS::m_RTLoading);
    r.Field("m_idxPopupImage", &PopupManagerS::m_idxPopupImage);
    r.Method("OnOK", &PopupManagerS::OnOK);
    r.Method("OnCancel", &PopupManagerS::OnCancel);
    r.Method("OnMoreGame", &PopupManagerS::OnMoreGame);
}
