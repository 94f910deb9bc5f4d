/*
 * Turns a decided match into figures, credits and a result screen. OnResult is the entry: it fixes
 * the result type, has UpdatePlayerInfo derive score, gold and experience, then has OnReward add
 * them to the profile and rank record. From then on OnUpdate runs the leave timer and the gamepad
 * button, while OnGui draws from the stored figures. The maximum player count and the headshot
 * count gathered during play feed the bonus and the records, so they must be up to date before
 * OnResult.
 */
#include "game/online/UX_Result.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/input/Input.h"
#include "engine/net/Network.h"
#include "game/core/GameData.h"
#include "game/core/GameMode.h"
#include "game/core/RankData.h"
#include "game/core/UserData.h"
#include "game/core/UserManager.h"
#include "game/effects/SoundLogic.h"
#include "game/online/OnlineText.h"
#include "game/online/PlayerManager.h"
#include "game/online/ScoreExtensions.h"
#include "game/soldier/PlayerNode.h"

#include <algorithm>
#include <cstdio>

ENG_COMPONENT(UX_Result) {}

namespace {

enum Picture { kVictory = 0, kDefeated = 1, kItemFrame = 2, kDot = 3 };

// Indexed by RESULTTYPE, so the rows must stay in the order win, draw, lost, invalid.
constexpr OnlineText kBanner[] = {
    {.en = "V I C T O R Y", .zhHans = "胜 利", .ja = "勝 利", .ko = "승 리", .zhHant = "勝 利"},
    {.en = "D R A W", .zhHans = "平 局", .ja = "引 き 分 け", .ko = "무 승 부", .zhHant = "平 局"},
    {.en = "D E F E A T", .zhHans = "失 败", .ja = "敗 北", .ko = "패 배", .zhHant = "失 敗"},
    {.en = "I N V A L I D", .zhHans = "无 效", .ja = "無 効", .ko = "무 효", .zhHant = "無 效"},
};
constexpr OnlineText kTitle{.en = "Scoreboard", .zhHans = "得分", .ja = "スコアボード", .ko = "점수판", .zhHant = "得分"};
constexpr OnlineText kRewardHeader{.en = "Reward", .zhHans = "报酬", .ja = "報酬", .ko = "보상", .zhHant = "報酬"};
constexpr OnlineText kScoreLabel{.en = "#SCORE", .ja = "#スコア", .ko = "#점수"};
constexpr OnlineText kRankLabel{.en = "#RANK", .ja = "#ランク", .ko = "#랭크"};
constexpr OnlineText kLobby{.en = "Go to lobby ", .ja = "ロビーへ ", .ko = "로비 이동 "};
constexpr OnlineText kLevelUp{.en = "Level Up!", .ja = "レベルアップ", .ko = "레벨 업!"};
constexpr OnlineText kGetGem{.en = "Get Gem ", .ja = "報酬ジェム ", .ko = "획득한 보석 "};

PlayerManager* Registry() { return PlayerManager::inst(); }

bool IsSurvival() { return GameMode::inst().GetGameMode() == GameMode::SURVIVAL; }

}  // namespace

// ---- texts and figures ------------------------------------------------------------------

std::string_view UX_Result::BannerText(RESULTTYPE type, int country) {
    // MAX and values outside the enum have no row in the table and give an empty text.
    if (type < WIN || type > INVALID) return {};
    return kBanner[type].For(country);
}

// The cast drops the fraction, so starting from 21 makes the count end on 1 instead of 0: 0.5 s
// gives 20 and 19.9 s gives 1, just before the 20 s limit.
std::string UX_Result::LobbyButtonText(int country, float stateTime) {
    return std::string(kLobby.For(country)) + "(" + std::to_string(static_cast<int>(21 - stateTime)) + ")";
}

std::string UX_Result::RatioText(int kills, int deaths) {
    // Tested before deaths, so no kills and no deaths reads "0" and not "INFINITY". The cast
    // further down keeps the division from being an integer one: 7 kills and 3 deaths give "2.33".
    if (kills == 0) return "0";
    if (deaths == 0) return "INFINITY";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(kills) / deaths);
    return buf;
}

