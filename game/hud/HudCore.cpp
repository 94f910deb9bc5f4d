/*
 * Places the HUD's buttons, turns positions and gamepad edges into button presses, and draws the
 * shared pictures. The start-up steps fill three lists: pictures, rectangles and gamepad entries.
 * Hit tests and drawing then read the same rectangles, so a button is pressed where it was laid
 * out. Gamepad edges go to the derived display through SetJoystickButton, while HoldButton and
 * ResetPress keep the press state it works with.
 */
#include "game/hud/HudCore.h"

#include "engine/core/Resources.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/core/GameData.h"
#include "game/gui/GameHolder.h"
#include "game/weapons/GearNode.h"

#include <algorithm>
#include <string>

// The order must follow PICTURE, because LoadPictures stores each path's texture at the same
// position and drawing looks it up by enumerator.
const std::array<std::string_view, HudCore::IMG_COUNT> HudCore::kPicturePaths = {
    "UI/Play/ui_crosshair",           "UI/Play/ui_button_fire",        "UI/Play/ui_button_scope",
    "UI/Play/ui_button_fist",         "UI/Play/ui_button_grenade",     "UI/Play/ui_button_hide",
    "UI/Play/ui_play_exit",           "UI/Play/ui_play_playerinfo",    "UI/Play/ui_play_hp",
    "UI/Play/ui_play_stamina",        "UI/Play/ui_crosshair_red",      "UI/Play/ui_play_hit_normal",
    "UI/Play/ui_button_sprint",       "UI/Play/ui_button_gear",        "UI/Play/ui_sniper_hud",
    "UI/Play/ui_play_hp_low_danger",  "UI/Play/ui_play_rank",          "UI/Control/ui_dot_white",
    "UI/Play/ui_crosshair_hor",       "UI/Play/ui_crosshair_vert",     "UI/Play/ui_play_reload",
    "UI/Play/ui_play_exchange",       "UI/Play/ui_button_circle",      "UI/Play/ui_crosshair_hor_red",
    "UI/Play/ui_crosshair_vert_red",  "UI/Play/ui_play_playerinfo_02", "UI/Play/ui_play_weaponinfo",
    "UI/Common/ui_common_sign",       "UI/Play/ui_button_fire_auto",
};

// An entry's position is the index SetJoystickButton receives. The input names do not always match
// the button: "Run" acts as COVER and "Weapon" as RANK.
const std::array<HudCore::JoystickEntry, 15> HudCore::kJoystickTable = {{
    {FIRE, "Fire1"},   {GRENADE, "Fire2"}, {MELEE, "Fire3"},   {SCOPE, "Aim"},    {COVER, "Run"},
    {GEAR, "RankInfo"}, {RELOAD, "Reload"}, {SUBMIT, "Submit"}, {RANK, "Weapon"}, {REVIVE, "Cancel"},
    {SPRINT, "Sprint"}, {UP, "Up"},         {DOWN, "Down"},     {LEFT, "Left"},   {RIGHT, "Right"},
}};

