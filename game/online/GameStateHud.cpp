// The match-wide part of the online HUD, drawn by the match state in each GUI
// pass: the clock or the mode's status at the top centre, the kill feed at the
// top right, the bonus toasts, and while the local player waits for its
// respawn the killer panel and the count.
#include "game/online/GameState.h"

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "game/core/GameMode.h"
#include "game/gui/GameHolder.h"
#include "game/online/OnlineText.h"
#include "game/soldier/PlayerNode.h"

#include <cstdio>

namespace {

// Positions in m_imgList, so the order in which that list is filled decides what gets drawn.
// Indexing is unchecked: the list must reach index 7 before a pass that draws kFocus.
enum HudTexture { kContainer = 0, kGreen = 2, kRed = 3, kDot = 6, kFocus = 7 };

constexpr eng::Color kGrey{0.5f, 0.5f, 0.5f, 1};
constexpr eng::Color kShadow{0, 0, 0, 0.9f};

// Falls back to the GUI's current skin while GameHolder has none. The result is a reference into a
// skin, so look it up again in each pass rather than keep it.
const eng::GuiStyle& Style(std::string_view name) {
    const auto skin = GameHolder::inst().GetSkin();
    return skin ? skin->GetStyle(name) : eng::GUI::skin().GetStyle(name);
}

// Measure with the same style the text is drawn in, or right-aligned and centred layouts drift.
float TextWidth(std::string_view text, std::string_view style) { return eng::GUI::CalcSize(text, Style(style)).x; }

// A label drawn twice: the back colour one pixel right and down, then the front.
void Shadowed(eng::Rect r, std::string_view text, std::string_view style, eng::Color back, eng::Color front) {
    // Leaves the GUI colour at front, so callers set their own colour before the next texture.
    const eng::GuiStyle& s = Style(style);
    eng::GUI::SetColor(back);
    eng::GUI::Label({r.x + 1, r.y + 1, r.width, r.height}, text, s);
    eng::GUI::SetColor(front);
    eng::GUI::Label(r, text, s);
}

std::string TwoDigits(int n) {
    // The width pads but never cuts: 7 gives "07" and 123 gives "123". Sixteen bytes hold any
    // 32-bit int with its sign and terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

}  // namespace

std::string GameState::PlayTimeText(float seconds) {
    // Zero, negative and NaN input all show "00:00".
    const int whole = seconds > 0 ? static_cast<int>(seconds) : 0;
    // Minutes wrap at the hour: 754.9 becomes 754 and shows "12:34", while 3600 shows "00:00"
    // again.
    return TwoDigits((whole / 60) % 60) + ":" + TwoDigits(whole % 60);
}

std::string_view GameState::RespawnText(int country) {
    // Each prefix ends in a space because RenderRespawn appends the number directly.
    static constexpr OnlineText kText{.en = "Waiting For Respawn ", .zhHans = "等待回复 ", .ja = "復活まで ",
                                      .ko = "리스폰 중 ", .zhHant = "等待回复 "};
    return kText.For(country);
}

std::string GameState::GetTeamString(int blue, int red) {
    return "Blue " + TwoDigits(blue) + " VS " + TwoDigits(red) + " Red";
}

void GameState::OnGui() {
    // The GUI colour is shared state that the Render methods change without restoring, so it is
    // saved here and put back after the switch, whichever case ran.
    const eng::Color old = eng::GUI::color();
    switch (m_GameState) {
        case PLAYING:
            RenderStatus();
            RenderText();
            RenderBonus();
            RenderPopup();
            break;
        case FAILED:
            RenderStatus();
            RenderText();
            RenderBonus();
            RenderKiller();
            RenderRespawn();
            break;
        // RESULT falls through to JOIN: both keep only the kill feed.
        case RESULT:
        case JOIN: RenderText(); break;
        default: break;
    }
    eng::GUI::SetColor(old);
}

void GameState::RenderStatus() {
    const auto mode = GameMode::inst().GetGameMode();
    if (mode == GameMode::NONE) return;
    const eng::Vec2 s = eng::GUI::context().screenSize();
    const float a = 0.02f * s.y;
    // Centred on the screen's middle, cut to a whole pixel, and sized from the height. At
    // 1920x1080, a is 21.6 and r is x 916.8, y 10.8, 86.4 wide, 32.4 high.
    const eng::Rect r{static_cast<float>(static_cast<int>(s.x) / 2) - 2 * a, 0.5f * a, 4 * a, 1.5f * a};
    std::string label;
    switch (mode) {
        case GameMode::TEAMBATTLE:
            label = PlayTimeText(m_fPlayTime);
            RenderScorePanel(r, std::to_string(m_nBlueTeam), std::to_string(m_nRedTeam));
            break;
        // The capture panel draws its own word, so label stays empty in this mode.
        case GameMode::TEAMMISSION: RenderCapturePanel(r); break;
        case GameMode::SURVIVAL: {
            // There may be no local player node; kills then show as 0.
            const PlayerNode* user = m_pUserNode.get();
            RenderScorePanel(r, std::to_string(m_nSurvivalPlayer), std::to_string(user ? user->killcount : 0));
            label = SurvivalString();
            break;
        }
        default: break;
    }
    // VR mode drops only this centre label; the panels above are drawn regardless.
    if (!GameHolder::inst().IsVRMode()) Shadowed(r, label, "Text28Italic", kGrey, eng::Color::White());
}

void GameState::RenderScorePanel(eng::Rect r, const std::string& blue, const std::string& red) {
    // Offsets follow the screen width while r follows the height. At 1920x1080, d is 38.4: the
    // left plate spans about 702 to 900 and the right one 1032 to 1231, leaving the centre label
    // at 917 to 1003 free.
    const float d = 0.02f * eng::GUI::context().screenSize().x;
    eng::GUI::SetColor(eng::Color::White());
    if (m_imgList[kGreen]) eng::GUI::DrawTexture({r.x - 5.6f * d, r.y, 2.3f * r.width, 1.2f * r.height}, m_imgList[kGreen].get());
    if (m_imgList[kRed]) eng::GUI::DrawTexture({r.x + 3 * d, r.y, 2.3f * r.width, 1.2f * r.height}, m_imgList[kRed].get());
    Shadowed({r.x - 4 * d, r.y, r.width, r.height}, blue, "Text28Italic", kGrey, eng::Color::White());
    Shadowed({r.x + 4 * d, r.y, r.width, r.height}, red, "Text28Italic", kGrey, eng::Color::White());
}

void GameState::RenderCapturePanel(eng::Rect r) {
    RenderScorePanel(r, std::to_string(m_nBlueMission) + "%", std::to_string(m_nRedMission) + "%");
    const float W = eng::GUI::context().screenSize().x;
    // Runs from 0 to 1 and back once a second: time 0.25 gives 0.5, 0.5 gives 1, 0.75 gives 0.5.
    // It serves as the opacity of a held zone's box and word.
    const float p = eng::PingPong(2 * static_cast<float>(world().time().time), 1);
    eng::Color box{0.5f, 0.5f, 0.5f, 0.5f};
    std::string_view word = "NONE";
    float opacity = 1;
    // 1 is red and 2 is blue; any other value keeps the steady grey box and "NONE".
    if (m_MissionTeam == 1) {
        box = {1, 0.3f, 0.2f, p};
        word = "RED";
        opacity = p;
    } else if (m_MissionTeam == 2) {
        box = {0.27f, 0.58f, 0.7f, p};
        word = "BLUE";
        opacity = p;
    }
    const eng::Rect whole{W * 0.47f, r.y, W * 0.065f, 1.1f * r.height};
    eng::Rect drawn = whole;
    // During a team change the time acts as a fill fraction: at 0.5 the box covers the left half.
    // The word is placed in whole, so it does not move.
    if (m_bTeamChange) drawn.width *= m_fTeamChangeTime;
    eng::GUI::SetColor(box);
    eng::GUI::DrawTexture(drawn, m_imgList[kDot].get());
    eng::GUI::SetColor({1, 1, 1, opacity});
    eng::GUI::Label(whole, word, Style("Text16"));
}

void GameState::RenderText() {
    const eng::Vec2 s = eng::GUI::context().screenSize();
    const float L = m_vFontSize.y;
    const float g = 0.008f * s.x;
    const float right = 0.92f * s.x;
    for (std::size_t i = 0; i < mListText.size(); ++i) {
        // Not const, because the logged flag is written below.
        TextNode& line = mListText[i];
        const float y = 0.1f * s.y + static_cast<float>(i) * L;
        const float w = TextWidth(line.text, "Text12");
        // A join or leave line has one text and no icon, so it is right-aligned on its own and
        // skips the two-name layout.
        if (line.type == static_cast<int>(PlayerNode::DAMAGETYPE::SYSTEM)) {
            const float x = right - w;
            eng::GUI::SetColor({0, 0, 0, 0.7f});
            eng::GUI::DrawTexture({x - 0.1f * w, y, 1.1f * w, L}, m_imgList[kFocus].get());
            Shadowed({x, y, w, L}, line.text, "Text12", kShadow, {1, 1, 1, 0.9f});
            continue;
        }
        // GUI passes repeat, so the flag limits this to one log entry per line.
        if (!line.logged) {
            eng::Log("mListText [" + std::to_string(i) + "].self = " + (line.self ? "True" : "False"));
            line.logged = true;
        }
        const float w2 = line.self ? 0 : TextWidth(line.text2, "Text12");
        const float content = w + line.imageSize + w2;
        // Total width with gaps, used to end the line at right. With w 100, icon 40, w2 80 and a
        // 1920 screen, g is 15.36, group is 250.72 and x is 1515.68, so the second name ends at
        // 1766.4. A self line stops after the icon.
        const float group = line.self ? w + g + line.imageSize : w + g + line.imageSize + g + w2;
        const float x = right - group;
        eng::GUI::SetColor({0, 0, 0, 0.7f});
        eng::GUI::DrawTexture({x - 0.1f * content, y, 1.1f * content, L}, m_imgList[kFocus].get());
        Shadowed({x, y, w, L}, line.text, "Text12", kShadow, line.team ? kBlueName : kRedName);
        const float ix = x + w + g;
        // The icon's width stays reserved even when there is no image.
        if (line.image) {
            eng::GUI::SetColor({1, 1, 1, 0.8f});
            eng::GUI::DrawTexture({ix, y, line.imageSize, L}, line.image.get());
        }
        if (!line.self)
            Shadowed({ix + line.imageSize + g, y, w2, L}, line.text2, "Text12", kShadow, line.team2 ? kBlueName : kRedName);
    }
}

void GameState::RenderBonus() {
    // Toasts are hidden while the minimap is open, but their list is left untouched.
    if (m_bMinimap) return;
    const eng::Vec2 s = eng::GUI::context().screenSize();
    const float row = 0.03f * s.y;
    for (std::size_t i = 0; i < mListBonus.size(); ++i) {
        const BonusNode& toast = mListBonus[i];
        // The running number is cut, not rounded: 7.9 shows 7.
        const std::string text = toast.text + std::to_string(static_cast<int>(toast.point));
        const float w = 1.2f * TextWidth(text, "Text16");
        const eng::Rect r{s.x / 2 - w / 2, 0.18f * s.y + static_cast<float>(i) * row, w, row};
        eng::GUI::SetColor({1, 0.4f, 0, 0.8f});
        eng::GUI::DrawTexture(r, m_imgList[kFocus].get());
        // toast.time is the opacity of both text layers; the strip behind keeps its fixed 0.8.
        Shadowed(r, text, "Text16", {0, 0, 0, toast.time}, {1, 1, 1, toast.time});
    }
}

void GameState::RenderKiller() {
    const PlayerNode* killer = m_pKillerNode.get();
    // The panel needs a killer and gives way while the killer camera is on.
    if (!killer || m_bKillerCamera) return;
    const eng::Vec2 s = eng::GUI::context().screenSize();
    const eng::Rect box{0.4f * s.x, 0.4f * s.y, 0.2f * s.x, 0.08f * s.y};
    eng::GUI::SetColor({0, 0, 0, 0.5f});
    eng::GUI::DrawTexture(box, m_imgList[kFocus].get());
    eng::GUI::SetColor({1, 0.3f, 0, 1});
    eng::GUI::Label({0.4f * s.x, 0.35f * s.y, 0.2f * s.x, 0.04f * s.y}, "KILLED BY", Style("Text16"));
    eng::GUI::SetColor(eng::Color::White());
    eng::GUI::Label(box, killer->GetName(), Style("Text32"));
}

void GameState::RenderRespawn() {
    const eng::Vec2 s = eng::GUI::context().screenSize();
    eng::GUI::SetColor({1, 1, 1, 0.9f});
    eng::GUI::DrawTexture({0.3f * s.x, 0.78f * s.y, 0.4f * s.x, 2}, m_imgList[kDot].get());
    eng::GUI::SetColor({0.8f, 0.8f, 0.8f, 1});
    // Adding 1 after the cut makes 9.4 show 10 and 0.3 show 1, so the last second reads 1 rather
    // than 0.
    const std::string text =
        std::string(RespawnText(OnlineCountry::Current())) + std::to_string(static_cast<int>(m_fGameTime) + 1);
    eng::GUI::Label({0.3f * s.x, 0.8f * s.y, 0.4f * s.x, 20}, text, Style("Text32"));
}

void GameState::RenderPopup() {
    for (const PopupNode& node : mListPopup) {
        eng::GUI::SetColor(eng::Color::White());
        if (m_imgList[kContainer]) eng::GUI::DrawTexture(node.rt, m_imgList[kContainer].get());
        // Opacity is 1 or more up to time 1, then falls to 0 at time 2; 1.5 gives 0.5. The
        // container behind does not fade.
        eng::GUI::SetColor({1, 1, 1, 2 - node.time});
        eng::GUI::Label(node.rt, node.text, Style("Text32"));
    }
}
