/*
 * Fills one mission row's widgets and turns a press of its receive button into a payment and a
 * stored collected mark. The header's setters for index, date, type and target only store values,
 * so they must run before SetCurrentCount, UpdateName and MarkCollected, which read them. OnAccept
 * and OnComplete share MarkCollected, but only OnAccept goes on to pay and save. Balances and
 * marks go through UserDataS, and UserSaveDataS stores them.
 */
#include "game/lobby/MissionNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Saturating.h"
#include "engine/widgets/Graphic.h"
#include "game/core/LanguageText.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/lobby/LobbyManagerS.h"
#include "game/screens/FBManager.h"

#include <algorithm>
#include <array>

ENG_COMPONENT(MissionNode) {
    r.Field("m_RTReward", &MissionNode::m_RTReward);
    r.Field("m_RTReceive", &MissionNode::m_RTReceive);
    r.Field("m_RTComplete", &MissionNode::m_RTComplete);
    r.Field("m_RTCost", &MissionNode::m_RTCost);
    r.Field("m_TextName", &MissionNode::m_TextName);
    r.Field("m_TextState", &MissionNode::m_TextState);
    r.Field("m_TextCost", &MissionNode::m_TextCost);
    r.Field("m_Gauge", &MissionNode::m_Gauge);
    r.Method("OnAccept", &MissionNode::OnAccept);
}

namespace {

// A name is a prefix, the number and a suffix.
struct NameParts {
    std::string_view prefix, suffix;
};
using NameRow = std::array<NameParts, 8>;

// By MISSIONTYPE, then language index. The German upgrade suffix starts
// with a no-break space and the Spanish head-shot suffix ends with a space.
constexpr std::array<NameRow, 6> kNames{{
    {{{"Kill Zombie x", ""}, {"좀비 킬 x", ""}, {"ゾンビ殺害 x", ""}, {"击杀僵尸 x", ""}, {"擊殺殭屍 x", ""},
      {"Töte ", " Zombies"}, {"Uccidi ", " zombie"}, {"Mata ", " zombis"}}},
    {{{"Headshot Zombie x", ""}, {"좀비 헤드샷 x", ""}, {"ヘッドショット x", ""}, {"爆头 x", ""}, {"爆頭 x", ""},
      {"Erziele ", " KOPFTREFFER"}, {"Totalizza ", " COLPI ALLA TESTA"}, {"Haz ", " disparos a la cabeza "}}},
    {{{"Mission Clear x", ""}, {"미션 클리어 x", ""}, {"ミッションクリア x", ""}, {"完成任务 x", ""},
      {"完成任務 x", ""}, {"Schließe ", " Missionen ab"}, {"Completa ", " missioni"}, {"Completa ", " misiones"}}},
    {{{"Weapon Upgrade x", ""}, {"무기 강화 x", ""}, {"武器強化 x", ""}, {"强化武器 x", ""}, {"強化武器 x", ""},
      {"Verbessere ", "\u00a0Mal eine Waffe"}, {"Potenzia le armi ", " volte"}, {"Mejora el arma ", " veces"}}},
    {{{"Stage ", "-20 Clear"}, {"스테이지 ", "-20 클리어"}, {"ステージ ", "-20 クリア"}, {"完成关卡 ", "-20"},
      {"完成關卡 ", "-20"}, {"Schließe Level ", "-20 ab"}, {"Supera i livelli ", "-20"}, {"Completa la etapa ", "-20"}}},
    {{{"Level ", ""}, {"레벨 ", ""}, {"レベル ", ""}, {"N级 ", ""}, {"N級 ", ""}, {"Stufe ", ""}, {"Livello ", ""},
      {"Nivel ", ""}}},
}};

// An unset reference is skipped, so a row template may leave out some of its marks.
void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}

}  // namespace

// Both indexes are checked because they go straight into kNames. The number lands between the two
// parts: "Stage " and "-20 Clear" with n = 3 give "Stage 3-20 Clear".
std::optional<std::string> MissionNode::NameOf(MISSIONTYPE type, int n, int language) {
    if (type < 0 || type >= MISSIONTYPE_MAX || language < 0 || language > 7) return std::nullopt;
    const NameParts& p = kNames[static_cast<std::size_t>(type)][static_cast<std::size_t>(language)];
    return std::string(p.prefix) + std::to_string(n) + std::string(p.suffix);
}

void MissionNode::SetName(const std::string& text) {
    if (eng::Text* t = m_TextName.get()) t->text = text;
}

