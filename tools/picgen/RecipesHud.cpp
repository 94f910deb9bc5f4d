// The match and campaign heads-up displays: touch buttons, crosshairs, kill
// icons, radar and minimap, gauges, panels and the scope overlay.
#include "Picture.h"

#include <cmath>

namespace picgen {
namespace {

using namespace palette;

// Touch buttons are drawn at 256 pixels: the fire button is 0.22 of the
// screen height, 238 pixels at 1080 lines. Icons are laid out on a 128 grid
// and scaled (G).
constexpr int kButton = 256;
constexpr float G = kButton / 128.0f;
Vec2 At(float x, float y) { return {x * G, y * G}; }

const Color kDisc(0.05f, 0.06f, 0.08f, 0.6f);
const Color kIconShade(0, 0, 0, 0.45f);

// A round touch button: dark disc, rim, then the icon.
Picture RoundButton(eng::FontAtlas* f, Color rim, const std::function<void(Picture&)>& icon) {
    Picture p(kButton, kButton, f);
    p.Fill(Circle(p.centre(), 62 * G), kDisc);
    p.Fill(Ring(p.centre(), 62 * G, 5 * G), WithAlpha(rim, 0.95f));
    if (icon) icon(p);
    return p;
}

// The disc without a rim, for the buttons that get the ring drawn over them.
Picture DiscButton(eng::FontAtlas* f, const std::function<void(Picture&)>& icon) {
    Picture p(kButton, kButton, f);
    p.Fill(Circle(p.centre(), 60 * G), kDisc);
    if (icon) icon(p);
    return p;
}

// Draws a shape twice: a soft shadow one grid step down-right, then the colour.
void Shaded(Picture& p, const std::function<Shape(Vec2)>& shape, Color c) {
    p.Fill(shape(At(1.5f, 2)), kIconShade);
    p.Fill(shape(Vec2(0)), c);
}

void Bullet(Picture& p, Vec2 at, float s) {
    p.Fill(Union({RoundBox(at.x - 6 * s, at.y - 10 * s, 12 * s, 34 * s, 2 * s), Circle({at.x, at.y - 10 * s}, 6 * s)}), kGold);
    p.Fill(Box(at.x - 7 * s, at.y + 20 * s, 14 * s, 6 * s), Color(0.7f, 0.5f, 0.15f, 1));
}

// Four open arms and a dot: the fire button's sight.
void Reticle(Picture& p, Vec2 c, float r, Color col, float w, float arm = 8) {
    p.Fill(Ring(c, r, w), col);
    p.Fill(Segment({c.x, c.y - r - arm}, {c.x, c.y - r * 0.35f}, w), col);
    p.Fill(Segment({c.x, c.y + r * 0.35f}, {c.x, c.y + r + arm}, w), col);
    p.Fill(Segment({c.x - r - arm, c.y}, {c.x - r * 0.35f, c.y}, w), col);
    p.Fill(Segment({c.x + r * 0.35f, c.y}, {c.x + r + arm, c.y}, w), col);
}

void FireIcon(Picture& p) {
    const Vec2 c = p.centre();
    Reticle(p, c + At(1.5f, 2), 28 * G, kIconShade, 6 * G, 8 * G);
    Reticle(p, c, 28 * G, kWhite, 6 * G, 8 * G);
    p.Fill(Circle(c, 8 * G), kRed);
}

// A telescopic sight seen from the side: tube, two bells, a turret.
void ScopeIcon(Picture& p) {
    Shaded(p, [](Vec2 o) {
        auto Q = [o](float x, float y) { return At(x, y) + o; };
        return Union({RoundBox(Q(30, 56).x, Q(30, 56).y, 68 * G, 16 * G, 6 * G),
                      Polygon({Q(20, 48), Q(36, 52), Q(36, 76), Q(20, 80)}),
                      Polygon({Q(92, 52), Q(110, 46), Q(110, 82), Q(92, 76)}),
                      RoundBox(Q(56, 42).x, Q(56, 42).y, 16 * G, 16 * G, 3 * G),
                      RoundBox(Q(54, 84).x, Q(54, 84).y, 20 * G, 8 * G, 3 * G)});
    }, kWhite);
    p.Fill(Circle(At(110, 64), 9 * G), Color(0.35f, 0.65f, 1, 1));  // lens glint
    p.Fill(Segment(At(58, 90), At(50, 100), 5 * G), kWhite);          // mount
    p.Fill(Segment(At(70, 90), At(78, 100), 5 * G), kWhite);
}

// A clenched fist, knuckles up.
void FistIcon(Picture& p) {
    Shaded(p, [](Vec2 o) {
        auto Q = [o](float x, float y) { return At(x, y) + o; };
        std::vector<Shape> parts = {RoundBox(Q(38, 50).x, Q(38, 50).y, 52 * G, 42 * G, 10 * G),
                                    RoundBox(Q(46, 88).x, Q(46, 88).y, 34 * G, 18 * G, 4 * G)};
        for (int k = 0; k < 4; ++k) parts.push_back(RoundBox(Q(38.0f + k * 13, 34).x, Q(0, 34).y, 13 * G, 24 * G, 6 * G));
        parts.push_back(RoundBox(Q(26, 58).x, Q(0, 58).y, 24 * G, 14 * G, 7 * G));  // thumb
        return Union(std::move(parts));
    }, kWhite);
    for (int k = 1; k < 4; ++k) p.Fill(Segment(At(38.0f + k * 13, 40), At(38.0f + k * 13, 56), 2 * G), Color(0.4f, 0.42f, 0.46f, 1));
    p.Fill(Segment(At(30, 65), At(52, 65), 2 * G), Color(0.4f, 0.42f, 0.46f, 1));
}

void GrenadeIcon(Picture& p) {
    p.Fill(Circle(At(61.5f, 76), 28 * G), kIconShade);
    p.Fill(Circle(At(60, 74), 28 * G), Color(0.45f, 0.6f, 0.32f, 1));
    for (int k = -1; k <= 1; ++k) p.Fill(Segment(At(34, 74.0f + k * 14), At(86, 74.0f + k * 14), 2 * G), Color(0, 0, 0, 0.35f));
    p.Fill(Segment(At(60, 48), At(60, 100), 2 * G), Color(0, 0, 0, 0.35f));
    p.Fill(RoundBox(At(48, 36).x, At(48, 36).y, 24 * G, 14 * G, 3 * G), kGrey);
    p.Fill(Polygon({At(70, 38), At(92, 50), At(88, 56), At(68, 46)}), kWhite);  // lever
    p.Fill(Ring(At(84, 32), 10 * G, 4 * G), kWhite);                          // ring pin
}

// A running figure: the button that takes cover, rolls and sprints.
void RunnerIcon(Picture& p) {
    Shaded(p, [](Vec2 o) {
        auto Q = [o](float x, float y) { return At(x, y) + o; };
        const float w = 11 * G;
        return Union({Circle(Q(72, 30), 10 * G),
                      Segment(Q(66, 44), Q(56, 72), w),                       // torso
                      Segment(Q(64, 50), Q(84, 60), 8 * G), Segment(Q(84, 60), Q(96, 50), 8 * G),  // front arm
                      Segment(Q(62, 50), Q(44, 54), 8 * G), Segment(Q(44, 54), Q(36, 66), 8 * G),  // back arm
                      Segment(Q(56, 72), Q(76, 84), w), Segment(Q(76, 84), Q(74, 104), w),         // front leg
                      Segment(Q(56, 72), Q(44, 90), w), Segment(Q(44, 90), Q(26, 92), w)});        // back leg
    }, kWhite);
    for (int k = 0; k < 3; ++k) p.Fill(Segment(At(14, 48.0f + k * 12), At(28.0f - k * 3, 48.0f + k * 12), 3 * G), WithAlpha(kWhite, 0.7f));
}

// A circular arrow round a magazine.
void ReloadIcon(Picture& p) {
    const Vec2 c = p.centre();
    p.Fill(Arc(c + At(1.5f, 2), 40 * G, 8 * G, 40, 320), kIconShade);
    p.Fill(Arc(c, 40 * G, 8 * G, 40, 320), kWhite);
    const Vec2 tip = c + At(25, -31);
    p.Fill(Polygon({tip + At(-16, -12), tip + At(14, -8), tip + At(-2, 18)}), kWhite);
    p.Fill(Polygon({At(54, 44), At(74, 44), At(80, 86), At(60, 86)}), kGold);   // magazine
    p.Fill(Box(At(54, 40).x, At(54, 40).y, 20 * G, 6 * G), Color(0.7f, 0.5f, 0.15f, 1));
}

// Two arrows passing each other: swap weapons.
void ExchangeIcon(Picture& p) {
    auto arrows = [&](Vec2 o, Color top, Color bottom) {
        p.Fill(Segment(At(26, 50) + o, At(88, 50) + o, 10 * G), top);
        p.Fill(Polygon({At(84, 32) + o, At(108, 50) + o, At(84, 68) + o}), top);
        p.Fill(Segment(At(40, 80) + o, At(102, 80) + o, 10 * G), bottom);
        p.Fill(Polygon({At(44, 62) + o, At(20, 80) + o, At(44, 98) + o}), bottom);
    };
    arrows(At(1.5f, 2), kIconShade, kIconShade);
    arrows(Vec2(0), kWhite, kOrange);
}

Picture Crosshair(eng::FontAtlas* f, Color c) {
    Picture p(64, 64, f);
    const Color shadow(0, 0, 0, 0.6f);
    for (int pass = 0; pass < 2; ++pass) {
        const Color col = pass == 0 ? shadow : c;
        const float w = pass == 0 ? 5.0f : 3.0f;
        p.Fill(Segment({32, 4}, {32, 22}, w), col);
        p.Fill(Segment({32, 42}, {32, 60}, w), col);
        p.Fill(Segment({4, 32}, {22, 32}, w), col);
        p.Fill(Segment({42, 32}, {60, 32}, w), col);
        p.Fill(Circle({32, 32}, pass == 0 ? 3.5f : 2.5f), col);
    }
    return p;
}

// A crosshair tick: 0.03 of the height long (32 pixels at 1080 lines), a fifth as thick.
Picture Tick(eng::FontAtlas* f, bool horizontal, Color c) {
    const int l = 64, t = 16;
    Picture p(horizontal ? l : t, horizontal ? t : l, f);
    p.Fill(RoundBox(0, 0, static_cast<float>(p.width()), static_cast<float>(p.height()), 6), Color(0, 0, 0, 0.7f));
    p.Fill(RoundBox(3, 3, p.width() - 6.0f, p.height() - 6.0f, 4), c);
    return p;
}

Picture KillIcon(eng::FontAtlas* f, int kind) {
    Picture p(64, 64, f);
    const Color c = kind == 0 ? kRed : kWhite;
    switch (kind) {
    case 0:  // head shot: a head in a reticle
        p.Fill(Circle({32, 30}, 14), kWhite);
        p.Fill(Box(24, 40, 16, 10), kWhite);
        Reticle(p, {32, 32}, 22, c, 3);
        break;
    case 1:  // melee: a knife
        p.Fill(Polygon({{12, 52}, {46, 12}, {52, 16}, {20, 56}}), kWhite);
        p.Fill(Segment({14, 44}, {24, 54}, 5), kGrey);
        p.Fill(Segment({10, 58}, {18, 50}, 7), Color(0.45f, 0.3f, 0.15f, 1));
        break;
    case 2:  // grenade
        p.Fill(Circle({30, 38}, 18), Color(0.35f, 0.45f, 0.25f, 1));
        p.Fill(Box(24, 14, 12, 8), kGrey);
        p.Fill(Ring({44, 16}, 7, 3), kGrey);
        p.Fill(Segment({18, 38}, {42, 38}, 2), Color(0, 0, 0, 0.4f));
        break;
    default:  // drowned: waves
        for (int k = 0; k < 3; ++k)
            p.Fill(Arc({32, 20.0f + k * 14}, 26, 5, 300, 60), kBlue * 0.6f + kWhite * 0.4f);
        break;
    }
    return p;
}

Picture RadarPoint(eng::FontAtlas* f, Color c) {
    Picture p(32, 32, f);
    p.Fill(Circle({16, 16}, 13), WithAlpha(c, 0.35f));
    p.Fill(Circle({16, 16}, 8), c);
    p.Fill(Ring({16, 16}, 8, 2), kWhite);
    return p;
}

Picture RadarEnemy(eng::FontAtlas* f) {
    Picture p(32, 32, f);
    p.Fill(Polygon({{16, 2}, {30, 28}, {16, 22}, {2, 28}}), kRed);
    return p;
}

// A zone circle: white, so that its tint gives its colour. A circle of size s
// is drawn 10 s across and its zone's edge lies at 4.891 s, so the ring sits
// at 4.891 / 5 of the half-width.
Picture MinimapCircle(eng::FontAtlas* f) {
    Picture p(256, 256, f);
    const float edge = 128 * 4.891f / 5;
    p.Fill(Circle(p.centre(), edge), WithAlpha(kWhite, 0.1f));
    p.Fill(Ring(p.centre(), edge + 2, 5), kWhite);
    return p;
}

// The survival force field's surface: pale blue with faint bands, so that the
// additive sphere reads as a wall once its tint rises near the zone's edge.
Picture ForceField(eng::FontAtlas* f) {
    Picture p(64, 64, f, Color(0.35f, 0.7f, 1, 1));
    for (int y = 0; y < 64; y += 8) p.Fill(Box(0, static_cast<float>(y), 64, 2), Color(0.7f, 0.9f, 1, 1));
    return p;
}

Picture Bar(eng::FontAtlas* f, int w, int h, Color a, Color b) {
    Picture p(w, h, f);
    p.FillGradient(RoundBox(0, 0, static_cast<float>(w), static_cast<float>(h), h * 0.3f), a, b);
    return p;
}

// The panel's bars share one rectangle (0.61 x 0.28 of the panel, about 4 : 1):
// health fills its upper part and breath a strip along its foot, so the
// breath bar drawn over the health bar hides none of it.
constexpr int kBarW = 256, kBarH = 66;
Picture HealthBar(eng::FontAtlas* f) {
    Picture p(kBarW, kBarH, f);
    p.FillGradient(RoundBox(1, 3, kBarW - 2.0f, 38, 8), Color(0.5f, 1, 0.45f, 1), Color(0.1f, 0.6f, 0.2f, 1));
    p.Fill(RoundBox(6, 6, kBarW - 12.0f, 8, 4), Color(1, 1, 1, 0.35f));  // highlight
    for (int k = 1; k < 10; ++k) p.Fill(Box(k * kBarW / 10.0f, 4, 2, 36), Color(0, 0, 0, 0.25f));
    return p;
}
Picture BreathBar(eng::FontAtlas* f) {
    Picture p(kBarW, kBarH, f);
    p.FillGradient(RoundBox(1, 47, kBarW - 2.0f, 16, 6), Color(0.6f, 0.85f, 1, 1), Color(0.15f, 0.45f, 0.95f, 1));
    return p;
}

Picture HpLow(eng::FontAtlas* f) {
    Picture p(256, 256, f, Color(0.8f, 0.05f, 0.05f, 1));
    p.ScaleAlpha([](Vec2 q) {
        const float d = glm::length((q - Vec2(128)) / 128.0f);
        return std::clamp((d - 0.55f) / 0.5f, 0.0f, 1.0f) * 0.85f;
    });
    return p;
}

Picture HitMarker(eng::FontAtlas* f) {
    Picture p(128, 64, f);
    p.Fill(Arc({64, 124}, 120, 18, 335, 25), Color(0.95f, 0.15f, 0.1f, 0.9f));
    p.ScaleAlpha([](Vec2 q) { return 1.0f - std::abs(q.x - 64) / 70.0f; });
    return p;
}

// The weapon panel, 0.2 x 0.2 of the screen (384 x 216 at 1080 lines). The
// ammunition and grenade counts are labels at 0.42..0.57 of its width; the
// icons beside them say which is which. The bars sit in a trough.
Picture Panel(eng::FontAtlas* f, Color accent) {
    const float w = 384, h = 216;
    Picture p(static_cast<int>(w), static_cast<int>(h), f);
    p.FillGradient(RoundBox(0, 0, w, h, 14), Color(0.1f, 0.12f, 0.15f, 0.82f), Color(0.03f, 0.04f, 0.05f, 0.82f));
    p.Fill(RoundBox(0, 0, w, 6, 3), accent);
    p.Fill(Minus(RoundBox(0, 0, w, h, 14), RoundBox(2, 2, w - 4, h - 4, 12)), Color(1, 1, 1, 0.18f));
    // Bullet and grenade beside the counts.
    const Vec2 bullet(0.6f * w, 0.23f * h), nade(0.6f * w, 0.39f * h);
    p.Fill(Union({RoundBox(bullet.x - 5, bullet.y - 9, 10, 22, 2), Circle({bullet.x, bullet.y - 9}, 5)}), kGold);
    p.Fill(Circle(nade + Vec2(0, 3), 10), Color(0.45f, 0.6f, 0.32f, 1));
    p.Fill(Box(nade.x - 5, nade.y - 12, 10, 6), kGrey);
    // Trough of the bars: health above, breath at the foot.
    const float rx = 0.07f * w, ry = 0.47f * h, rw = 0.61f * w, rh = 0.28f * h;
    p.Fill(RoundBox(rx - 3, ry + rh * (1 / 66.0f), rw + 6, rh * (40 / 66.0f) + 3, 8), Color(0, 0, 0, 0.6f));
    p.Fill(RoundBox(rx - 3, ry + rh * (45 / 66.0f), rw + 6, rh * (20 / 66.0f), 6), Color(0, 0, 0, 0.6f));
    p.Text("HP", {rx + rw + 0.08f * w, ry + rh * 0.33f}, 18, Color(0.6f, 1, 0.55f, 1), true, 1);
    return p;
}

// The weapon box: 0.56 x 0.4 of the panel; the weapon's card is drawn over it.
Picture WeaponBox(eng::FontAtlas* f) {
    Picture p(256, 104, f);
    p.FillGradient(RoundBox(0, 0, 256, 104, 10), Color(0.25f, 0.28f, 0.33f, 0.9f), Color(0.1f, 0.11f, 0.13f, 0.9f));
    p.Fill(Minus(RoundBox(0, 0, 256, 104, 10), RoundBox(3, 3, 250, 98, 8)), Color(1, 1, 1, 0.5f));
    return p;
}

Picture ScoreBar(eng::FontAtlas* f, Color c) { return Bar(f, 128, 32, c, c * 0.6f + Color(0, 0, 0, 0.4f)); }

Picture Exit(eng::FontAtlas* f) {
    Picture p(64, 64, f);
    p.Fill(RoundBox(4, 4, 56, 56, 10), Color(0.6f, 0.1f, 0.1f, 0.9f));
    p.Fill(Segment({20, 20}, {44, 44}, 7), kWhite);
    p.Fill(Segment({44, 20}, {20, 44}, 7), kWhite);
    return p;
}

Picture Gem(eng::FontAtlas* f, int size) {
    Picture p(size, size, f);
    const float s = size / 64.0f;
    auto P = [s](float x, float y) { return Vec2(x * s, y * s); };
    p.Fill(Polygon({P(16, 8), P(48, 8), P(60, 24), P(32, 58), P(4, 24)}), kGem);
    p.Fill(Polygon({P(16, 8), P(48, 8), P(40, 24), P(24, 24)}), Color(0.8f, 1, 1, 1));
    p.Fill(Polygon({P(4, 24), P(24, 24), P(32, 58)}), kGem * 0.75f + Color(0, 0, 0, 0.25f));
    return p;
}

// Stretched over the whole screen: drawn at 16 : 9 so the lens stays round.
Picture Sniper(eng::FontAtlas* f) {
    const float w = 1024, h = 576, r = 270;
    const Vec2 c(w / 2, h / 2);
    Picture p(static_cast<int>(w), static_cast<int>(h), f);
    p.Fill(Minus(Box(0, 0, w, h), Circle(c, r)), kBlack);
    p.Fill(Ring(c, r + 2, 14), Color(0.12f, 0.12f, 0.12f, 1));
    p.Fill(Ring(c, r - 12, 30), Color(0, 0, 0, 0.35f));  // the lens darkens at its rim
    const Color ink(0, 0, 0, 0.9f);
    p.Fill(Segment({c.x, c.y - r}, {c.x, c.y + r}, 2), ink);
    p.Fill(Segment({c.x - r, c.y}, {c.x + r, c.y}, 2), ink);
    p.Fill(Segment({c.x, c.y + 100}, {c.x, c.y + r}, 7), ink);  // heavy posts below and beside
    p.Fill(Segment({c.x - r, c.y}, {c.x - 100, c.y}, 7), ink);
    p.Fill(Segment({c.x + 100, c.y}, {c.x + r, c.y}, 7), ink);
    for (int k = 1; k <= 4; ++k) {
        const float d = k * 20.0f;
        p.Fill(Circle({c.x, c.y + d}, 2.5f), ink);
        p.Fill(Circle({c.x - d, c.y}, 2.5f), ink);
        p.Fill(Circle({c.x + d, c.y}, 2.5f), ink);
    }
    p.Fill(Circle(c, 3), kRed);
    return p;
}

// The stick's base is 0.312 of the screen height across (337 pixels at 1080
// lines), its knob half that.
Picture StickBase(eng::FontAtlas* f) {
    Picture p(384, 384, f);
    const Vec2 c = p.centre();
    p.Fill(Circle(c, 190), Color(0.05f, 0.06f, 0.08f, 0.35f));
    p.Fill(Ring(c, 190, 8), Color(1, 1, 1, 0.65f));
    p.Fill(Ring(c, 120, 2), Color(1, 1, 1, 0.25f));
    for (int k = 0; k < 4; ++k) {
        const float a = glm::radians(90.0f * k);
        const Vec2 d(std::sin(a), -std::cos(a)), n(-d.y, d.x);
        const Vec2 tip = c + d * 168.0f;
        p.Fill(Polygon({tip, tip - d * 24.0f + n * 20.0f, tip - d * 24.0f - n * 20.0f}), Color(1, 1, 1, 0.7f));
    }
    return p;
}

Picture StickKnob(eng::FontAtlas* f) {
    Picture p(192, 192, f);
    const Vec2 c = p.centre();
    p.Fill(Circle(c + Vec2(3, 5), 90), Color(0, 0, 0, 0.35f));
    p.FillGradient(Circle(c, 90), Color(0.9f, 0.92f, 0.95f, 0.92f), Color(0.42f, 0.45f, 0.5f, 0.92f));
    p.Fill(Ring(c, 90, 5), Color(1, 1, 1, 0.95f));
    p.Fill(Ring(c, 46, 4), Color(0, 0, 0, 0.18f));
    return p;
}

Picture Point(eng::FontAtlas* f) {
    Picture p(16, 16, f);
    p.Fill(Circle({8, 8}, 7), kWhite);
    return p;
}

Picture MessageBox(eng::FontAtlas* f) {
    Picture p(512, 64, f);
    p.FillGradient(Box(0, 0, 512, 64), Color(0, 0, 0, 0.75f), Color(0, 0, 0, 0.45f));
    p.ScaleAlpha([](Vec2 q) { return std::clamp(std::min(q.x, 512 - q.x) / 80.0f, 0.0f, 1.0f); });
    return p;
}

Picture Rank(eng::FontAtlas* f) {
    Picture p(64, 64, f);
    p.Fill(Box(6, 34, 14, 24), kGrey);
    p.Fill(Box(25, 18, 14, 40), kGold);
    p.Fill(Box(44, 42, 14, 16), Color(0.7f, 0.5f, 0.3f, 1));
    p.Text("1", {32, 10}, 16, kWhite, true, 1);
    return p;
}


}  // namespace

void AddHudPictures(std::vector<Recipe>& out) {
    // Only the rim: it is drawn over the reload and swap buttons.
    out.push_back({"UI/Play/ui_button_circle", [](eng::FontAtlas* f) {
        Picture p(kButton, kButton, f);
        p.Fill(Ring(p.centre(), 62 * G, 5 * G), WithAlpha(kWhite, 0.95f));
        return p;
    }});
    out.push_back({"UI/Play/ui_button_fire", [](eng::FontAtlas* f) { return RoundButton(f, kRed, FireIcon); }});
    out.push_back({"UI/Play/ui_button_fire_auto", [](eng::FontAtlas* f) {
        return RoundButton(f, kOrange, [](Picture& p) {
            Bullet(p, At(44, 50), 0.9f * G);
            Bullet(p, At(64, 50), 0.9f * G);
            Bullet(p, At(84, 50), 0.9f * G);
            p.Text("AUTO", At(64, 96), 40, kWhite, true, 3);
        });
    }});
    out.push_back({"UI/Play/ui_button_scope", [](eng::FontAtlas* f) { return RoundButton(f, kWhite, ScopeIcon); }});
    out.push_back({"UI/Play/ui_button_medic", [](eng::FontAtlas* f) {
        return RoundButton(f, kGreen, [](Picture& p) {
            p.Fill(Union({RoundBox(52 * G, 28 * G, 24 * G, 72 * G, 4 * G), RoundBox(28 * G, 52 * G, 72 * G, 24 * G, 4 * G)}), kWhite);
            p.Fill(Union({RoundBox(56 * G, 32 * G, 16 * G, 64 * G, 3 * G), RoundBox(32 * G, 56 * G, 64 * G, 16 * G, 3 * G)}), kRed);
        });
    }});
    out.push_back({"UI/Play/ui_button_sprint", [](eng::FontAtlas* f) { return RoundButton(f, kWhite, RunnerIcon); }});
    out.push_back({"UI/Play/ui_button_hide", [](eng::FontAtlas* f) {
        return RoundButton(f, kWhite, [](Picture& p) {  // a shield: take cover
            p.Fill(Polygon({At(64, 24), At(96, 36), At(92, 76), At(64, 104), At(36, 76), At(32, 36)}), kWhite);
            p.Fill(Polygon({At(64, 34), At(86, 42), At(83, 73), At(64, 93)}), kGrey);
        });
    }});
    out.push_back({"UI/Play/ui_button_grenade", [](eng::FontAtlas* f) { return RoundButton(f, kWhite, GrenadeIcon); }});
    out.push_back({"UI/Play/ui_button_gear", [](eng::FontAtlas* f) { return RoundButton(f, kWhite, ExchangeIcon); }});
    out.push_back({"UI/Play/ui_button_fist", [](eng::FontAtlas* f) { return RoundButton(f, kWhite, FistIcon); }});
    out.push_back({"UI/Play/ui_crosshair", [](eng::FontAtlas* f) { return Crosshair(f, kWhite); }});
    out.push_back({"UI/Play/ui_crosshair_red", [](eng::FontAtlas* f) { return Crosshair(f, kRed); }});
    out.push_back({"UI/Play/ui_crosshair_hor", [](eng::FontAtlas* f) { return Tick(f, true, kWhite); }});
    out.push_back({"UI/Play/ui_crosshair_hor_red", [](eng::FontAtlas* f) { return Tick(f, true, kRed); }});
    out.push_back({"UI/Play/ui_crosshair_vert", [](eng::FontAtlas* f) { return Tick(f, false, kWhite); }});
    out.push_back({"UI/Play/ui_crosshair_vert_red", [](eng::FontAtlas* f) { return Tick(f, false, kRed); }});
    out.push_back({"UI/Play/ui_play_killed_headshot", [](eng::FontAtlas* f) { return KillIcon(f, 0); }});
    out.push_back({"UI/Play/ui_play_killed_melee", [](eng::FontAtlas* f) { return KillIcon(f, 1); }});
    out.push_back({"UI/Play/ui_play_killed_grenade", [](eng::FontAtlas* f) { return KillIcon(f, 2); }});
    out.push_back({"UI/Play/ui_play_killed_drown", [](eng::FontAtlas* f) { return KillIcon(f, 3); }});
    out.push_back({"UI/Play/ui_play_radar_point_ally", [](eng::FontAtlas* f) { return RadarPoint(f, kGreen); }});
    out.push_back({"UI/Play/ui_play_radar_point_enemy", [](eng::FontAtlas* f) { return RadarPoint(f, kRed); }});
    out.push_back({"UI/Play/ui_radar_enemy", RadarEnemy});
    // The three map pictures "UI/Play/ui_play_minimap_0N" come from tools/mapgen, drawn from the maps.
    out.push_back({"UI/Play/ui_play_minimap_circle", MinimapCircle});
    out.push_back({"Texture/ForceField", ForceField});
    out.push_back({"UI/Play/ui_play_hp", HealthBar});
    out.push_back({"UI/Play/ui_play_hp_low_danger", HpLow});
    out.push_back({"UI/Play/ui_play_hit_normal", HitMarker});
    out.push_back({"UI/Play/ui_play_stamina", BreathBar});
    out.push_back({"UI/Play/ui_play_reload", [](eng::FontAtlas* f) { return DiscButton(f, ReloadIcon); }});
    out.push_back({"UI/Play/ui_play_rank", Rank});
    out.push_back({"UI/Play/ui_play_score_red", [](eng::FontAtlas* f) { return ScoreBar(f, kRed); }});
    out.push_back({"UI/Play/ui_play_score_green", [](eng::FontAtlas* f) { return ScoreBar(f, kGreen); }});
    out.push_back({"UI/Play/ui_play_playerinfo", [](eng::FontAtlas* f) { return Panel(f, kOrange); }});
    out.push_back({"UI/Play/ui_play_playerinfo_02", [](eng::FontAtlas* f) { return Panel(f, kBlue); }});
    out.push_back({"UI/Play/ui_play_weaponinfo", WeaponBox});
    out.push_back({"UI/Play/ui_play_exit", Exit});
    out.push_back({"UI/Play/ui_play_exchange", [](eng::FontAtlas* f) { return DiscButton(f, ExchangeIcon); }});
    out.push_back({"UI/Play/ui_message_container", MessageBox});
    out.push_back({"UI/Play/ui_icon_gem", [](eng::FontAtlas* f) { return Gem(f, 64); }});
    out.push_back({"UI/Play/ui_gauge_normal", [](eng::FontAtlas* f) { return Bar(f, 256, 16, Color(0.9f, 0.9f, 0.9f, 1), Color(0.6f, 0.6f, 0.6f, 1)); }});
    out.push_back({"UI/Play/ui_gauge_ally", [](eng::FontAtlas* f) { return Bar(f, 256, 16, Color(0.45f, 0.75f, 1, 1), Color(0.15f, 0.4f, 0.85f, 1)); }});
    out.push_back({"UI/Play/ui_gauge_overlay", [](eng::FontAtlas* f) {
        Picture p(256, 16, f);
        p.Fill(Minus(RoundBox(0, 0, 256, 16, 5), RoundBox(2, 2, 252, 12, 4)), Color(0, 0, 0, 0.8f));
        p.Fill(Box(4, 3, 248, 3), Color(1, 1, 1, 0.3f));
        return p;
    }});
    out.push_back({"UI/Play/ui_rank_ally_bar", [](eng::FontAtlas* f) { return Bar(f, 512, 32, Color(0.2f, 0.45f, 0.9f, 0.8f), Color(0.1f, 0.25f, 0.6f, 0.8f)); }});
    out.push_back({"UI/Play/ui_rank_enemy_bar", [](eng::FontAtlas* f) { return Bar(f, 512, 32, Color(0.9f, 0.25f, 0.2f, 0.8f), Color(0.6f, 0.1f, 0.1f, 0.8f)); }});
    out.push_back({"UI/Play/ui_sniper_hud", Sniper});
    out.push_back({"UI/Play/ui_stick_handler_bg", StickBase});
    out.push_back({"UI/Play/ui_stick_handler", StickKnob});
    out.push_back({"UI/Play/ui_point", Point});
}

}  // namespace picgen