// With 8 players a draw pays 80 and a win 400, or 800 in survival. A loss pays only in survival,
// 10 for each place above last: rank 3 of 8 gives 50. The max keeps a rank beyond the player count
// from turning the bonus negative.
int UX_Result::ResultBonus(RESULTTYPE type, bool survival, int maxPlayer, int rank) {
    switch (type) {
        case DRAW: return 10 * maxPlayer;
        case WIN: return maxPlayer * (survival ? 100 : 50);
        case LOST: return survival ? 10 * std::max(0, maxPlayer - rank) : 0;
        default: return 0;
    }
}

// ---- lifecycle ----------------------------------------------------------------------------

void UX_Result::OnStart() {
    static constexpr const char* kPictures[] = {"UI/Result/ui_result_victory", "UI/Result/ui_result_defeated",
                                                "UI/Result/ui_result_item_frame", "UI/Control/ui_dot_white"};
    for (std::size_t i = 0; i < m_imgList.size(); ++i) m_imgList[i] = world().resources().Load<eng::Texture2D>(kPictures[i]);
    // Must come before OnModeChange, which asks the kit for the popup box and sets an empty one
    // without it.
    m_kit.emplace(kResultKit, world());
    const auto& screen = world().Service<eng::Screen>();
    m_rtTopBar = {0, 0, static_cast<float>(screen.width()), 0.3f * static_cast<float>(screen.height())};
    OnModeChange();
    // The level before any reward of this match. OnReward compares against it to detect a
    // level-up.
    m_nPrevLevel = UserData::inst().GetUserLevel();
}

void UX_Result::OnModeChange() {
    const auto& screen = world().Service<eng::Screen>();
    const eng::Vec2 size{static_cast<float>(screen.width()), static_cast<float>(screen.height())};
    m_rtPopupBox = m_kit ? m_kit->PopupBox(size) : eng::Rect{};
    m_Popup.box = m_rtPopupBox;
}

// The order matters: the type is set before UpdatePlayerInfo, whose bonus depends on it, and the
// figures are ready before OnReward credits them.
void UX_Result::OnResult(RESULTTYPE type) {
    // LeaveGame sets this code to 1, so a result that arrives after leaving neither shows nor pays
    // anything.
    if (UserManager::inst().GetRoomState() > 0) return;
    eng::Log("OnResult = " + std::to_string(static_cast<int>(type)));
    m_fStateTime = 0;
    m_ResultType = type;
    m_ResultState = RESULT;
    PlayerManager* registry = Registry();
    if (registry) registry->SetRank(true);
    UpdatePlayerInfo();
    // Stops the local soldier and clears the view for the result screen. Without a registry or a
    // user node the result is still shown.
    if (PlayerNode* user = registry ? registry->GetUserNode() : nullptr) {
        user->Exit();
        user->SetMinimap(false);
        user->SetCameraBlur(true);
    }
    OnReward();
    if (SoundLogic* bank = SoundLogic::inst()) bank->PlaySound(26, 0.3f);
}

// Keeps the highest count seen, so players who leave before the end don't lower the bonus.
void UX_Result::UpdateMaxPlayer() {
    PlayerManager* registry = Registry();
    if (registry && registry->GetPlayerCount() > m_nMaxPlayer) m_nMaxPlayer = registry->GetPlayerCount();
}

// Without a local player the figures keep their earlier values, which start at zero with rank 1.
void UX_Result::UpdatePlayerInfo() {
    PlayerManager* registry = Registry();
    const eng::NetPlayer* local = registry ? registry->GetLocalPlayer() : nullptr;
    if (!local) return;
    const bool survival = IsSurvival();
    // In survival the registry's survival player count serves as the rank, so a count of 1 means
    // first place. OnReward relies on this.
    m_nRank = survival ? registry->GetSurvivalPlayerCount() : registry->GetPlayerRank();
    m_nScore = ScoreExtensions::GetScore(local) + ResultBonus(m_ResultType, survival, m_nMaxPlayer, m_nRank);
    m_nKill = ScoreExtensions::GetKill(local);
    m_nDeath = ScoreExtensions::GetDeath(local);
    // Both divisions round down, and both start from the score with its bonus included: 450 points
    // give 112 gold and 150 experience.
    m_nGold = m_nScore / 4;
    m_nExp = m_nScore / 3;
    eng::Log("UpdatePlayerInfo = " + std::to_string(m_nScore) + "/" + std::to_string(m_nExp) + "/" +
             std::to_string(m_nGold));
}