// Sizes follow the screen's height and most positions are measured back from the right and bottom
// edges. Online at 2000 x 1000, B is 200 and S is 120, so FIRE is a 200-pixel square at (1600,
// 640); on a wide screen E is -190 and moves it to x = 1410.
std::array<eng::Rect, HudCore::MAX> HudCore::LayoutButtons(int w, int h, bool wideScreen, const HudLayout& layout) {
    const float W = static_cast<float>(w), H = static_cast<float>(h);
    const float U = 0.1f * H;
    const float B = layout.button * H, S = 0.6f * B;
    const float E = wideScreen ? -1.9f * U : 0.0f;
    const float yM = layout.middle * H;
    std::array<eng::Rect, MAX> r{};
    r[FIRE] = {E + W - 2 * B, H - 1.8f * B, B, B};
    r[MELEE] = {E + W - 4.5f * U, yM, S, S};
    r[SCOPE] = {E + W - 0.8f * B, H - 1.6f * B, S, S};
    r[GRENADE] = {E + W - 2.8f * U, yM, S, S};
    r[COVER] = {E + W - 2.8f * U, H - 0.73f * B, S, S};
    // CROUCH, SPRINT and RELOAD overlap, so one press can hit several. In the 2000 x 1000 online
    // layout without the wide shift, (1600, 900) lies in both CROUCH and RELOAD.
    r[CROUCH] = {E + W - 4.8f * U, H - 0.8f * B, S, S};
    r[SPRINT] = {E + W - 5.3f * U, H - 1.1f * B, S, S};
    r[GEAR] = {E + W - 6.5f * U, H - 0.73f * B, S, S};
    r[RELOAD] = {E + W - 4.8f * U, H - 0.73f * B, S, S};
    r[SUBMIT] = {E + W - 1.2f * U, 0.2f * U, U, U};
    r[RANK] = {E + static_cast<float>(w / 2) - 2 * B, 0, 4 * B, 0.5f * B};
    // Centred across the screen, since 0.425 + 0.15 / 2 = 0.5, and not moved by the wide-screen
    // shift. Its height comes from the width, which keeps the shape at 5:1.
    r[REVIVE] = {0.425f * W, 0.67f * H, 0.15f * W, 0.03f * W};
    for (int b : {UP, DOWN, LEFT, RIGHT}) r[b] = {W, H, S, S};  // off the screen
    return r;
}

// The list is empty until the first UpdateLayout, so a call before that also gets the zero
// rectangle, as does MAX.
eng::Rect HudCore::GetRectButton(GAMEBUTTON type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(mListButton.size())) return {};
    return mListButton[static_cast<std::size_t>(i)];
}

void HudCore::LoadPictures() {
    for (std::size_t i = 0; i < kPicturePaths.size(); ++i)
        m_imgList[i] = world().resources().Load<eng::Texture2D>(std::string(kPicturePaths[i]));
}

// The first call fills the whole list whatever the count. Later calls replace only the first
// `count` rectangles, so buttons from that value on keep their earlier place even if the screen
// has changed.
void HudCore::UpdateLayout(int count) {
    const auto& screen = world().Service<eng::Screen>();
    const int w = screen.width(), h = screen.height();
    const float U = 0.1f * static_cast<float>(h);
    m_rtCenter = {static_cast<float>(w / 2) - 0.05f * h, static_cast<float>(h / 2) - 0.05f * h, U, U};
    const auto rects = LayoutButtons(w, h, GameHolder::inst().IsWideScreen(), m_layout);
    // This has to come before the loop, which indexes the list without a check of its own.
    if (mListButton.size() < rects.size()) mListButton.assign(rects.begin(), rects.end());
    for (int i = 0; i < std::min<int>(count, MAX); ++i) mListButton[static_cast<std::size_t>(i)] = rects[static_cast<std::size_t>(i)];
}

void HudCore::AddJoystick(GAMEBUTTON type, std::string name) { mListJoystick.push_back({type, std::move(name), false}); }

void HudCore::BuildJoystickTable() {
    for (const auto& e : kJoystickTable) AddJoystick(e.type, std::string(e.name));
}

// Overlapping buttons are all returned, so the caller decides what a multiple hit means. An empty
// result means the press missed the buttons.
std::vector<HudCore::GAMEBUTTON> HudCore::HitButtons(eng::Vec2 position) const {
    std::vector<GAMEBUTTON> hits;
    for (std::size_t i = 0; i < mListButton.size() && i < MAX; ++i)
        if (mListButton[i].Contains(position)) hits.push_back(static_cast<GAMEBUTTON>(i));
    return hits;
}

// The mouse's -1 does not overwrite the stored finger. m_bKeyDown is left alone too, so marking
// the press as held is up to the caller.
void HudCore::HoldButton(GAMEBUTTON type, int touchID) {
    if (touchID >= 0) m_TouchID = touchID;
    m_ButtonType = type;
    m_fPressTime = 0.0f;
}

