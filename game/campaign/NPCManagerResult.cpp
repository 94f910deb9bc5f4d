// The stage end: the result words, the reward 3.6 s later with its flare and
// gauges, the saves, the advert bonus and the bonus popup.
#include "game/campaign/NPCManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/services/Reachability.h"
#include "engine/widgets/Graphic.h"
#include "engine/widgets/RectTransform.h"
#include "game/campaign/IAdmobManager.h"
#include "game/core/GameData.h"
#include "game/core/GameModeS.h"
#include "game/core/GameStateS.h"
#include "game/core/LanguageText.h"
#include "game/core/MissionTypes.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/effects/CameraManagerS.h"
#include "game/effects/SoundLogic.h"
#include "game/screens/FBManager.h"
#include "game/screens/PopupManagerS.h"
#include "game/soldier/PlayerNodeS.h"

#include <algorithm>
#include <cstdio>

namespace {
const LanguageTexts kClearEvent = {"MISSION CLEAR", "미션 클리어", "ミッション成功", "任务成功",
                                   "任務成功",      "Mission abgeschlossen!", "Missione compiuta!",
                                   "¡Misión completada!"};
const LanguageTexts kClearWord = {"CLEAR", "클리어", "クリア", "通关", "通關", "Abgeschlossen", "Successi", "Completado"};
const LanguageTexts kFailedWord = {"FAILED", "실패", "失敗", "失败", "失敗", "Fehlschlag", "Fallimenti", "Fallado"};
constexpr const char* kFailedEvent = "MISSION FAILED";

constexpr float kRewardDelay = 3.6f;
// Counted from the reward, not from the stage end, so the advert button shows 3.6 + 3.0 = 6.6 s
// after OnFinish.
constexpr float kADSButtonDelay = 3.0f;
constexpr float kBonusPopupDelay = 2.3f;
constexpr float kADSTimeOut = 6.0f;
// Indices start at 0 and stage numbers at 1, so index 79 is stage 80 and the two constants must
// change together.
constexpr int kLastStageIndex = 79;
constexpr int kLastStageProgress = 80;

void SetActive(const eng::Ref<eng::GameObject>& go, bool on) {
    if (eng::GameObject* g = go.get()) g->SetActive(on);
}
}  // namespace

// Replaying a stage below the character's progress pays a share: stage 10 at progress 20 halves
// it. With ratio 1 and 1000 experience that is 0.5 * 160 = 80 experience and 0.5 * 200 = 100 gold;
// a failed stage keeps two thirds, rounded down, 53 and 66. The theme ratio scales the experience
// only.
NPCManager::StageReward NPCManager::CalcReward(int nStage, int nProgress, float fRatio, float fExp, bool bClear) {
    // A character without progress would divide by zero: it earns nothing.
    const double q = nProgress > 0 ? static_cast<double>(nStage) / nProgress : 0.0;
    StageReward r;
    r.exp = static_cast<int>(static_cast<double>(fRatio) * (q * (static_cast<double>(fExp) * 0.16)));
    r.gold = static_cast<int>(q * (static_cast<double>(fExp) * 0.2));
    if (!bClear) {
        // Multiplying before the division keeps the integer result exact up to the final rounding:
        // 2 * 80 / 3 is 53, while 80 / 3 * 2 would be 52.
        r.exp = (2 * r.exp) / 3;
        r.gold = (2 * r.gold) / 3;
    }
    return r;
}

// ---- the end -----------------------------------------------------------------------

void NPCManager::OnFinish(bool bClear, bool bTimeOut) {
    GameStateS& state = GameStateS::inst();
    // The first caller decides the result: setting RESULT at once makes a later kill or escape
    // that also ends the stage return here, so the reward sequence starts only once.
    if (state.GetGameState() == GameStateS::RESULT) return;
    state.SetGameState(GameStateS::RESULT);
    if (PlayerNodeS* p = m_UserPlayer.get())
        if (IUXPlayerS* hud = p->GetUXPlayer()) hud->Clear();
    AddEventText(bClear ? std::string(PickLanguage(kClearEvent, m_idxLanguage)) : kFailedEvent);
    SetActive(m_RTSkip, false);
    if (!bClear) {
        SetActive(m_RTClear, false);
        SetActive(m_RTFailed, true);
        if (eng::Text* t = m_ResultText.get()) t->text = std::string(PickLanguage(kFailedWord, m_idxLanguage));
        if (eng::Image* flare = m_ResultFlare.get()) flare->SetColor({1, 0.3f, 0, flare->color().a});
    } else {
        if (eng::Text* t = m_ResultText.get()) t->text = std::string(PickLanguage(kClearWord, m_idxLanguage));
    }
    m_bClear = bClear;
    m_bADSPaid = false;
    StartSequence(WaitReward(kRewardDelay));
}