// Adds the stored figures to running totals, so each call credits them again. The character record
// may be null and is tested at each use, while the rank record is a reference and is updated in
// place.
void UX_Result::OnReward() {
    UserData& profile = UserData::inst();
    const int character = UserManager::inst().GetType();
    profile.SetPropertyByIndex(UserData::GOLD, profile.GetPropertyByIndex(UserData::GOLD) + m_nGold);
    profile.AddExp(character, m_nExp);
    UserData::CharNode* record = profile.GetCharByIndex(character);
    RankData::RankNode& rank = RankData::inst().GetUserRankNode();
    if (record) {
        record->kill += m_nKill;
        record->death += m_nDeath;
        record->head += m_nHeadshot;
    }
    // The rank record takes a tenth of the score, rounded down: 450 points add 45.
    rank.score += m_nScore / 10;
    rank.kill += m_nKill;
    rank.head += m_nHeadshot;
    if (IsSurvival() && m_nRank == 1) {
        if (record) ++record->survive;
        ++rank.survive;
    }
    // A draw is counted only on the character record. An invalid result touches no win, draw or
    // loss counter, though the gold, experience and kills above are still credited.
    switch (m_ResultType) {
        case LOST:
            if (record) ++record->lose;
            ++rank.lose;
            break;
        case DRAW:
            if (record) ++record->draw;
            break;
        case WIN:
            if (record) ++record->win;
            ++rank.win;
            break;
        default: break;
    }
    // Has to follow AddExp, so that the experience just earned can count towards the level.
    if (profile.GetUserLevel() > m_nPrevLevel) OnRewardGem();
    SaveCharacterInfo();
    SaveRankInfo();
}

void UX_Result::OnRewardGem() {
    const int country = OnlineCountry::Current();
    UserData& profile = UserData::inst();
    // Grows by 10 with each level: level value 3 gives 40 gems. The level used is the one just
    // reached, not the one held at the start.
    m_nGetGem = profile.GetUserLevel() * 10 + 10;
    profile.SetPropertyByIndex(UserData::GEM, profile.GetPropertyByIndex(UserData::GEM) + m_nGetGem);
    m_Popup.Open(UX_Popup::OK, GETGEM, std::string(kLevelUp.For(country)),
                 std::string(kGetGem.For(country)) + std::to_string(m_nGetGem));
    // The popup is already open here and simply goes without this picture if the store has no
    // first entry.
    if (const GameData::StoreNode* pack = GameData::inst().GetStoreGemPoolByIndex(0)) m_Popup.picture = pack->image;
    GameData::inst().OnRewardFX();
    if (SoundLogic* bank = SoundLogic::inst()) bank->PlaySound(27, 1.0f);
}

void UX_Result::SaveCharacterInfo() { UserData::inst().GetCharByIndex(UserManager::inst().GetType()); }

// Only writes the totals to the log. OnReward has already changed the record itself through its
// reference.
void UX_Result::SaveRankInfo() {
    const RankData::RankNode& rank = RankData::inst().GetUserRankNode();
    eng::Log("pUserRank = " + std::to_string(rank.score) + "/" + std::to_string(rank.win) + "/" +
             std::to_string(rank.lose) + "/" + std::to_string(rank.kill) + "/" + std::to_string(rank.head) + "/" +
             std::to_string(rank.survive));
}

// Shared by the popup's OK button and the gamepad, so both close it in the same way.
void UX_Result::OnPopupOK() {
    m_Popup.state = POPUP_NONE;
    m_Popup.Close();
}

void UX_Result::LeaveGame() {
    // Set before the registry is cleared and the room left, so OnResult already ignores any result
    // reported during or after those steps.
    UserManager::inst().SetRoomState(1);
    if (PlayerManager* registry = Registry()) registry->Clear();
    world().Service<eng::Network>().LeaveRoom();
}

// ---- each frame ----------------------------------------------------------------------------

