// The registry's scoreboards: the in-match rank table, the result
// scoreboard the result screen draws, the score sort of the team lists and
// the room roster nothing calls.
#include "game/online/PlayerManager.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/net/Network.h"
#include "game/core/GameCountry.h"
#include "game/core/GameData.h"
#include "game/core/GameMode.h"
#include "game/core/UserData.h"
#include "game/gui/GameHolder.h"
#include "game/online/GameState.h"
#include "game/online/ScoreExtensions.h"
#include "game/soldier/PlayerNode.h"

#include <algorithm>
#include <string>

namespace {

// Positions in m_imgList, so the values must follow the order in which that list is filled. Each
// use here first compares the index with the list's size, so a short list leaves the picture out
// instead of reading past the end.
enum Texture { kDot = 1, kMaster = 8, kReady = 9 };

constexpr PlayerManager::RankLabels kEnglish{"Blue Team", "Red Team", "Score", "Kill", "Death"};
constexpr PlayerManager::RankLabels kJapanese{"ブルーチーム", "レッドチーム", "スコア", "K", "D"};

// Falls back to the engine's default skin when the holder has none. The result refers into the
// skin itself, and RenderTeamTable holds one such reference through its whole row loop, so the
// skin must not be replaced while a table is being drawn.
const eng::GuiStyle& Style(std::string_view name) {
    const auto skin = GameHolder::inst().GetSkin();
    return skin ? skin->GetStyle(name) : eng::GUI::skin().GetStyle(name);
}

eng::Vec2 ScreenSize() { return eng::GUI::context().screenSize(); }

bool IsSurvival() { return GameMode::inst().GetGameMode() == GameMode::SURVIVAL; }

}  // namespace

// Index 76 selects the Japanese set and any other value the English one, so an unknown country
// needs no check by the caller. The returned reference points at a constant of this file and can
// be kept.
const PlayerManager::RankLabels& PlayerManager::RankLabelsOf(int country) { return country == 76 ? kJapanese : kEnglish; }

// ---- sorts --------------------------------------------------------------------------

bool PlayerManager::ScoreSort(const eng::Ref<PlayerNode>& a, const eng::Ref<PlayerNode>& b) {
    // Higher scores come first and an empty reference counts as 0: 30, empty, 50 sorts to 50, 30,
    // empty. The comparison has to stay strict, because std::sort requires that equal elements
    // compare false both ways.
    return (a.get() ? a.get()->score : 0) > (b.get() ? b.get()->score : 0);
}

// Same scheme as ScoreSort, on kills: descending, with an empty reference counted as 0.
bool PlayerManager::KillSort(const eng::Ref<PlayerNode>& a, const eng::Ref<PlayerNode>& b) {
    return (a.get() ? a.get()->killcount : 0) > (b.get() ? b.get()->killcount : 0);
}

// Ascending, unlike the two sorts above, so empty references, counted as 0, come before any
// positive actorID.
bool PlayerManager::SequenceSort(const eng::Ref<PlayerNode>& a, const eng::Ref<PlayerNode>& b) {
    return (a.get() ? a.get()->actorID : 0) < (b.get() ? b.get()->actorID : 0);
}

void PlayerManager::UpdatePlayerRank() {
    GameState* state = GameState::find();
    // In the ROOM state the lists keep the order they have. Without a GameState the sort still
    // goes ahead.
    if (state && state->GetGameState() == GameState::ROOM) return;
    eng::Log("UpdatePlayerRank");
    // RenderTeamTable draws the lists in stored order and cuts them at kRankRows, so this sort
    // decides both the rank shown and who is left out. std::sort is not stable: players with equal
    // scores may change places between calls.
    std::sort(mListBlue.begin(), mListBlue.end(), ScoreSort);
    std::sort(mListRed.begin(), mListRed.end(), ScoreSort);
}

// ---- drawing ------------------------------------------------------------------------

void PlayerManager::DrawBox(eng::Rect rt, eng::Color col) const {
    // The GUI colour is shared by all drawing, so it is put back afterwards and a box can be drawn
    // between two labels without changing their tint.
    const eng::Color old = eng::GUI::color();
    eng::GUI::SetColor(col);
    if (m_imgList.size() > kDot) eng::GUI::DrawTexture(rt, m_imgList[kDot].get());
    eng::GUI::SetColor(old);
}