eng::Seq NPCManager::WaitReward(float fTime) {
    co_await eng::Wait(fTime);
    OnReward();
}

// The steps build on each other: the reward has to be calculated before UpdateRewardText shows it
// and OnSaveStage banks it, and the gauge index has to be set before ProcessingGauge next runs.
void NPCManager::OnReward() {
    if (SoundLogic* bank = SoundLogic::inst()) bank->PlaySound(26, 1.0f);
    SetActive(m_RTReward, true);
    // A mission mode offers neither the continue button nor the advert; its bonus popup follows
    // from ProcessingGauge once the gauges are full.
    const bool mission = GameModeS::inst().IsMissionMode();
    if (mission)
        SetActive(m_RTContinue, false);
    else if (m_bClear)
        StartSequence(WaitADSButton(kADSButtonDelay));
    m_bFlare = true;
    m_fFlareTime = 0;
    m_bRewardGauge = true;
    m_fGaugeTime = 0;
    // A clear fills gauges 0 to 2 in turn; a failure fills only gauge 3.
    m_idxGauge = m_bClear ? 0 : 3;

    UserDataS& user = UserDataS::inst();
    const int character = UserManager::inst().GetType();
    const int s = UserManager::inst().GetStage();
    // Read before OnSaveStage raises the progress: a first clear of stage 20 is paid as 20 / 20,
    // where the raised value would make it 20 / 21.
    const int p = user.GetCharStageByIndex(character);
    const float ratio = UserDataS::GetThemaRatio(user.GetCharThemaByIndex(character, s));
    const StageReward reward = CalcReward(s, p, ratio, m_fExp, m_bClear);
    m_nExp = reward.exp;
    m_nGold = reward.gold;

    OnFinalFX();
    UpdateRewardText();
    OnSaveStage();
}

eng::Seq NPCManager::WaitADSButton(float fTime) {
    co_await eng::Wait(fTime);
    // Once the bonus is paid the button stays away.
    if (!m_bADSPaid) SetActive(m_RTADS, true);
}

void NPCManager::OnFinalFX() {
    PlayerNodeS* p = m_UserPlayer.get();
    CameraManagerS* camera = p ? p->GetCameraManager() : nullptr;
    if (!camera) return;
    for (std::size_t k = 0; k < m_prefFinalFX.size(); ++k) {
        if (!m_prefFinalFX[k]) continue;
        eng::GameObject* fx = world().Instantiate(m_prefFinalFX[k]->path(), &camera->transform());
        if (!fx) continue;
        fx->transform().SetLocalEulerAngles({0, 0, 0});
        fx->transform().SetLocalPosition(k == 0 ? eng::Vec3(-1, 0.15f, 0.5f) : eng::Vec3(-1, -1.5f, 1));
    }
    camera->OnCameraFXByFinish(128);
    camera->Shake(0.4f, 0.04f);
}

void NPCManager::UpdateRewardText() {
    // Slots 2 and 3 both hold the gold, since slot 3 goes with the gauge that fills after a
    // failure.
    const std::string values[4] = {std::to_string(m_nNPCCount) + "/" + std::to_string(m_nNPCMaxCount),
                                   std::to_string(m_nHeadshotCount) + "/" + std::to_string(m_nNPCMaxCount),
                                   std::to_string(m_nGold), std::to_string(m_nGold)};
    for (std::size_t k = 0; k < 4 && k < m_RewardText.size(); ++k)
        if (eng::Text* t = m_RewardText[k].get()) t->text = values[k];
}

// ---- flare and gauges ------------------------------------------------------------------