// Without a state text nothing happens at all: the count is not stored and the receive button
// stays as it was. The text shows the raw count while the gauge stops at full, so 30 against a
// target of 20 reads "30/20" with a fill of 1.
void MissionNode::SetCurrentCount(int count) {
    eng::Text* state = m_TextState.get();
    if (!state) return;
    m_nCurrentCount = count;
    state->text = std::to_string(count) + "/" + std::to_string(m_nMaxCount);
    // Only switches the button on; hiding it is left to MarkCollected.
    if (count >= m_nMaxCount) EnableReceive(true);
    // A target of zero or less shows a full gauge, which also avoids the division by zero.
    if (eng::Image* gauge = m_Gauge.get())
        gauge->SetFillAmount(m_nMaxCount > 0 ? std::min(static_cast<float>(count) / m_nMaxCount, 1.0f) : 1.0f);
}

// The type and cost kept here are what OnReceiveCost later pays, so this is more than display and
// must run before the button can be pressed.
void MissionNode::SetCost(REWARDTYPE type, int cost) {
    m_RewardType = type;
    m_nCost = cost;
    // A gold reward keeps the marks as the row template has them.
    if (type == GEM) {
        EnableReward(GOLD, false);
        EnableReward(GEM, true);
    }
    if (eng::Text* t = m_TextCost.get()) t->text = std::to_string(cost);
}

// The mark is filed under the character in play, the date and the index, with 1 as the collected
// state. Nothing is paid here, which lets OnComplete use it for rows collected earlier.
void MissionNode::MarkCollected() {
    EnableReceive(false);
    EnableCost(false);
    EnableReward(GOLD, false);
    EnableReward(GEM, false);
    EnableComplete(true);
    UserDataS::inst().SetCharMissionState(UserManager::inst().GetType(), m_MissionDate, m_idxMission, 1);
}

void MissionNode::OnComplete() { MarkCollected(); }

void MissionNode::OnAccept() {
    eng::Log("OnAccept = " + std::to_string(m_MissionDate) + "/" + std::to_string(m_idxMission));
    // Comes before the grouped save because SaveMission passes no state of its own: the mark has
    // to be in UserDataS by then.
    MarkCollected();
    // The reward and the collected mark are stored together or not at all.
    auto& save = UserSaveDataS::inst();
    // The group takes in two saves: the goods at the end of OnReceiveCost and the mission state in
    // SaveMission.
    if (!save.SaveGrouped([this] {
            OnReceiveCost();
            SaveMission();
        }))
        eng::LogError("MissionNode: the collected reward was not saved");
}

void MissionNode::OnReceiveCost() {
    auto& user = UserDataS::inst();
    LobbyManagerS* lobby = LobbyManagerS::inst();
    if (m_RewardType == GOLD || m_RewardType == GEM) {
        const UserDataS::USERPROPERTY type = m_RewardType == GOLD ? UserDataS::GOLD : UserDataS::GEM;
        // The saturating sum stops at the int limit instead of wrapping to a negative balance:
        // 2,147,483,600 plus 100 gives 2,147,483,647. The lower bound keeps the result from
        // falling below zero.
        const int value = std::max(eng::SaturatingAdd(user.GetPropertyByIndex(type), m_nCost), 0);
        user.SetPropertyByIndex(type, value);
        // The profile already holds the new balance, so a missing lobby only skips this update.
        if (lobby) lobby->SetPropertyByIndex(type, value);
        FBManager::inst().OnEventLog(FBManager::MISSIONREWARD, m_RewardType == GOLD ? 0 : 1, true);
    }
    // Runs for other reward types too, with the balances unchanged.
    UserSaveDataS::inst().SaveUserGoods();
}

// Day and total missions are saved separately; any other date saves nothing.
void MissionNode::SaveMission() {
    if (m_MissionDate == DAY)
        UserSaveDataS::inst().SaveUserMissionStateDay();
    else if (m_MissionDate == TOTAL)
        UserSaveDataS::inst().SaveUserMissionStateTotal();
}

// A stage target counts single stages while its name shows blocks of twenty: 60 becomes 3, hence
// "Stage 3-20 Clear" in English. The division drops a remainder. For a type or language outside
// the table the row keeps its old name.
void MissionNode::UpdateName() {
    const int n = m_MissionType == STAGE ? m_nMaxCount / 20 : m_nMaxCount;
    if (auto name = NameOf(m_MissionType, n, CurrentLanguage())) SetName(*name);
}

void MissionNode::EnableReceive(bool enable) {
    for (const auto& w : m_RTReceive) SetActive(w, enable);
}
void MissionNode::EnableComplete(bool enable) {
    for (const auto& w : m_RTComplete) SetActive(w, enable);
}
void MissionNode::EnableCost(bool enable) { SetActive(m_RTCost, enable); }
// The reward type is the index into m_RTReward, so the template must list its marks in REWARDTYPE
// order. A type beyond the list is ignored.
void MissionNode::EnableReward(REWARDTYPE type, bool enable) {
    if (type >= 0 && type < static_cast<int>(m_RTReward.size())) SetActive(m_RTReward[static_cast<std::size_t>(type)], enable);
}
