// Control dots, the focus panel, gamepad glyphs, popup sign, lobby badges and
// cards, result banners, the reward flash and the loading spinner.
#include "Picture.h"

#include <cmath>
#include <cstdio>

namespace picgen {
namespace {

using namespace palette;

// Gives the numbered paths in AddUiPictures a fixed width, so level 3 becomes "03" and level 10
// stays "10".
std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// A plain block of one colour; it draws no text, so it passes no atlas.
Picture Dot(Color c) { return Picture(4, 4, nullptr, c); }

// A soft panel that reads as a highlight when tinted: bright frame, light body.
Picture Focus(eng::FontAtlas* f) {
    Picture p(64, 64, f);
    p.FillGradient(Box(0, 0, 64, 64), Color(1, 1, 1, 0.75f), Color(1, 1, 1, 0.45f));
    // Cutting the inner box out leaves a two-pixel frame. It is drawn after the translucent body
    // so that the edge ends up fully white.
    p.Fill(Minus(Box(0, 0, 64, 64), Box(2, 2, 60, 60)), Color(1, 1, 1, 1));
    return p;
}

Picture PadGlyph(eng::FontAtlas* f, const char* letter, Color c) {
    Picture p(64, 64, f);
    // The backing disc is 3 pixels wider than the coloured one, which leaves a dark rim that sets
    // the glyph off from a bright background.
    p.Fill(Circle(p.centre(), 30), WithAlpha(kBlack, 0.6f));
    p.Fill(Circle(p.centre(), 27), c);
    p.Fill(Ring(p.centre(), 27, 2.5f), WithAlpha(kWhite, 0.8f));
    p.Text(letter, p.centre() + Vec2(0, -1), 34, kWhite, true, 1.5f);
    return p;
}

Picture Sign(eng::FontAtlas* f) {
    Picture p(128, 128, f);
    const std::vector<Vec2> tri = {{64, 10}, {122, 114}, {6, 114}};
    p.Fill(Polygon(tri), kBlack);
    // The smaller yellow triangle covers the middle of the black one, so the order of these two
    // fills makes the black border.
    p.Fill(Polygon({{64, 22}, {111, 107}, {17, 107}}), kYellow);
    p.Fill(RoundBox(57, 44, 14, 40, 5), kDark);
    p.Fill(Circle({64, 95}, 7), kDark);
    return p;
}

Picture GamePad(eng::FontAtlas* f) {
    Picture p(256, 128, f);
    p.Fill(Union({RoundBox(30, 24, 196, 70, 34), Circle({62, 90}, 30), Circle({194, 90}, 30)}), Color(0.2f, 0.22f, 0.26f, 1));
    // Two bars crossing at (68, 58) form the cross.
    p.Fill(Union({Box(50, 52, 36, 12), Box(62, 40, 12, 36)}), kGrey);  // cross pad
    // The four buttons use the colours PadGlyph gets for its letters: Y on top, B right, X left
    // and A at the bottom.
    p.Fill(Circle({180, 46}, 8), kYellow);
    p.Fill(Circle({196, 60}, 8), kRed);
    p.Fill(Circle({164, 60}, 8), kBlue);
    p.Fill(Circle({180, 74}, 8), kGreen);
    p.Fill(Circle({104, 84}, 13), kGrey);
    p.Fill(Circle({152, 84}, 13), kGrey);
    return p;
}

Picture Character(eng::FontAtlas* f) {
    Picture p(128, 128, f);
    p.FillGradient(RoundBox(0, 0, 128, 128, 12), Color(0.2f, 0.25f, 0.3f, 1), Color(0.08f, 0.1f, 0.12f, 1));
    const Color body(0.35f, 0.42f, 0.3f, 1);  // olive fatigues
    p.Fill(Circle({64, 38}, 18), Color(0.85f, 0.7f, 0.55f, 1));
    // The angles run from 270 through the top to 90, so the arc covers only the upper half of the
    // head. It must follow the head's fill to lie over it.
    p.Fill(Arc({64, 38}, 20, 10, 270, 90), Color(0.25f, 0.3f, 0.22f, 1));  // helmet
    p.Fill(RoundBox(34, 58, 60, 70, 16), body);
    p.Fill(Segment({40, 72}, {22, 118}, 14), body);
    p.Fill(Segment({88, 72}, {106, 118}, 14), body);
    return p;
}

// Level badges: a shield with chevrons for the tier and the number.
Picture LevelBadge(eng::FontAtlas* f, int n) {
    Picture p(64, 64, f);
    const Color tiers[] = {{0.6f, 0.45f, 0.3f, 1}, {0.75f, 0.78f, 0.82f, 1}, kGold, kGem};
    // Three levels share a tier: 1 to 3 give index 0, 4 to 6 give 1, 7 to 9 give 2 and 10 gives 3.
    // The min keeps higher levels on the last colour instead of reading past the table.
    const Color c = tiers[std::min(3, (n - 1) / 3)];
    const std::vector<Vec2> shield = {{8, 6}, {56, 6}, {56, 34}, {32, 60}, {8, 34}};
    p.Fill(Polygon(shield), kDark);
    p.Fill(Polygon({{12, 10}, {52, 10}, {52, 33}, {32, 55}, {12, 33}}), c);
    p.Text(std::to_string(n), {32, 28}, 24, kWhite, true, 1.5f);
    return p;
}

Picture ExpGauge(eng::FontAtlas* f) {
    Picture p(256, 32, f);
    p.FillGradient(RoundBox(0, 0, 256, 32, 8), Color(0.35f, 0.85f, 1, 1), Color(0.1f, 0.45f, 0.8f, 1));
    p.Fill(RoundBox(4, 4, 248, 8, 4), Color(1, 1, 1, 0.35f));
    return p;
}

Picture World(eng::FontAtlas* f, int n) {
    Picture p(256, 128, f);
    const Color land[] = {{0.45f, 0.55f, 0.3f, 1}, {0.8f, 0.65f, 0.4f, 1}, {0.7f, 0.75f, 0.8f, 1}};
    const Color sky[] = {{0.35f, 0.55f, 0.8f, 1}, {0.9f, 0.6f, 0.35f, 1}, {0.3f, 0.35f, 0.5f, 1}};
    // Both tables hold three entries and n counts from 1, so n must stay between 1 and 3.
    p.FillGradient(RoundBox(0, 0, 256, 128, 10), sky[n - 1], land[n - 1]);
    // The hills take the land colour at 70 percent; the extra 0.3 restores the alpha that the
    // scaling lowered, so they stay opaque.
    p.Fill(Polygon({{0, 100}, {60, 60}, {110, 90}, {170, 50}, {256, 96}, {256, 128}, {0, 128}}), land[n - 1] * 0.7f + Color(0, 0, 0, 0.3f));
    p.Text("WORLD " + std::to_string(n), {128, 28}, 26, kWhite, true, 2);
    return p;
}

Picture Ready(eng::FontAtlas* f) {
    Picture p(128, 48, f);
    p.Fill(RoundBox(0, 0, 128, 48, 10), kGreen * 0.8f + Color(0, 0, 0, 0.2f));
    p.Text("READY", {64, 24}, 24, kWhite, true, 1.5f);
    return p;
}

Picture Master(eng::FontAtlas* f) {
    Picture p(64, 64, f);
    p.Fill(Polygon({{8, 50}, {8, 18}, {22, 32}, {32, 10}, {42, 32}, {56, 18}, {56, 50}}), kGold);
    // The band starts at y = 50, where the crown's points end, so the two shapes join without a
    // gap.
    p.Fill(Box(8, 50, 48, 8), kGold * 0.8f + Color(0, 0, 0, 0.2f));
    return p;
}

Picture Lock(eng::FontAtlas* f) {
    Picture p(64, 64, f);
    p.Fill(Arc({32, 28}, 16, 6, 270, 90), kGrey);
    // The two legs carry the ends of the arc down to y = 33. The body starts at 30 and is filled
    // afterwards, so it hides their lower ends.
    p.Fill(Box(16, 27, 6, 6), kGrey);
    p.Fill(Box(42, 27, 6, 6), kGrey);
    p.Fill(RoundBox(10, 30, 44, 30, 6), Color(0.85f, 0.7f, 0.25f, 1));
    p.Fill(Circle({32, 42}, 5), kDark);
    p.Fill(Box(30, 44, 4, 10), kDark);
    return p;
}

Picture Banner(eng::FontAtlas* f, const char* text, Color c) {
    Picture p(512, 128, f);
    // The lower colour is c darkened to 55 percent. Adding 0.45 brings alpha back to 1 only when c
    // itself is opaque, as both callers' colours are.
    p.FillGradient(Polygon({{24, 20}, {488, 20}, {512, 64}, {488, 108}, {24, 108}, {0, 64}}), c, c * 0.55f + Color(0, 0, 0, 0.45f));
    p.Text(text, {256, 64}, 64, kWhite, true, 3);
    return p;
}

Picture ItemFrame(eng::FontAtlas* f) {
    Picture p(128, 128, f);
    p.Fill(RoundBox(0, 0, 128, 128, 12), WithAlpha(kDark, 0.85f));
    // The outer box less one inset by 5 pixels leaves a gold border, and the translucent panel
    // stays visible inside it.
    p.Fill(Minus(RoundBox(0, 0, 128, 128, 12), RoundBox(5, 5, 118, 118, 9)), kGold);
    return p;
}

// One frame of the reward flash: a burst ring that grows and fades.
Picture RewardFrame(eng::FontAtlas* f, int i) {
    Picture p(128, 128, f);
    // AddUiPictures asks for frames 0 to 18, so t runs from 0 to exactly 1 on the last one.
    // Changing the number of frames there means changing this divisor too.
    const float t = static_cast<float>(i) / 18.0f;
    // The burst grows from radius 12 to 62, while the disc's alpha falls from 0.9 to about 0.14.
    const float r = 12 + 50 * t;
    p.Fill(Circle(p.centre(), r), Color(1, 0.95f, 0.6f, 0.9f * (1 - 0.85f * t)));
    // The centre lies at 64, so the cap at 63 keeps the ring inside the picture. It takes hold in
    // the last two frames, where r + 6 would be about 65 and 68.
    p.Fill(Ring(p.centre(), std::min(63.0f, r + 6), 6), Color(1, 0.8f, 0.2f, 1 - t * 0.7f));
    for (int k = 0; k < 8; ++k) {
        // Eight rays stand 45 degrees apart and turn 20 degrees together over the whole sequence.
        const float a = glm::radians(45.0f * k + 20 * t);
        // Angle 0 points up and angles grow clockwise, because y runs downwards in a picture.
        const Vec2 d(std::sin(a), -std::cos(a));
        // Each ray starts inside the disc and sticks out past the ring until the cap at 62 stops
        // it; the last frame's rays run from 37.2 to 62.
        p.Fill(Segment(p.centre() + d * (r * 0.6f), p.centre() + d * std::min(62.0f, r + 14), 4), Color(1, 1, 0.8f, 1 - 0.8f * t));
    }
    return p;
}

Picture Loading(eng::FontAtlas* f) {
    Picture p(128, 128, f);
    for (int k = 0; k < 12; ++k) {
        const float a = glm::radians(30.0f * k);
        const Vec2 d(std::sin(a), -std::cos(a));
        // Opacity climbs clockwise from 0.15 at the top spoke to 1 at the twelfth, just before the
        // top again. Turned clockwise, the image shows a bright head with a fading tail.
        p.Fill(Segment(p.centre() + d * 34.0f, p.centre() + d * 56.0f, 10), Color(1, 1, 1, 0.15f + 0.85f * k / 11.0f));
    }
    return p;
}

}  // namespace

// Only adds recipes to the caller's list; a picture is drawn when its recipe's function is called.
// Functions that need more than the atlas are wrapped in lambdas that supply the rest.
void AddUiPictures(std::vector<Recipe>& out) {
    out.push_back({"UI/Control/ui_dot_white", [](eng::FontAtlas*) { return Dot(kWhite); }});
    out.push_back({"UI/Control/ui_dot_black", [](eng::FontAtlas*) { return Dot(kBlack); }});
    out.push_back({"UI/Control/ui_dot_green", [](eng::FontAtlas*) { return Dot(kGreen); }});
    out.push_back({"UI/Lobby/ui_lobby_focus", Focus});
    out.push_back({"UI/Common/ui_common_button_a", [](eng::FontAtlas* f) { return PadGlyph(f, "A", kGreen); }});
    out.push_back({"UI/Common/ui_common_button_b", [](eng::FontAtlas* f) { return PadGlyph(f, "B", kRed); }});
    out.push_back({"UI/Common/ui_common_button_x", [](eng::FontAtlas* f) { return PadGlyph(f, "X", kBlue); }});
    out.push_back({"UI/Common/ui_common_button_y", [](eng::FontAtlas* f) { return PadGlyph(f, "Y", kYellow); }});
    out.push_back({"UI/Common/ui_common_sign", Sign});
    out.push_back({"UI/Common/ui_common_pad_02", GamePad});
    out.push_back({"UI/Lobby/ui_lobby_char_01", Character});
    // n is captured by value, since the lambda outlives the loop variable.
    for (int n = 1; n <= 10; ++n)
        out.push_back({"UI/Lobby/ui_level" + Two(n), [n](eng::FontAtlas* f) { return LevelBadge(f, n); }});
    out.push_back({"UI/Lobby/ui_exp_gauge", ExpGauge});
    for (int n = 1; n <= 3; ++n)
        out.push_back({"UI/Lobby/ui_lobby_world_" + Two(n), [n](eng::FontAtlas* f) { return World(f, n); }});
    out.push_back({"UI/Lobby/ui_lobby_ready", Ready});
    out.push_back({"UI/Lobby/ui_lobby_master", Master});
    out.push_back({"UI/Lobby/ui_lobby_lock", Lock});
    out.push_back({"UI/Result/ui_result_victory", [](eng::FontAtlas* f) { return Banner(f, "VICTORY", kOrange); }});
    out.push_back({"UI/Result/ui_result_defeated", [](eng::FontAtlas* f) { return Banner(f, "DEFEATED", Color(0.45f, 0.5f, 0.6f, 1)); }});
    out.push_back({"UI/Result/ui_result_item_frame", ItemFrame});
    // Frames count from 0 for the timing in RewardFrame, but the file names run from 01 to 19.
    for (int i = 0; i < 19; ++i)
        out.push_back({"UI/Reward/Tressilund_Impact " + Two(i + 1), [i](eng::FontAtlas* f) { return RewardFrame(f, i); }});
    out.push_back({"UI/Frame/ui_loading", Loading});
}

}  // namespace picgen