void NPCManager::ProcessingFlare() {
    if (!m_bFlare) return;
    m_fFlareTime += eng::Time::deltaTime();
    if (m_fFlareTime >= 2.0f) {
        m_fFlareTime = 2.0f;
        m_bFlare = false;
    }
    for (std::size_t k = 0; k < 4 && k < m_RTFlare.size(); ++k) {
        eng::RectTransform* rt = m_RTFlare[k].get();
        if (!rt) continue;
        // The move is added to the present offset each frame, so the parts spread faster and
        // faster: at 0.5 s a frame adds 100 to the first two, at 2 s it adds 400. Even entries
        // push the left edge out, odd ones the right.
        const float move = (k < 2 ? 200.0f : 150.0f) * m_fFlareTime;
        if (k % 2 == 0) {
            eng::Vec2 lo = rt->offsetMin();
            lo.x -= move;
            rt->SetOffsetMin(lo);
        } else {
            eng::Vec2 hi = rt->offsetMax();
            hi.x += move;
            rt->SetOffsetMax(hi);
        }
    }
}

void NPCManager::ProcessingGauge() {
    if (!m_bRewardGauge) return;
    // Running at double speed fills one gauge in half a second; a missing gauge still takes its
    // turn.
    m_fGaugeTime += 2.0f * eng::Time::deltaTime();
    eng::Image* gauge = m_idxGauge < static_cast<int>(m_RewardGauge.size())
                            ? m_RewardGauge[static_cast<std::size_t>(m_idxGauge)].get()
                            : nullptr;
    if (m_fGaugeTime < 1.0f) {
        if (gauge) gauge->SetFillAmount(m_fGaugeTime);
        return;
    }
    if (gauge) gauge->SetFillAmount(1.0f);
    m_fGaugeTime = 0;
    ++m_idxGauge;
    // Ends at index 3 after a clear, three gauges in about 1.5 s, and at 4 after a failure, one
    // gauge in about 0.5 s.
    if (m_idxGauge < (m_bClear ? 3 : 4)) return;
    m_bRewardGauge = false;
    if (GameModeS::inst().IsMissionMode()) StartSequence(WaitPopupReward(kBonusPopupDelay, 2, false));
}

// ---- saves ----------------------------------------------------------------------------------

void NPCManager::OnSaveStage() {
    UserDataS& user = UserDataS::inst();
    UserManager& state = UserManager::inst();
    UserSaveDataS& store = UserSaveDataS::inst();
    const GameModeS::GAMEMODE mode = GameModeS::inst().GetGameMode();
    const int i = m_idxStage;
    // One transaction: the reward is stored whole or not at all.
    store.SaveGrouped([&] {
        // Held in a local because IsFinalStage may switch the selected character, while this
        // reward belongs to the one who played.
        const int character = state.GetType();
        if (m_bClear) {
            const int L = m_nUserLevel;
            // A clear raises the slot of the next mode: STAGE raises SHOT's, SHOT raises SNIPE's
            // from level 11 and SNIPE raises BONUS's from level 21. Otherwise -1 means nothing is
            // raised.
            int slot = -1;
            if (mode == GameModeS::STAGE) slot = GameModeS::SHOT - 1;
            else if (mode == GameModeS::SHOT && L >= 11) slot = GameModeS::SNIPE - 1;
            else if (mode == GameModeS::SNIPE && L >= 21) slot = GameModeS::BONUS - 1;
            if (slot >= 0) {
                user.SetCharMissionMode(character, slot, user.GetCharMissionMode(character, slot) + 1);
                store.SaveUserMissionMode();
            }
        }
        user.AddExp(character, m_nExp);
        // GetUserLevel counts from 0 and m_nUserLevel from 1, hence the + 1. This must follow
        // AddExp, which can lift the level.
        if (user.GetUserLevel() + 1 > m_nUserLevel) {
            state.SetLevelUp(true);
            FBManager::inst().OnEventLog(FBManager::LEVEL, user.GetUserLevel() + 1, true);
        }
        user.SetPropertyByIndex(UserDataS::GOLD, user.GetPropertyByIndex(UserDataS::GOLD) + m_nGold);
        if (mode == GameModeS::STAGE) FBManager::inst().OnEventLog(FBManager::STAGE, i + 1, m_bClear);
        if (m_nGold > 0) store.SaveUserGoods();

        if (m_bClear && i >= kLastStageIndex) {
            // The clearing character keeps what this stage gave it before the
            // next character takes over; there is no stage 81.
            if (mode == GameModeS::STAGE) {
                user.AddCharMissionValueByType(MissionTypes::CLEAR, 1);
                store.SaveUserMissionValue();
                if (user.GetCharStageByIndex(character) < kLastStageProgress)
                    user.SetCharStageByIndex(character, kLastStageProgress);
            }
            store.SaveUserChar();
            // Comes after SaveUserChar because it selects another character; the return then
            // leaves only the lambda, not the grouped save around it.
            IsFinalStage();
            return;
        }

        eng::Log(std::string("OnSaveStage = ") + (m_bClear ? "True" : "False"));
        if (m_bClear && mode == GameModeS::STAGE) {
            user.AddCharMissionValueByType(MissionTypes::CLEAR, 1);
            store.SaveUserMissionValue();
            const int p = user.GetCharStageByIndex(character);
            eng::Log("OnSaveStage = " + std::to_string(i + 2) + "/" + std::to_string(p));
            // Index i is stage number i + 1, so i + 2 is the one it opens: clearing index 4 opens
            // stage 6. A replay by a character already at 10 leaves the progress alone.
            if (p < i + 2) {
                state.SetNewStage(true);
                user.SetCharStageByIndex(character, i + 2);
            }
        }
        store.SaveUserChar();
    });
}

