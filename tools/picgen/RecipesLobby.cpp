// Pictures of the lobby: the campaign map's stage badge, clear mark, play
// marker, chapter plate and map sheet, the character emblems, menu button
// plates and the gold coin.
#include "Picture.h"

#include <cmath>

namespace picgen {
namespace {

using namespace palette;

// White so that the image colour tints it; a radial fill shows the gauge.
Picture StageBadge(eng::FontAtlas* f) {
    Picture p(96, 96, f);
    p.Fill(Circle({48, 48}, 44), Color(0.1f, 0.1f, 0.1f, 0.9f));
    p.Fill(Circle({48, 48}, 38), kWhite);
    p.Fill(Ring({48, 48}, 31, 3), Color(0.75f, 0.75f, 0.75f, 1));
    return p;
}

Picture ClearMark(eng::FontAtlas* f) {
    Picture p(48, 48, f);
    p.Fill(Circle({24, 24}, 22), Color(0.05f, 0.3f, 0.1f, 1));
    p.Fill(Union({Segment({12, 25}, {21, 34}, 6), Segment({21, 34}, {37, 14}, 6)}), kGreen);
    return p;
}

Picture PlayMarker(eng::FontAtlas* f) {
    Picture p(64, 64, f);
    p.Fill(Ring({32, 32}, 29, 4), kOrange);
    p.Fill(Polygon({{24, 16}, {50, 32}, {24, 48}}), kOrange);
    return p;
}

Picture ChapterPlate(eng::FontAtlas* f) {
    Picture p(256, 64, f);
    p.Fill(RoundBox(0, 0, 256, 64, 10), Color(0.08f, 0.09f, 0.11f, 0.92f));
    p.Fill(RoundBox(3, 3, 250, 58, 8), Color(0.22f, 0.24f, 0.28f, 1));
    p.Fill(Box(3, 3, 8, 58), kOrange);
    return p;
}

Picture MenuPlate(eng::FontAtlas* f) {
    Picture p(384, 96, f);
    p.FillGradient(RoundBox(0, 0, 384, 96, 12), Color(0.2f, 0.22f, 0.26f, 0.95f), Color(0.09f, 0.1f, 0.12f, 0.95f));
    p.Fill(Box(0, 12, 10, 72), kOrange);
    p.Fill(Box(14, 92, 356, 2), WithAlpha(kOrange, 0.6f));
    return p;
}

Picture Coin(eng::FontAtlas* f) {
    Picture p(64, 64, f);
    p.Fill(Circle({32, 32}, 28), Color(0.75f, 0.5f, 0.05f, 1));
    p.Fill(Circle({32, 32}, 23), kGold);
    p.Text("G", {32, 33}, 30, Color(0.6f, 0.38f, 0.02f, 1));
    return p;
}

// One emblem per character: a shield with the character's colour and number.
Picture Emblem(eng::FontAtlas* f, int n) {
    const Color colours[] = {kOrange, kBlue, kGreen};
    Picture p(128, 128, f);
    const std::vector<Vec2> shield{{14, 12}, {114, 12}, {114, 70}, {64, 118}, {14, 70}};
    p.Fill(Polygon(shield), Color(0.08f, 0.08f, 0.1f, 1));
    p.Fill(Polygon({{22, 20}, {106, 20}, {106, 66}, {64, 108}, {22, 66}}), colours[n]);
    p.Text(std::to_string(n + 1), {64, 58}, 52, kWhite, true, 3);
    return p;
}

// The campaign map sheet: land, water and a dotted road across six regions.
Picture MapSheet(eng::FontAtlas* f) {
    constexpr int w = 640, h = 360;
    Picture p(w, h, f);
    p.FillGradient(Box(0, 0, w, h), Color(0.27f, 0.3f, 0.22f, 1), Color(0.17f, 0.2f, 0.15f, 1));
    p.Fill(Polygon({{0, 250}, {120, 230}, {210, 290}, {330, 270}, {380, 360}, {0, 360}}), Color(0.14f, 0.24f, 0.32f, 1));
    p.Fill(Polygon({{460, 0}, {640, 0}, {640, 120}, {560, 90}, {500, 40}}), Color(0.14f, 0.24f, 0.32f, 1));
    for (int i = 0; i < 40; ++i) {
        const float x = 30 + 14.5f * i, y = 180 + 90 * std::sin(i * 0.35f) * std::cos(i * 0.11f);
        if (i % 2 == 0) p.Fill(Circle({x, y}, 3), Color(0.9f, 0.8f, 0.55f, 0.8f));
    }
    for (int k = 1; k < 6; ++k) p.Fill(Box(k * w / 6.0f - 1, 0, 2, h), Color(0, 0, 0, 0.18f));
    return p;
}

}  // namespace

void AddLobbyPictures(std::vector<Recipe>& out) {
    out.push_back({"UI/Lobby/ui_lobby_stage", StageBadge});
    out.push_back({"UI/Lobby/ui_lobby_clear", ClearMark});
    out.push_back({"UI/Lobby/ui_lobby_play", PlayMarker});
    out.push_back({"UI/Lobby/ui_lobby_chapter", ChapterPlate});
    out.push_back({"UI/Lobby/ui_lobby_button", MenuPlate});
    out.push_back({"UI/Lobby/ui_lobby_coin", Coin});
    out.push_back({"UI/Lobby/ui_lobby_map", MapSheet});
    for (int n = 0; n < 3; ++n)
        out.push_back({"UI/Lobby/ui_lobby_emblem_0" + std::to_string(n + 1), [n](eng::FontAtlas* f) { return Emblem(f, n); }});
}

}  // namespace picgen