void PlayerManager::OnGui() {
    if (!Net().inRoom()) return;
    if (ShowScores) {
        const eng::NetPlayer* local = GetLocalPlayer();
        eng::GUILayout::Label("Your Score: " + std::to_string(local ? ScoreExtensions::GetScore(local) : 0));
    }
    // Not tied to ShowScores: the team tables apply their own conditions.
    RenderRankByTeam();
}

namespace {

// The local soldier is in the actor map.
bool Registered(const ActorMap<eng::Ref<PlayerNode>>& map, const PlayerNode* user) {
    if (!user) return false;
    bool found = false;
    // ForEach offers no early exit here, so the flag is accumulated with "or"; a plain assignment
    // would keep just the result of the last entry. The match is by object identity, not by actor
    // number.
    map.ForEach([&](int, const eng::Ref<PlayerNode>& ref) { found = found || ref.get() == user; });
    return found;
}

}  // namespace

void PlayerManager::RenderRankByTeam() {
    GameState* state = GameState::inst();
    const int match = state ? state->GetGameState() : GameState::CONNECT;
    if (match == GameState::RESULT) return;
    // In the FAILED state the killer camera alone decides and ShowTeams is ignored; in the other
    // states ShowTeams decides. A missing GameState is treated as CONNECT, so the tables can still
    // appear then.
    const bool show = match == GameState::FAILED ? state && state->IsKillerCamera() : ShowTeams;
    if (!show || (state && state->IsMinimap()) || !Registered(mListPlayer, m_UserPlayer.get()) ||
        match == GameState::ROOM || IsSurvival())
        return;
    const eng::Color old = eng::GUI::color();
    const eng::Vec2 s = ScreenSize();
    const float h = s.y * 0.05f;
    // The rows start four row heights above the middle of the screen. At a height of 1080, h is
    // 54, the middle is 540 and y0 is 324. The cast drops the half pixel of an odd height.
    const float y0 = static_cast<float>(static_cast<int>(s.y) / 2) - 4 * h;
    const float w = s.x * 0.4f;
    const RankLabels& labels = RankLabelsOf(UserData::inst().GetPropertyByIndex(UserData::COUNTRY));
    RenderTeamTable(s.x * 0.08f, y0, w, h, mListBlue, labels.blue, labels, true);
    // The left table spans 0.08 to 0.48 of the width and this one 0.52 to 0.92, which leaves equal
    // margins and a gap of 0.04.
    RenderTeamTable(s.x * 0.52f, y0, w, h, mListRed, labels.red, labels, true);
    eng::GUI::SetColor(old);
}

// Draws the two teams one above the other in the left half and a "Reward" heading on the right. It
// does not test for RESULT itself, so the caller chooses the moment, but ShowTeams must be set and
// the local soldier registered.
void PlayerManager::RenderRankByTeamByResult(bool bRedFirst) {
    GameState* state = GameState::inst();
    const int match = state ? state->GetGameState() : GameState::CONNECT;
    if (!ShowTeams || !Registered(mListPlayer, m_UserPlayer.get()) || match == GameState::ROOM || IsSurvival()) return;
    const eng::Color old = eng::GUI::color();
    const eng::Vec2 s = ScreenSize();
    const float h = s.y * 0.05f;
    const float half = static_cast<float>(static_cast<int>(s.y) / 2);
    const float w = s.x * 0.4f, x0 = s.x * 0.08f;
    const RankLabels& labels = kEnglish;
    // List and title are chosen by the same flag, here and in the two calls below. Changing one
    // without the other would put a team under the wrong name.
    const auto& upper = bRedFirst ? mListRed : mListBlue;
    const auto& lower = bRedFirst ? mListBlue : mListRed;
    RenderTeamTable(x0, half - 4 * h, w, h, upper, bRedFirst ? labels.red : labels.blue, labels, false);
    // The second table starts 7h below the first and its heading takes one h, leaving 6h for the
    // upper rows. At a pitch of 1.1h, five rows end at 5.4h and fit.
    RenderTeamTable(x0, half + 3 * h, w, h, lower, bRedFirst ? labels.blue : labels.red, labels, false);
    const float rx = s.x * 0.52f, ry = half - 4 * h;
    eng::GUI::SetColor({1, 1, 1, 0.9f});
    eng::GUI::Label({rx, ry - h, w, h}, "Reward", Style("Text18Italic"));
    DrawBox({rx, ry - 3, w, 2}, {1, 1, 1, 0.9f});
    eng::GUI::SetColor(old);
}