void HudCore::ResetPress() {
    m_bKeyDown = false;
    m_ButtonType = MAX;
    m_fPressTime = 0.0f;
}

// When both edges fall in one frame the press is delivered before the release, so a quick tap ends
// released.
void HudCore::ProcessingJoystick() {
    const auto& in = world().Service<eng::Input>();
    for (std::size_t i = 0; i < mListJoystick.size(); ++i) {
        // This refers into the list itself, so SetJoystickButton must not add entries during the
        // loop: growth could move the strings.
        const std::string& name = mListJoystick[i].name;
        // Only the press is withheld for a click on a button. The release below still goes out, so
        // SetJoystickButton can get a FIRE release without its press.
        if (in.GetButtonDown(name) && !(mListJoystick[i].type == FIRE && MouseClickOnButton()))
            SetJoystickButton(static_cast<int>(i), true);
        if (in.GetButtonUp(name)) SetJoystickButton(static_cast<int>(i), false);
    }
}

// A "Fire1" edge from a gamepad leaves the mouse button up, so this returns false and FIRE goes
// through.
bool HudCore::MouseClickOnButton() const {
    const auto& in = world().Service<eng::Input>();
    if (!in.GetMouseButtonDown(0)) return false;
    const auto& screen = world().Service<eng::Screen>();
    const eng::Vec2 m = in.mousePosition();
    // Mouse y counts up from the bottom and GUI y down from the top: on a screen 1000 high, mouse
    // y 100 becomes 900.
    const eng::Vec2 gui(m.x, static_cast<float>(screen.height()) - m.y);
    // The routers take presses only right of the middle column.
    if (gui.x <= static_cast<float>(screen.width() / 2)) return false;
    return !HitButtons(gui).empty();
}

eng::Vec2 HudCore::ScreenSize() const {
    const auto& s = world().Service<eng::Screen>();
    return {static_cast<float>(s.width()), static_cast<float>(s.height())};
}

// A bad index or an empty texture slot draws nothing, so callers need not check either.
void HudCore::DrawPicture(int index, eng::Rect rt) const {
    if (index < 0 || index >= IMG_COUNT) return;
    if (const auto& tex = m_imgList[static_cast<std::size_t>(index)]) eng::GUI::DrawTexture(rt, tex.get());
}

void HudCore::RenderSniper() const {
    if (!m_bSniper) return;
    const eng::Vec2 s = ScreenSize();
    // The GUI colour is shared by later drawing, so it is saved here and put back; otherwise the
    // overlay's opacity would carry over.
    const eng::Color saved = eng::GUI::color();
    eng::Color c = saved;
    c.a = m_fSniperTime;
    eng::GUI::SetColor(c);
    DrawPicture(IMG_SNIPER, {0, 0, s.x, s.y});
    eng::GUI::SetColor(saved);
}

void HudCore::RenderButtons(int firePicture, eng::Rect fireRect) const {
    DrawPicture(firePicture, fireRect);
    DrawPicture(IMG_SCOPE, GetRectButton(SCOPE));
    DrawPicture(IMG_FIST, GetRectButton(MELEE));
    DrawPicture(IMG_GRENADE, GetRectButton(GRENADE));
    // The sprint picture goes on COVER's rectangle; SPRINT's and CROUCH's own rectangles get no
    // picture here.
    DrawPicture(IMG_SPRINT, GetRectButton(COVER));
    DrawPicture(IMG_RELOAD, GetRectButton(RELOAD));
    DrawPicture(IMG_CIRCLE, GetRectButton(RELOAD));
    DrawPicture(IMG_EXCHANGE, GetRectButton(GEAR));
    DrawPicture(IMG_CIRCLE, GetRectButton(GEAR));
}

