/*
 * Keeps one language index and passes it from secure storage to the profile and on to the panels
 * that translate themselves. At start the index is loaded, marked in the checkboxes and applied
 * without saving. Later, UpdateLanguage changes the index and OnOK applies it, storing it only
 * when asked to. The captions are written at once, while the partner panels follow after a wait in
 * a sequence of their own.
 */
#include "game/screens/LanguageManagerS.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/prefs/SecurePrefs.h"
#include "engine/services/DeviceServices.h"
#include "engine/widgets/Graphic.h"
#include "game/core/Partner.h"
#include "game/core/UserDataS.h"
#include "game/screens/ILUI_Setting.h"
#include "game/screens/IMissionManagerS.h"
#include "game/screens/IStoreManagerS.h"

#include <initializer_list>

void LanguageManagerS::OnStart() {
    // Must come first: the checkbox mark and OnOK both use the index it sets.
    LoadLanguage();
    EnableCheckbox(m_idxLanguage);
    OnOK(false);
}

void LanguageManagerS::LoadLanguage() {
    auto& store = world().Service<eng::SecurePrefs>();
    const int stored = store.GetInt(kKey, -1);
    const int device = LanguageIndexOfCode(world().Service<eng::DeviceServices>().LanguageCode());
    // A negative value, here the default -1, means no choice is stored yet. The device language is
    // then written down at once, so a later change of the device language does not change the
    // game's.
    if (stored < 0) {
        store.SetInt(kKey, device);
        m_idxLanguage = device;
    } else {
        m_idxLanguage = stored;
    }
}

// Selects only: the captions, the profile and the stored choice stay as they are until OnOK runs.
void LanguageManagerS::UpdateLanguage(int index) {
    m_idxLanguage = index;
    EnableCheckbox(index);
}

// With bSave false the index still reaches the captions, the profile and the partner panels; only
// the stored value is left alone. OnStart uses this, since LoadLanguage has just read or written
// that value.
void LanguageManagerS::OnOK(bool bSave) {
    UpdateText(m_idxLanguage);
    UserDataS::inst().SetPropertyByIndex(UserDataS::COUNTRY, m_idxLanguage);
    if (bSave) {
        eng::Log("OnOK = " + std::to_string(m_idxLanguage));
        world().Service<eng::SecurePrefs>().SetInt(kKey, m_idxLanguage);
    }
    // The profile is set before this, so the partners find the new language there when the second
    // is over. Each call starts its own wait.
    StartSequence(WaitUpdateLanguage(1.0f));
}

void LanguageManagerS::OnLanguagePanel(bool enable) {
    eng::GameObject* panel = m_RTLanguagePanel.get();
    if (!panel) return;
    panel->SetActive(enable);
    // Puts the mark back on the current index each time the panel opens.
    if (enable) EnableCheckbox(m_idxLanguage);
}

void LanguageManagerS::EnableCheckbox(int index) {
    // An index with no checkbox leaves the marks as they were instead of clearing them all.
    if (index < 0 || index >= static_cast<int>(m_imgCheckbox.size())) return;
    for (int i = 0; i < static_cast<int>(m_imgCheckbox.size()); ++i)
        if (eng::GameObject* mark = m_imgCheckbox[i].get()) mark->SetActive(i == index);
}

namespace {
// Pairs captions and widgets by position. A missing widget still uses up its caption, so the ones
// after it do not shift. With three captions and two widgets the third is dropped; with more
// widgets than captions the surplus keeps its text.
void Write(std::vector<eng::Ref<eng::Text>>& list, std::initializer_list<const char*> texts) {
    std::size_t i = 0;
    for (const char* t : texts) {
        if (i < list.size())
            if (eng::Text* w = list[i].get()) w->text = t;
        ++i;
    }
}
}  // namespace