// Clearing the last stage unlocks the next character, which becomes the one
// in play.
bool NPCManager::IsFinalStage() {
    if (!m_bClear || m_idxStage < kLastStageIndex) return false;
    UserDataS& user = UserDataS::inst();
    UserManager& state = UserManager::inst();
    // Characters end at index 2: PROCESS 0 leads to 1, and 2 stays at 2.
    const int next = std::min(user.GetPropertyByIndex(UserDataS::PROCESS) + 1, 2);
    state.SetType(next);
    user.SetPropertyByIndex(UserDataS::PROCESS, next);
    if (!user.GetCharByIndex(next)) user.AddChar(next, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    state.SetNewStage(true);
    state.SetNewChar(true);
    UserSaveDataS::inst().SaveUserGoods();
    UserSaveDataS::inst().SaveUserChar();
    return true;
}

// ---- the advert bonus -------------------------------------------------------------------------

void NPCManager::OnWatchADS() {
    if (m_bADSPaid) return;
    if (!IsNetwork()) {
        ShowNetwork(true);
        return;
    }
    ShowLoading(true);
    StartSequence(IAdmobManager::Of(world()).ShowRewardAd());
    // Restarts the six-second limit after which ProcessingADS hides the loading panel, even if the
    // advert reports nothing. The limit does not stop the advert, so a later report still pays.
    m_fRewardADSTime = 0;
    m_bRewardADS = true;
    FBManager::inst().OnEventLog(FBManager::REWARD_GEM, 0, true);
}

void NPCManager::ProcessingADS() {
    if (!m_bRewardADS) return;
    m_fRewardADSTime += eng::Time::deltaTime();
    if (m_fRewardADSTime >= kADSTimeOut) {
        ShowLoading(false);
        m_bRewardADS = false;
    }
}

// The bonus is paid once per stage end, however often an advert reports.
void NPCManager::OnADSWatchACK(bool bReward) {
    if (m_bADSPaid) return;
    // Raised before anything else, so a second report returns above and a button still waiting in
    // WaitADSButton stays hidden.
    m_bADSPaid = true;
    ShowLoading(false);
    SetActive(m_RTContinue, false);
    SetActive(m_RTADS, false);
    AddPopupReward(2, true);
}

void NPCManager::OnADSWatchFailedACK() {
    // m_bADSPaid stays down, so the player can start another advert.
    ShowLoading(false);
    const bool korean = m_idxLanguage == 1;
    if (PopupManagerS* popup = PopupManagerS::inst())
        popup->OnPopup(PopupManagerS::OK, PopupManagerS::GETGEM, korean ? "광고 시청 실패!" : "Failed to watch Ad",
                       korean ? "확인 후 이용해 주시기 바랍니다." : "Please try again!", nullptr, false);
}

void NPCManager::OnADSWatchOpeningACK() { ShowLoading(false); }

void NPCManager::OnRewardADS(bool bEnable) {
    // Passing false also stops the timed hiding of the loading panel; true starts its six seconds
    // afresh.
    m_bRewardADS = bEnable;
    m_fRewardADSTime = 0;
}

// With the state already RESULT, a later OnFinish returns at once and starts no reward.
void NPCManager::OnGameState() { GameStateS::inst().SetGameState(GameStateS::RESULT); }
void NPCManager::OnTimer(bool bEnable) { SetActive(m_RTTimer, bEnable); }
bool NPCManager::IsNetwork() const { return world().Service<eng::Reachability>().reachable(); }
void NPCManager::ShowNetwork(bool bEnable) { SetActive(m_RTNetwork, bEnable); }
void NPCManager::ShowLoading(bool bEnable) { SetActive(m_RTLoading, bEnable); }

// ---- the bonus popup -------------------------------------------------------------------------

eng::Seq NPCManager::WaitPopupReward(float fTime, int nMultiple, bool bADS) {
    co_await eng::Wait(fTime);
    if (eng::Text* t = m_ResultText.get()) t->text.clear();
    const GameModeS::GAMEMODE mode = GameModeS::inst().GetGameMode();
    // The mission bonus joins the stage gold before the doubling: 100 gold in a mode numbered 2
    // becomes 100 + 1000 + 2000 = 3100, and with a multiple of 2 the popup then pays 6200.
    if (GameModeS::inst().IsMissionMode()) m_nGold += 1000 + 1000 * static_cast<int>(mode);
    AddPopupReward(nMultiple, bADS);
}

void NPCManager::AddPopupReward(int nMultiple, bool bADS) {
    eng::Log("AddPopupReward !");
    if (!m_prefPopupReward) return;
    eng::GameObject* go = world().Instantiate(m_prefPopupReward->path(), &transform());
    PopupManagerS* popup = go ? go->GetComponentInChildren<PopupManagerS>(true) : nullptr;
    GameData::StoreNode* pack = GameData::inst().GetStoreGoldPoolByIndex(1);
    // Nothing is paid unless the popup and its picture source exist, since the gold is added
    // further down.
    if (!popup || !pack) return;
    const int g = m_nGold;
    // OnSaveStage has already banked g, so the advert text shows the total while the account gains
    // only the extra: with 100 gold and a multiple of 2 it reads 300 and adds 200. Otherwise the
    // text shows just the amount added.
    const int amount = bADS ? g + nMultiple * g : nMultiple * g;
    const std::string title = m_idxLanguage == 1 ? "보너스 보상 " : "B O N U S   R E W A R D";
    popup->OnPopup(PopupManagerS::OK, PopupManagerS::SCENELOAD, title, "Get " + std::to_string(amount) + " Gold!",
                   pack->sprite.texture ? pack->sprite.texture : pack->image, false);
    UserDataS& user = UserDataS::inst();
    user.SetPropertyByIndex(UserDataS::GOLD, user.GetPropertyByIndex(UserDataS::GOLD) + nMultiple * g);
    UserSaveDataS::inst().SaveUserGoods();
}

// ---- the countdown (nothing runs it) ----------------------------------------------------------

void NPCManager::ProcessingTime() {
    if (GameModeS::inst().GetGameMode() != GameModeS::SNIPE) return;
    if (GameStateS::inst().GetGameState() == GameStateS::RESULT || !m_TimeText) return;
    m_fGameTime -= eng::Time::deltaTime();
    if (m_fGameTime <= 0) {
        m_fGameTime = 0;
        OnFinish(true, true);
    }
    if (eng::Text* t = m_TimeText.get()) t->text = std::to_string(static_cast<int>(m_fGameTime));
}

std::string NPCManager::CalcTimeString(int nSeconds) {
    char buf[16];
    // Hours are dropped, as the minutes wrap at 60: 125 seconds give 02:05, and 3725 seconds also
    // give 02:05.
    std::snprintf(buf, sizeof buf, "%02d:%02d", (nSeconds / 60) % 60, nSeconds % 60);
    return buf;
}