void UX_Result::OnUpdate() {
    if (m_ResultState == RESULT) {
        m_fStateTime += world().time().deltaTime;
        // Returning to NONE stops both the timer and the panels, so the timed exit fires once per
        // result.
        if (m_fStateTime >= kLeaveTime) {
            LeaveGame();
            m_fStateTime = 0;
            m_ResultState = NONE;
        }
    }
    // Checked on each frame until it succeeds, because the local player may become master only
    // after the result appears. The flag then keeps the room from being closed again.
    if (m_ResultState > NONE && m_bRoomOpen) {
        PlayerManager* registry = Registry();
        if (registry && registry->IsLocalMaster()) {
            registry->SetMasterRoomOpen(false);
            m_bRoomOpen = false;
        }
    }
    if (m_ResultState > NONE && world().Service<eng::Input>().GetButtonDown("Fire2")) {
        // An open popup takes the button first, so leaving with the gamepad during a level-up
        // needs two presses: one to close the popup and one to go.
        if (m_Popup.type != UX_Popup::NONE)
            OnPopupOK();
        else
            LeaveGame();
    }
    // Runs on every frame, whether or not a result is showing.
    GameData::inst().Update();
}

// ---- drawing -------------------------------------------------------------------------------

void UX_Result::OnGui() {
    // The kit exists only after OnStart, and the drawing methods below use it without a test of
    // their own.
    if (!m_kit) return;
    const eng::Color old = eng::GUI::color();
    if (m_ResultState == RESULT) {
        RenderResult();
        if (IsSurvival()) RenderScore();
        RenderReward();
    }
    // Outside the state test, so an open popup stays on screen even after the timer has set the
    // state back to NONE.
    RenderPopup();
    eng::GUI::SetColor(old);
}

void UX_Result::RenderResult() {
    const eng::Vec2 s = eng::GUI::context().screenSize();
    m_kit->DrawBox({0, 0, s.x, s.y}, {0, 0, 0, 0.4f});
    const std::string_view banner = BannerText(m_ResultType, OnlineCountry::Current());
    const eng::GuiStyle& style = m_kit->Style("Text64");
    // The same text drawn twice, black and one pixel down and right beneath the white, gives the
    // banner a shadow that stays readable over bright scenes.
    eng::GUI::SetColor(eng::Color::Black());
    eng::GUI::Label({m_rtTopBar.x + 1, m_rtTopBar.y + 1, m_rtTopBar.width, m_rtTopBar.height}, banner, style);
    eng::GUI::SetColor(eng::Color::White());
    eng::GUI::Label(m_rtTopBar, banner, style);
    PlayerManager* registry = Registry();
    const eng::NetPlayer* local = registry ? registry->GetLocalPlayer() : nullptr;
    if (local) registry->RenderRankByTeamByResult(m_ResultType == WIN && local->team == PlayerManager::TEAM_RED);
}

namespace {

// A value in a big style with its label 0.7 block heights above.
void Figure(const UX_DrawKit& kit, eng::Rect cell, float blockHeight, std::string_view label, const std::string& value,
            float labelRise = 0.7f) {
    eng::GUI::SetColor(eng::Color::White());
    eng::GUI::Label({cell.x, cell.y - labelRise * blockHeight, cell.width, blockHeight}, label, kit.Style("Text16"));
    eng::GUI::Label(cell, value, kit.Style("Text28Italic"));
}

}  // namespace