// Draws the headings one row height above y0, then the rows downwards from y0. It leaves the GUI
// colour changed, so callers save and restore it, and it is not a pure drawing call: each node
// shown goes through CopyPlayerProperties.
void PlayerManager::RenderTeamTable(float x0, float y0, float w, float h, const std::vector<eng::Ref<PlayerNode>>& list,
                                    const char* title, const RankLabels& labels, bool withRespawn) {
    eng::GUI::SetColor({1, 1, 1, 0.9f});
    eng::GUI::Label({x0, y0 - h, w, h}, title, Style("Text18Italic"));
    const eng::GuiStyle& numbers = Style("Text16");
    eng::GUI::Label({x0 + 0.5f * w, y0 - h, 5 * h, h}, labels.score, numbers);
    eng::GUI::Label({x0 + 0.62f * w, y0 - h, 5 * h, h}, labels.kill, numbers);
    eng::GUI::Label({x0 + 0.74f * w, y0 - h, 5 * h, h}, labels.death, numbers);
    DrawBox({x0, y0 - 3, w, 2}, {1, 1, 1, 0.9f});

    const PlayerNode* user = m_UserPlayer.get();
    const int rows = std::min(static_cast<int>(list.size()), kRankRows);
    for (int i = 0; i < rows; ++i) {
        PlayerNode* node = list[static_cast<std::size_t>(i)].get();
        // An empty reference keeps its place as a blank row, since the position comes from i;
        // later rows do not move up.
        if (!node) continue;
        const eng::Rect R{x0, y0 + static_cast<float>(i) * h * 1.1f, w, h};
        // The local player's row is found by actor number and drawn in orange; without a local
        // soldier every row gets the dark background.
        const bool own = user && node->actorNr == user->actorNr;
        DrawBox(R, own ? eng::Color{1, 0.5f, 0, 0.8f} : eng::Color{0, 0, 0, 0.3f});
        // Must come before the level, country, score and counts are read below, so that whatever
        // it changes in the node shows in this same frame.
        CopyPlayerProperties(*node, withRespawn);
        eng::GUI::SetColor({1, 1, 1, 0.9f});
        if (const auto badge = GameData::inst().GetImageByLevel(node->level))
            eng::GUI::DrawTexture({R.x, R.y, R.height, R.height}, badge.get());
        // Badge and flag are optional, but the name starts at a fixed 0.17 of the width, so the
        // names stay aligned when a picture is absent.
        if (const GameCountry::CountryNode* flag = GameCountry::inst().GetCountryNode(node->country); flag && flag->img)
            eng::GUI::DrawTexture({R.x + R.height, R.y + 0.2f * R.height, 0.08f * R.width, 0.6f * R.height},
                                  flag->img.get());
        eng::GUI::Label({R.x + 0.17f * R.width, R.y, 10 * h, R.height}, node->GetName(), Style("Text18Italic"));
        eng::GUI::Label({x0 + 0.5f * w, R.y, 5 * h, R.height}, std::to_string(node->score), numbers);
        eng::GUI::Label({x0 + 0.62f * w, R.y, 5 * h, R.height}, std::to_string(node->killcount), numbers);
        eng::GUI::Label({x0 + 0.72f * w, R.y, 5 * h, R.height}, std::to_string(node->deathcount), numbers);
    }
}

// ---- the room roster (nothing calls it) ------------------------------------------------

int PlayerManager::GetWaitingByIndex() const {
    // The result is how many rows past the end of a list may show the waiting text, not a total of
    // free places. Counts without a case, such as 4 or 6, give 0.
    const int n = GetPlayerCount();
    if (n < 4) return 2;
    if (n == 5) return 3;
    if (n == 7) return 4;
    return 0;
}