// The lobby captions are English whatever the index; the panels that carry
// translated texts refresh themselves in WaitUpdateLanguage.
void LanguageManagerS::UpdateText(int) {
    // The order here must match the order of the widgets in the list; adding a caption in the
    // middle moves all later ones to the next widget.
    Write(m_TextMain, {"Character", "COA2/COA5/COA7", "Select your character!", "Campaign Mode", "Easy/Normal/Hard",
                       "Survive from the attacking Enemys!", "Mission Mode", "Shoot/Sniper/Bonus",
                       "Successfully complete the missions!", "Loadout", "Primary/Secondary/ Others",
                       "Upgrade your weapon!", "Shop", "Gold/Gem", "Get more money!", "More\nMission"});
    Write(m_TextSetting, {"QUALITY", "GAME VOLUME", "SENSITIVE", "GAME DATA", "Save", "Load", "CUSTOMER SERVICE",
                          "HELP", "LANGUAGE"});
    Write(m_TextChar, {"LOADOUT"});
    Write(m_TextCampaign, {"CAMPAIGN #1", "CAMPAIGN #2", "CAMPAIGN #3", "CAMPAIGN #4", "SELECT STAGE", "EASY",
                           "NORMAL", "HARD"});
    Write(m_TextMissionMode, {"MISSION", "SHOT", "SNIPE", "BONUS"});
    Write(m_TextMission, {"DAILY", "ACHIEVEMENT"});
    // POWER to CRITIC appear twice because each position fills a widget of its own.
    Write(m_TextWeapon, {"POWER", "ACCUR", "REFIRE", "CRITIC", "RECOIL", "AMMO", "POWER", "ACCUR", "REFIRE",
                         "CRITIC", "BUY", "UPGRADE", "EQUIP"});
    Write(m_TextStore, {"GOLD", "GEM"});
    Write(m_TextPopup, {"OK", "CANCEL", "OK", "MORE MISSION"});
    Write(m_TextHelp, {"Moving Zone", "Drag your finger on the left part of the screen to move.", "Shooting Zone",
                       "Tap on the right part of the screen to shoot", "Melee/Grenade", "Reload/Change Weapon",
                       "Zoom In/Zoom Out"});
}

eng::Seq LanguageManagerS::WaitUpdateLanguage(float fTime) {
    co_await eng::Wait(fTime);
    // The partners are looked up after the wait, so it is the scene's state at that moment that
    // counts.
    ScenePartner<IMissionManagerS>(world()).UpdateMissionByLanguage();
    ScenePartner<ILUI_Setting>(world()).UpdateText();
    ScenePartner<IStoreManagerS>(world()).UpdateBuyCancelPanel();
}

ENG_COMPONENT(LanguageManagerS) {
    r.Field("m_RTLanguagePanel", &LanguageManagerS::m_RTLanguagePanel);
    r.Field("m_imgCheckbox", &LanguageManagerS::m_imgCheckbox);
    r.Field("m_TextMain", &LanguageManagerS::m_TextMain);
    r.Field("m_TextInfo", &LanguageManagerS::m_TextInfo);
    r.Field("m_TextSetting", &LanguageManagerS::m_TextSetting);
    r.Field("m_TextChar", &LanguageManagerS::m_TextChar);
    r.Field("m_TextCampaign", &LanguageManagerS::m_TextCampaign);
    r.Field("m_TextMissionMode", &LanguageManagerS::m_TextMissionMode);
    r.Field("m_TextMission", &LanguageManagerS::m_TextMission);
    r.Field("m_TextWeapon", &LanguageManagerS::m_TextWeapon);
    r.Field("m_TextStore", &LanguageManagerS::m_TextStore);
    r.Field("m_TextPopup", &LanguageManagerS::m_TextPopup);
    r.Field("m_TextHelp", &LanguageManagerS::m_TextHelp);
    r.Field("m_idxLanguage", &LanguageManagerS::m_idxLanguage);
    r.Method("UpdateLanguage", &LanguageManagerS::UpdateLanguage);
    r.Method("OnOK", &LanguageManagerS::OnOK);
    r.Method("OnLanguagePanel", &LanguageManagerS::OnLanguagePanel);
}