void UX_Result::RenderScore() {
    const eng::Vec2 s = eng::GUI::context().screenSize();
    const int country = OnlineCountry::Current();
    const float h = 0.05f * s.y;
    // Half the height is rounded down to a whole pixel before five header heights are taken off.
    // On a 720 pixel high screen h is 36 and top is 180.
    const float top = static_cast<float>(static_cast<int>(s.y) / 2) - 5 * h;
    // One pass per header, with the left edge as a fraction of the width: the scoreboard at 0.08
    // and the reward at 0.52. Each gets a thin line near its lower edge.
    for (const auto& [x, text] : {std::pair{0.08f, kTitle.For(country)}, std::pair{0.52f, kRewardHeader.For(country)}}) {
        const eng::Rect header{x * s.x, top, 0.4f * s.x, h};
        eng::GUI::SetColor(eng::Color::White());
        eng::GUI::Label(header, text, m_kit->Style("Text18Italic"));
        m_kit->DrawBox({header.x, header.y + header.height - 3, header.width, 2}, {1, 1, 1, 0.9f});
    }
    // B is the unit for the panel: cells are 1.5 of its height and the second row starts 2.4
    // heights down. At 720 pixels high that is 43.2 per unit, with rows at 280.8 and 384.48.
    // RenderReward uses the same y and height, so the rows of both panels line up.
    const eng::Rect B{0.13f * s.x, 0.39f * s.y, 0.35f * s.x, 0.06f * s.y};
    const float half = B.width / 2;
    Figure(*m_kit, {B.x, B.y, half, 1.5f * B.height}, B.height, kScoreLabel.For(country), std::to_string(m_nScore));
    Figure(*m_kit, {B.x + half, B.y, half, 1.5f * B.height}, B.height, kRankLabel.For(country), std::to_string(m_nRank));
    const float y2 = B.y + 2.4f * B.height, col = 0.3f * B.width;
    Figure(*m_kit, {B.x, y2, col, 1.5f * B.height}, B.height, "KILLS", std::to_string(m_nKill));
    Figure(*m_kit, {B.x + col, y2, col, 1.5f * B.height}, B.height, "DEATHS", std::to_string(m_nDeath));
    Figure(*m_kit, {B.x + 2 * col, y2, col, 1.5f * B.height}, B.height, "K/D RATIO", RatioText(m_nKill, m_nDeath));
}

void UX_Result::RenderReward() {
    const eng::Vec2 s = eng::GUI::context().screenSize();
    const int country = OnlineCountry::Current();
    const eng::Rect B{0.55f * s.x, 0.39f * s.y, 0.35f * s.x, 0.06f * s.y};
    const float half = B.width / 2;
    Figure(*m_kit, {B.x, B.y, half, 1.5f * B.height}, B.height, "PLAYER", UserManager::inst().GetUserNickName(), 0.6f);

    const eng::Rect cell{B.x + half, B.y, half, 1.5f * B.height};
    const UserData& profile = UserData::inst();
    const int exp = profile.GetCharExpByIndex(UserManager::inst().GetType());
    const float lineY = cell.y + 0.7f * cell.height, lineW = 0.8f * cell.width;
    m_kit->DrawBox({cell.x, lineY, lineW, 2}, {1, 1, 1, 1});
    // Laid over the white line of full width, so the orange part shows the experience ratio and
    // the white rest is what remains.
    m_kit->DrawBox({cell.x, lineY, lineW * GameData::inst().GetRatioByExp(exp), 2}, {1, 0.5f, 0, 0.8f});
    eng::GUI::SetColor(eng::Color::White());
    // The stored level counts from zero, so the screen shows it one higher.
    eng::GUI::Label({cell.x, cell.y, cell.width, 0.6f * cell.height}, "Lv " + std::to_string(profile.GetUserLevel() + 1),
                    m_kit->Style("Text8"));

    const float y2 = B.y + 2.4f * B.height, col = 0.3f * B.width;
    Figure(*m_kit, {B.x, y2, col, 1.5f * B.height}, B.height, "EXP", std::to_string(m_nExp));
    Figure(*m_kit, {B.x + col, y2, col, 1.5f * B.height}, B.height, "GOLD", std::to_string(m_nGold));
    Figure(*m_kit, {B.x + 2 * col, y2, col, 1.5f * B.height}, B.height, "GEM", "0");

    const eng::Rect button{B.x + 0.5f * B.width, B.y + 7 * B.height, 0.5f * B.width, 1.1f * B.height};
    // Drawing the button and testing it are one call, so the press is handled during the GUI pass.
    // The label is rebuilt each time to keep the countdown current.
    if (m_kit->GameButton(button, LobbyButtonText(country, m_fStateTime), eng::Color::White(), true, 0.3f)) LeaveGame();
}

void UX_Result::RenderPopup() {
    // Copied on each pass, so a box recomputed by OnModeChange also moves a popup that is already
    // open.
    m_Popup.box = m_rtPopupBox;
    if (m_kit->RenderPopup(m_Popup, ResultPopupLabels(OnlineCountry::Current())) == UX_DrawKit::Press::OK) OnPopupOK();
}