void PlayerManager::RenderRosterRow(eng::Rect R, PlayerNode* node, bool waiting) {
    if (!node) {
        if (!waiting) return;
        // The doubled time runs up and down between 0 and 1, so the text fades in and out once per
        // second.
        eng::GUI::SetColor({1, 1, 1, eng::PingPong(static_cast<float>(world().time().time) * 2, 1)});
        eng::GUI::Label(R, "Waiting for player...", Style("Text16"));
        eng::GUI::SetColor(eng::Color::White());
        return;
    }
    DrawBox(R, {0, 0, 0, 0.3f});
    if (const auto badge = GameData::inst().GetImageByLevel(node->level))
        eng::GUI::DrawTexture({R.x, R.y, R.height, R.height}, badge.get());
    if (const GameCountry::CountryNode* flag = GameCountry::inst().GetCountryNode(node->country); flag && flag->img)
        eng::GUI::DrawTexture({R.x + R.height, R.y + 0.2f * R.height, 0.08f * R.width, 0.6f * R.height}, flag->img.get());
    eng::GUI::Label({R.x + 0.17f * R.width, R.y, 0.6f * R.width, R.height}, node->GetName(), Style("Text18Italic"));
    const eng::NetPlayer* player = GetPlayer(node->actorNr);
    const eng::NetRoom* room = Net().room();
    const bool master = player && room && player->actorNumber == room->masterActor;
    // The master picture takes precedence over the ready one, so a master who is also ready shows
    // just the former. The value -1 means no icon and is tested before it is used as an index.
    const int icon = master ? kMaster : player && ScoreExtensions::GetState(player) > 0 ? kReady : -1;
    if (icon >= 0 && static_cast<int>(m_imgList.size()) > icon)
        eng::GUI::DrawTexture({R.x + R.width - R.height, R.y, R.height, R.height}, m_imgList[static_cast<std::size_t>(icon)].get());
}

void PlayerManager::RenderRoomInfo(int kind) {
    if (kind == 2) {
        RenderRoomSurviveInfo();
    } else {
        const eng::Vec2 s = ScreenSize();
        const float h = s.y * 0.06f, w = s.x * 0.4f, y0 = s.y * 0.2f;
        const int waiting = GetWaitingByIndex();
        const std::vector<eng::Ref<PlayerNode>>* lists[] = {&mListBlue, &mListRed};
        const char* titles[] = {" Blue Team", " Red Team"};
        for (int t = 0; t < 2; ++t) {
            const float x0 = s.x * (t == 0 ? 0.08f : 0.52f);
            eng::GUI::Label({x0, y0 - h, w, h}, titles[t], Style("Text18Italic"));
            const auto& list = *lists[t];
            for (int i = 0; i < kRankRows; ++i) {
                PlayerNode* node = i < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(i)].get() : nullptr;
                // With two players listed and a waiting count of 2, rows 2 and 3 give 0 and 1 and
                // show the text, while row 4 gives 2 and stays blank. For filled rows the flag has
                // no effect.
                RenderRosterRow({x0, y0 + static_cast<float>(i) * h * 1.1f, w, h}, node,
                                i - static_cast<int>(list.size()) < waiting);
            }
        }
    }
    GameState* state = GameState::inst();
    // Reached after either layout, so the button also appears below the survivor list.
    if (state && state->GetGameState() == GameState::RESULT) {
        const eng::Vec2 s = ScreenSize();
        if (eng::GUI::Button({s.x * 0.4f, s.y * 0.85f, s.x * 0.2f, s.y * 0.08f}, "Continue", Style("Text16"))) OnLeaveRoom();
    }
}

void PlayerManager::RenderRoomSurviveInfo() {
    const eng::Vec2 s = ScreenSize();
    const float h = s.y * 0.06f, w = s.x * 0.5f, x0 = s.x * 0.25f, y0 = s.y * 0.2f;
    eng::GUI::Label({x0, y0 - h, w, h}, " Survivor", Style("Text18Italic"));
    std::vector<PlayerNode*> nodes;
    // The raw pointers are collected and used within this one call. They must not be kept, as a
    // soldier may be destroyed later.
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) { nodes.push_back(ref.get()); });
    const int waiting = GetWaitingByIndex();
    // Eight rows at most: further soldiers in the map are not drawn, and rows follow the map's
    // order, not the score.
    for (int i = 0; i < 8; ++i) {
        PlayerNode* node = i < static_cast<int>(nodes.size()) ? nodes[static_cast<std::size_t>(i)] : nullptr;
        RenderRosterRow({x0, y0 + static_cast<float>(i) * h * 1.1f, w, h}, node, i - static_cast<int>(nodes.size()) < waiting);
    }
}
