// Pictures of the screens around the battles: the loading screen's stage
// backgrounds, the intro logos and the title.
#include "Picture.h"

#include <algorithm>
#include <cmath>

namespace picgen {
namespace {

using namespace palette;

constexpr int kW = 512, kH = 288;

Color Mix(Color a, Color b, float t) { return a * (1 - t) + b * t; }

// Fades the edges out; over the loading screen's black panel they darken,
// so the texts over the middle read well.
void Vignette(Picture& p) {
    p.ScaleAlpha([](Vec2 q) {
        const float dx = (q.x - kW * 0.5f) / (kW * 0.5f), dy = (q.y - kH * 0.5f) / (kH * 0.5f);
        return std::clamp(1.15f - 0.55f * (dx * dx + dy * dy), 0.35f, 1.0f);
    });
}

Picture City(eng::FontAtlas* f) {
    Picture p(kW, kH, f);
    p.FillGradient(Box(0, 0, kW, kH), Color(0.35f, 0.12f, 0.1f, 1), Color(0.1f, 0.05f, 0.08f, 1));
    p.Fill(Circle({390, 96}, 34), Color(0.95f, 0.55f, 0.25f, 0.55f));  // a low sun through smoke
    // Broken towers: flat boxes with jagged tops.
    const float xs[] = {10, 70, 140, 200, 275, 330, 410, 460};
    const float hs[] = {150, 200, 120, 230, 170, 140, 210, 160};
    for (int i = 0; i < 8; ++i) {
        const float x = xs[i], top = kH - hs[i], w = 58;
        const Color c = Mix(Color(0.12f, 0.08f, 0.09f, 1), Color(0.2f, 0.12f, 0.12f, 1), (i % 3) / 2.0f);
        p.Fill(Polygon({{x, kH}, {x, top + 12}, {x + w * 0.3f, top}, {x + w * 0.45f, top + 18}, {x + w * 0.7f, top + 4},
                        {x + w, top + 22}, {x + w, kH}}),
               c);
        for (int r = 0; r < 5; ++r)
            for (int k = 0; k < 3; ++k)
                if ((i * 7 + r * 3 + k) % 5 == 0)
                    p.Fill(Box(x + 8 + k * 16, top + 34 + r * 26, 8, 10), Color(1, 0.7f, 0.3f, 0.8f));
    }
    p.Fill(Box(0, kH - 20, kW, 20), Color(0.06f, 0.04f, 0.05f, 1));
    Vignette(p);
    return p;
}

Picture Subway(eng::FontAtlas* f) {
    Picture p(kW, kH, f);
    const Vec2 v{kW * 0.5f, kH * 0.46f};  // vanishing point
    p.FillGradient(Box(0, 0, kW, kH), Color(0.1f, 0.12f, 0.12f, 1), Color(0.04f, 0.05f, 0.05f, 1));
    // The tunnel mouth and its darker depth.
    p.Fill(Polygon({{60, kH}, {60, 120}, {120, 40}, {392, 40}, {452, 120}, {452, kH}}), Color(0.16f, 0.18f, 0.17f, 1));
    p.Fill(Circle(v, 46), Color(0.02f, 0.02f, 0.02f, 1));
    // Rails and sleepers converging.
    for (float x : {200.0f, 312.0f}) p.Fill(Segment({x, kH}, {v.x + (x - v.x) * 0.15f, v.y + 30}, 4), kGrey);
    for (int k = 0; k < 7; ++k) {
        const float t = 1.0f - k / 7.0f, y = v.y + 30 + (kH - v.y - 30) * t * t;
        const float half = 20 + 90 * t * t;
        p.Fill(Box(v.x - half, y - 2, 2 * half, 3 + 4 * t), Color(0.3f, 0.22f, 0.15f, 1));
    }
    // Lamps along the walls, fading into the dark.
    for (int k = 0; k < 5; ++k) {
        const float t = k / 5.0f;
        p.Fill(Circle({100 + (v.x - 100) * t * 0.8f, 80 + (v.y - 80) * t * 0.8f}, 9 - 6 * t), Color(0.9f, 0.95f, 0.7f, 0.9f));
        p.Fill(Circle({412 - (412 - v.x) * t * 0.8f, 80 + (v.y - 80) * t * 0.8f}, 9 - 6 * t), Color(0.9f, 0.95f, 0.7f, 0.9f));
    }
    Vignette(p);
    return p;
}

Picture Office(eng::FontAtlas* f) {
    Picture p(kW, kH, f);
    p.FillGradient(Box(0, 0, kW, kH), Color(0.2f, 0.26f, 0.22f, 1), Color(0.08f, 0.1f, 0.09f, 1));
    for (int k = 0; k < 4; ++k) p.Fill(Box(40 + k * 120, 26, 80, 8), Color(0.85f, 1, 0.85f, 0.9f));  // ceiling lights
    // Rows of cubicles, nearer rows taller.
    for (int row = 0; row < 3; ++row) {
        const float y = 130 + row * 46, h = 34 + row * 14;
        for (int k = 0; k < 6 - row; ++k) {
            const float w = kW / static_cast<float>(6 - row);
            p.Fill(Box(k * w + 4, y, w - 8, h), Color(0.3f + 0.06f * row, 0.33f + 0.05f * row, 0.3f, 1));
            p.Fill(Box(k * w + 4, y, w - 8, 4), Color(0.5f, 0.55f, 0.5f, 1));
        }
    }
    // Blood-red smears on the glass.
    p.Fill(Segment({70, 90}, {150, 112}, 6), Color(0.55f, 0.05f, 0.05f, 0.7f));
    p.Fill(Segment({360, 80}, {420, 70}, 5), Color(0.55f, 0.05f, 0.05f, 0.6f));
    Vignette(p);
    return p;
}

Picture Rooftop(eng::FontAtlas* f) {
    Picture p(kW, kH, f);
    p.FillGradient(Box(0, 0, kW, kH), Color(0.05f, 0.07f, 0.18f, 1), Color(0.18f, 0.14f, 0.25f, 1));
    p.Fill(Circle({96, 70}, 28), Color(0.95f, 0.95f, 0.85f, 1));
    for (int k = 0; k < 24; ++k)
        p.Fill(Circle({static_cast<float>((k * 97) % kW), static_cast<float>((k * 53) % 140)}, 1.2f), Color(1, 1, 1, 0.7f));
    // Distant skyline, then the roof with its ledge, a water tank and a helipad.
    for (int k = 0; k < 10; ++k)
        p.Fill(Box(k * 52.0f, 170 - (k * 37 % 60), 44, 120), Color(0.08f, 0.08f, 0.14f, 1));
    p.Fill(Polygon({{0, 230}, {kW, 210}, {kW, kH}, {0, kH}}), Color(0.22f, 0.22f, 0.25f, 1));
    p.Fill(Polygon({{0, 224}, {kW, 204}, {kW, 212}, {0, 232}}), Color(0.35f, 0.35f, 0.38f, 1));
    p.Fill(Box(380, 150, 50, 56), Color(0.3f, 0.25f, 0.22f, 1));
    p.Fill(Box(388, 206, 6, 14), kDark);
    p.Fill(Box(416, 206, 6, 14), kDark);
    p.Fill(Ring({190, 258}, 24, 4), Color(0.9f, 0.8f, 0.2f, 0.8f));
    Vignette(p);
    return p;
}

// Lobby, title and the sniping range: a dark plate with a reticle.
Picture Plain(eng::FontAtlas* f) {
    Picture p(kW, kH, f);
    p.FillGradient(Box(0, 0, kW, kH), Color(0.14f, 0.16f, 0.2f, 1), Color(0.05f, 0.06f, 0.08f, 1));
    const Vec2 c{kW * 0.5f, kH * 0.42f};
    p.Fill(Ring(c, 70, 3), Color(1, 0.55f, 0.1f, 0.35f));
    p.Fill(Ring(c, 40, 2), Color(1, 0.55f, 0.1f, 0.25f));
    p.Fill(Box(c.x - 100, c.y - 1, 200, 2), Color(1, 0.55f, 0.1f, 0.25f));
    p.Fill(Box(c.x - 1, c.y - 100, 2, 200), Color(1, 0.55f, 0.1f, 0.25f));
    Vignette(p);
    return p;
}


// The publisher: a faceted shield mark beside the name.
Picture PublisherLogo(eng::FontAtlas* f) {
    Picture p(512, 256, f);
    const Vec2 c{128, 128};
    p.Fill(Polygon({{c.x, c.y - 70}, {c.x + 60, c.y - 35}, {c.x + 60, c.y + 35}, {c.x, c.y + 70}, {c.x - 60, c.y + 35},
                    {c.x - 60, c.y - 35}}),
           Color(0.85f, 0.62f, 0.2f, 1));
    p.Fill(Polygon({{c.x, c.y - 70}, {c.x + 60, c.y - 35}, {c.x, c.y}, {c.x - 60, c.y - 35}}), Color(1, 0.8f, 0.35f, 1));
    p.Fill(Polygon({{c.x, c.y}, {c.x + 60, c.y + 35}, {c.x, c.y + 70}}), Color(0.6f, 0.4f, 0.1f, 1));
    p.Text("H", c + Vec2(0, 4), 64, kWhite, true, 2);
    p.Text("HALBRESTIN", {340, 118}, 40, kWhite, true);
    p.Text("PUBLISHING", {340, 160}, 20, Color(0.85f, 0.62f, 0.2f, 1), true);
    return p;
}

// The developer: a split V in a ring.
Picture DeveloperLogo(eng::FontAtlas* f) {
    Picture p(512, 256, f);
    const Vec2 c{128, 128};
    p.Fill(Ring(c, 70, 8), Color(0.3f, 0.8f, 0.75f, 1));
    p.Fill(Polygon({{c.x - 44, c.y - 40}, {c.x - 22, c.y - 40}, {c.x, c.y + 22}, {c.x, c.y + 52}}), kWhite);
    p.Fill(Polygon({{c.x + 44, c.y - 40}, {c.x + 22, c.y - 40}, {c.x, c.y + 22}, {c.x, c.y + 52}}),
           Color(0.3f, 0.8f, 0.75f, 1));
    p.Text("VELQORA", {340, 118}, 44, kWhite, true);
    p.Text("GAMES", {340, 162}, 22, Color(0.3f, 0.8f, 0.75f, 1), true);
    return p;
}

// The game's name over a reticle, for the title screen.
Picture TitleLogo(eng::FontAtlas* f) {
    Picture p(1024, 256, f);
    const Vec2 c{512, 118};
    p.Fill(Ring(c, 100, 5), Color(1, 0.55f, 0.1f, 0.55f));
    p.Fill(Box(c.x - 150, c.y - 2, 60, 4), Color(1, 0.55f, 0.1f, 0.55f));
    p.Fill(Box(c.x + 90, c.y - 2, 60, 4), Color(1, 0.55f, 0.1f, 0.55f));
    p.Text("MURKVALE", c, 128, Color(0.92f, 0.9f, 0.85f, 1), true, 4, Color(0.1f, 0.05f, 0.02f, 0.95f));
    p.Fill(Box(260, 196, 504, 4), Color(1, 0.55f, 0.1f, 0.9f));
    return p;
}

// A drowned town at dusk: fog over roofs and a church spire, a soldier in front.
Picture TitleBackground(eng::FontAtlas* f) {
    Picture p(kW, kH, f);
    p.FillGradient(Box(0, 0, kW, kH), Color(0.18f, 0.22f, 0.2f, 1), Color(0.42f, 0.36f, 0.26f, 1));
    p.Fill(Circle({400, 170}, 40), Color(0.95f, 0.7f, 0.4f, 0.35f));
    const float roofs[][3] = {{0, 190, 70}, {60, 200, 60}, {110, 180, 80}, {300, 195, 70}, {360, 185, 90}, {440, 200, 80}};
    for (const auto& r : roofs) {
        p.Fill(Polygon({{r[0], kH}, {r[0], r[1]}, {r[0] + r[2] * 0.5f, r[1] - 28}, {r[0] + r[2], r[1]}, {r[0] + r[2], kH}}),
               Color(0.1f, 0.12f, 0.11f, 1));
    }
    p.Fill(Polygon({{214, kH}, {214, 150}, {232, 80}, {250, 150}, {250, kH}}), Color(0.08f, 0.1f, 0.09f, 1));  // spire
    p.Fill(Box(0, 236, kW, 52), Color(0.55f, 0.58f, 0.5f, 0.35f));                                           // fog bank
    // The soldier: helmet, body and a rifle across.
    const Color s(0.04f, 0.05f, 0.05f, 1);
    p.Fill(Circle({150, 196}, 12), s);
    p.Fill(RoundBox(134, 206, 32, 60, 8), s);
    p.Fill(Box(136, 262, 11, 26), s);
    p.Fill(Box(153, 262, 11, 26), s);
    p.Fill(Segment({120, 232}, {196, 214}, 6), s);
    Vignette(p);
    return p;
}

}  // namespace

void AddScreenPictures(std::vector<Recipe>& out) {
    out.push_back({"UI/Loading/ui_loading_bg_01", City});
    out.push_back({"UI/Loading/ui_loading_bg_02", Subway});
    out.push_back({"UI/Loading/ui_loading_bg_03", Office});
    out.push_back({"UI/Loading/ui_loading_bg_04", Rooftop});
    out.push_back({"UI/Loading/ui_loading_bg_05", Plain});
    out.push_back({"UI/Intro/ui_logo_publisher", PublisherLogo});
    out.push_back({"UI/Intro/ui_logo_developer", DeveloperLogo});
    out.push_back({"UI/Title/ui_title_logo", TitleLogo});
    out.push_back({"UI/Title/ui_title_bg", TitleBackground});
}

}  // namespace picgen