// The ticks sit outside rt, centred on its sides, so a larger rt spreads them without resizing
// them. At a height of 1000, L is 30 and T is 6; for rt {950, 450, 100, 100} the left tick starts
// at (920, 497).
void HudCore::RenderCrossHair(eng::Rect rt, bool bRed) const {
    const float L = 0.03f * ScreenSize().y, T = 0.2f * L;
    const int hor = bRed ? IMG_TICK_HOR_RED : IMG_TICK_HOR;
    const int vert = bRed ? IMG_TICK_VERT_RED : IMG_TICK_VERT;
    DrawPicture(hor, {rt.x - L, rt.y + rt.height / 2 - T / 2, L, T});
    DrawPicture(hor, {rt.x + rt.width, rt.y + rt.height / 2 - T / 2, L, T});
    DrawPicture(vert, {rt.x + rt.width / 2 - T / 2, rt.y - L, T, L});
    DrawPicture(vert, {rt.x + rt.width / 2 - T / 2, rt.y + rt.height, T, L});
}

namespace {

// Takes the style from the game's skin when it has one of that name, and otherwise passes the name
// on to the GUI.
void HudLabel(eng::Rect rt, const std::string& text, const char* style) {
    const auto skin = GameHolder::inst().GetSkin();
    if (const eng::GuiStyle* s = skin ? skin->FindStyle(style) : nullptr)
        eng::GUI::Label(rt, text, *s);
    else
        eng::GUI::Label(rt, text, style);
}

}  // namespace

// Without a weapon the whole panel is left out, bars included. Everything inside is placed in
// fractions of P, so moving or resizing P carries the contents along.
void HudCore::RenderPlayerInfo(const PanelInfo& info, int background) const {
    if (!info.gear) return;
    const eng::Vec2 s = ScreenSize();
    const eng::Rect P{0.47f * s.x, 0.75f * s.y, (GameHolder::inst().IsWideScreen() ? 0.18f : 0.2f) * s.x, 0.2f * s.y};
    DrawPicture(background, P);

    const eng::Rect K{P.x - 0.23f * P.width, P.y + 0.08f * P.height, 0.56f * P.width, 0.4f * P.height};
    DrawPicture(IMG_WEAPONINFO, K);
    // An index without a table row loses only the name and picture; ammunition, grenades and bars
    // are still drawn.
    if (const GameData::WeaponNode* row = GameData::inst().GetItemByIndex(info.gear->index)) {
        HudLabel({K.x + 0.05f * K.width, K.y + 0.08f * K.height, K.width, 0.2f * K.height}, row->name, "Text8");
        eng::GUI::SetColor({1, 1, 1, 0.7f});
        if (row->image) eng::GUI::DrawTexture({K.x + 0.1f * K.width, K.y, 0.8f * K.width, K.height}, row->image.get());
        // The colour returns to white, not to what it was before the call, so a tint set by the
        // caller ends here.
        eng::GUI::SetColor(eng::Color::White());
    }

    const eng::Rect A{P.x + 0.42f * P.width, P.y + 0.15f * P.height, 0.15f * P.width, 0.16f * P.height};
    HudLabel(A, std::to_string(info.gear->nCount) + "/" + std::to_string(info.gear->nMaxAmmo), "Text16");
    HudLabel({A.x, A.y + A.height, A.width, A.height}, std::to_string(info.grenades), "Text16");

    // The bars are cut to the ratio, not squeezed; a negative ratio is an empty bar.
    const eng::Rect R{P.x + 0.07f * P.width, P.y + 0.47f * P.height, 0.61f * P.width, 0.28f * P.height};
    // The group clips, and coordinates inside it start at its corner, so the picture keeps its
    // full width. With R 100 wide, a ratio of 0.5 shows the left 50 pixels; a ratio above 1 shows
    // no more than the full picture.
    const auto bar = [&](float ratio, int picture) {
        eng::GUI::BeginGroup({R.x, R.y, R.width * std::max(ratio, 0.0f), R.height});
        DrawPicture(picture, {0, 0, R.width, R.height});
        eng::GUI::EndGroup();
    };
    bar(info.hp, IMG_HP);
    // Both bars use the same rectangle, so stamina is drawn over health.
    bar(info.heart, IMG_STAMINA);
}
