/*
 * Prepares the settings menu and turns its buttons into popups or a web page. Start-up applies the
 * stored volume, starts the cloud and social managers and shows the last backup date. The cloud
 * buttons only ask a question: the popup service does the saving or loading when the player
 * confirms, going by the state passed here.
 */
#include "game/screens/SettingManagerS.h"

#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/SecurePrefs.h"
#include "engine/services/DeviceServices.h"
#include "engine/widgets/Graphic.h"
#include "game/core/ConstantData.h"
#include "game/core/GameInfoS.h"
#include "game/core/GameSettingS.h"
#include "game/core/LanguageText.h"
#include "game/screens/CloudManager.h"
#include "game/screens/FBManager.h"
#include "game/screens/PopupManagerS.h"

namespace {
// These tables follow the language index, English first and Korean second.
constexpr LanguageTexts kSaveQuestion{
    "Do you want to save the current play data in Cloud?", "현재 게임을 클라우드 서버에 저장하시겠습니까?",
    "現在のゲームをクラウドサーバーにセーブしますか?", "是否将目前进度存储至云服务器?",
    "是否將目前進度存儲至雲端伺服器?", "Möchtest du den aktuellen Spielstand in der Cloud speichern?",
    "Vuoi salvare i dati di gioco correnti su cloud?", "¿Deseas guardar los datos actuales de juego en la nube?"};
constexpr LanguageTexts kLoadQuestion{
    "Do you want to load the play data from the Cloud?", "클라우드 서버에 저장된 게임 데이터를 불러오시겠습니까?",
    "クラウドサーバーにセーブされているゲームデータをロードしますか?", "是否确定加载存储在服务器中的游戏数据?",
    "是否確定加載存儲在伺服器中的遊戲數據?", "Möchtest du den Spielstand aus der Cloud laden?",
    "Vuoi caricare i dati di gioco dal cloud?", "¿Deseas cargar los datos de juego de la nube?"};
constexpr LanguageTexts kLoadWarning{
    "Current play data will be overwritten", "진행중인 모든 데이터는 삭제 됩니다", "プレイ中の全てのデータが削除されます",
    "当前进度将被删除", "當前進度將被刪除", "Aktueller Spielstand wird überschrieben",
    "I dati di gioco correnti verranno sovrascritti", "Los datos actuales de juego se sobrescribirán"};
}  // namespace

// Awake runs at creation and Start in OnStart, so the cloud manager gets its two steps in that
// order.
void SettingManagerS::OnCreate() { CloudManager::inst().Awake(); }

void SettingManagerS::OnStart() {
    GameSettingS::inst().ApplyStoredVolume();
    InitPlugin();
    CloudManager::inst().Start();
    FBManager::inst().Start();
    // With nothing stored the empty string gives the placeholder text.
    SetCloudDate(GetDateByCloud(world().Service<eng::SecurePrefs>().GetString("USERCLOUDDATE", "")));
}

void SettingManagerS::InitPlugin() {
    auto& prefs = world().Service<eng::PlayerPrefs>();
    prefs.SetInt(ConstantData::KEY_FIRST_OPEN, 1);
    // Writes the first-open mark out now instead of leaving it to a later save.
    prefs.Save();
    if (eng::Text* t = m_VersionText.get()) t->text = GameInfoS::inst().GetVersion();
}

// Splits the text by position into four, two and the remaining characters: "abcdefgh" becomes
// "abcd.ef.gh", and anything longer stays on the last part. The length test also protects the last
// substr, which throws when the text has fewer than six characters.
std::string SettingManagerS::GetDateByCloud(const std::string& date) {
    if (date.size() < 8) return "Last Backup : ---";
    return "Last Backup : " + date.substr(0, 4) + "." + date.substr(4, 2) + "." + date.substr(6);
}

// Expects the finished line, not the raw stored date; GetDateByCloud makes the one from the other.
void SettingManagerS::SetCloudDate(const std::string& strDate) {
    if (eng::Text* t = m_DateText.get()) t->text = strDate;
}

// Nothing is saved yet: SAVECLOUD makes the popup's OK start the upload. If another popup is open
// the question is dropped, and without a popup service the button does nothing.
void SettingManagerS::OnSaveCloud() {
    if (auto* popup = PopupManagerS::inst())
        popup->OnPopup(PopupManagerS::YESNO, PopupManagerS::SAVECLOUD,
                       std::string(PickLanguage(kSaveQuestion, CurrentLanguage())), "", nullptr, false);
}

// Works like saving, but the second line warns that the current progress will be replaced. The
// language is read once so both lines match.
void SettingManagerS::OnLoadCloud() {
    const int lang = CurrentLanguage();
    if (auto* popup = PopupManagerS::inst())
        popup->OnPopup(PopupManagerS::YESNO, PopupManagerS::LOADCLOUD, std::string(PickLanguage(kLoadQuestion, lang)),
                       std::string(PickLanguage(kLoadWarning, lang)), nullptr, false);
}

void SettingManagerS::OnZenDesk() {
    // Index 1 is Korean; all other languages get the English page. The path brings its own leading
    // slash, so the base address should end without one.
    const char* page = CurrentLanguage() == 1 ? "/hc/ko" : "/hc/en-us";
    world().Service<eng::DeviceServices>().OpenURL(m_strHelpCentre + page);
}

ENG_COMPONENT(SettingManagerS) {
    r.Field("m_UUIDText", &SettingManagerS::m_UUIDText);
    r.Field("m_VersionText", &SettingManagerS::m_VersionText);
    r.Field("m_DateText", &SettingManagerS::m_DateText);
    r.Field("m_strHelpCentre", &SettingManagerS::m_strHelpCentre);
    r.Method("OnSaveCloud", &SettingManagerS::OnSaveCloud);
    r.Method("OnLoadCloud", &SettingManagerS::OnLoadCloud);
    r.Method("OnZenDesk", &SettingManagerS::OnZenDesk);
    r.Method("ShowLeadrboard", &SettingManagerS::ShowLeadrboard);
    r.Method("ShowAchievement", &SettingManagerS::ShowAchievement);
    r.Method("OnFacebook", &SettingManagerS::OnFacebook);
    r.Method("OnSaveCloudACK", &SettingManagerS::OnSaveCloudACK);
}
