// The match and campaign heads-up displays: touch buttons, crosshairs, kill
// icons, radar and minimap, gauges, panels and the scope overlay.
#include "Picture.h"

#include <cmath>

namespace picgen {
namespace {

using namespace palette;

// A round touch button: dark disc, light rim, then the icon.
Picture RoundButton(eng::FontAtlas* f, Color rim, const std::function<void(Picture&)>& icon) {
    Picture p(128, 128, f);
    p.Fill(Circle(p.centre(), 62), Color(0.05f, 0.06f, 0.08f, 0.55f));
    p.Fill(Ring(p.centre(), 62, 5), WithAlpha(rim, 0.9f));
    if (icon) icon(p);
    return p;
}

void Bullet(Picture& p, Vec2 at, float s) {
    p.Fill(Union({RoundBox(at.x - 6 * s, at.y - 10 * s, 12 * s, 34 * s, 2 * s), Circle({at.x, at.y - 10 * s}, 6 * s)}), kGold);
    p.Fill(Box(at.x - 7 * s, at.y + 20 * s, 14 * s, 6 * s), Color(0.7f, 0.5f, 0.15f, 1));
}

void Reticle(Picture& p, Vec2 c, float r, Color col, float w) {
    p.Fill(Ring(c, r, w), col);
    p.Fill(Segment({c.x, c.y - r - 8}, {c.x, c.y - r * 0.35f}, w), col);
    p.Fill(Segment({c.x, c.y + r * 0.35f}, {c.x, c.y + r + 8}, w), col);
    p.Fill(Segment({c.x - r - 8, c.y}, {c.x - r * 0.35f, c.y}, w), col);
    p.Fill(Segment({c.x + r * 0.35f, c.y}, {c.x + r + 8, c.y}, w), col);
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

Picture Tick(eng::FontAtlas* f, bool horizontal, Color c) {
    Picture p(horizontal ? 32 : 8, horizontal ? 8 : 32, f);
    p.Fill(RoundBox(0, 0, static_cast<float>(p.width()), static_cast<float>(p.height()), 3), Color(0, 0, 0, 0.6f));
    p.Fill(RoundBox(1, 1, p.width() - 2.0f, p.height() - 2.0f, 2), c);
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

Picture Minimap(eng::FontAtlas* f, int n) {
    Picture p(256, 256, f);
    const Color ground[] = {{0.3f, 0.38f, 0.25f, 1}, {0.5f, 0.45f, 0.35f, 1}, {0.35f, 0.38f, 0.42f, 1}};
    p.Fill(Box(0, 0, 256, 256), ground[n - 1]);
    // Streets and blocks, different on each map.
    for (int k = 0; k < 4; ++k) {
        const float o = 30.0f + k * 60 + n * 7;
        p.Fill(Box(o, 0, 14, 256), Color(0.7f, 0.7f, 0.65f, 0.6f));
        p.Fill(Box(0, o + (n - 1) * 11, 256, 12), Color(0.7f, 0.7f, 0.65f, 0.6f));
    }
    for (int k = 0; k < 6; ++k)
        p.Fill(Box(20.0f + ((k * 53 + n * 31) % 200), 20.0f + ((k * 97 + n * 17) % 200), 26, 20), Color(0.15f, 0.15f, 0.18f, 0.8f));
    return p;
}

Picture MinimapCircle(eng::FontAtlas* f) {
    Picture p(256, 256, f);
    p.Fill(Ring(p.centre(), 127, 10), Color(0.1f, 0.12f, 0.15f, 0.95f));
    p.Fill(Ring(p.centre(), 118, 2), WithAlpha(kWhite, 0.7f));
    p.Fill(Polygon({{128, 2}, {138, 16}, {118, 16}}), kWhite);  // north
    return p;
}

Picture Bar(eng::FontAtlas* f, int w, int h, Color a, Color b) {
    Picture p(w, h, f);
    p.FillGradient(RoundBox(0, 0, static_cast<float>(w), static_cast<float>(h), h * 0.3f), a, b);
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

Picture Panel(eng::FontAtlas* f, int w, int h, Color accent) {
    Picture p(w, h, f);
    p.Fill(RoundBox(0, 0, static_cast<float>(w), static_cast<float>(h), 8), Color(0.05f, 0.06f, 0.08f, 0.7f));
    p.Fill(Box(0, 0, static_cast<float>(w), 3), accent);
    return p;
}

Picture ScoreBar(eng::FontAtlas* f, Color c) { return Bar(f, 128, 32, c, c * 0.6f + Color(0, 0, 0, 0.4f)); }

Picture Reload(eng::FontAtlas* f) {
    Picture p(64, 64, f);
    p.Fill(Arc({32, 32}, 26, 6, 40, 330), kWhite);
    p.Fill(Polygon({{30, 0}, {44, 8}, {30, 16}}), kWhite);
    return p;
}

Picture Exchange(eng::FontAtlas* f) {
    Picture p(64, 64, f);
    p.Fill(Segment({10, 22}, {48, 22}, 6), kWhite);
    p.Fill(Polygon({{46, 10}, {60, 22}, {46, 34}}), kWhite);
    p.Fill(Segment({16, 44}, {54, 44}, 6), kWhite);
    p.Fill(Polygon({{18, 32}, {4, 44}, {18, 56}}), kWhite);
    return p;
}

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

Picture Sniper(eng::FontAtlas* f) {
    Picture p(512, 512, f);
    p.Fill(Minus(Box(0, 0, 512, 512), Circle({256, 256}, 240)), kBlack);
    p.Fill(Ring({256, 256}, 240, 6), Color(0.1f, 0.1f, 0.1f, 1));
    p.Fill(Segment({256, 16}, {256, 496}, 2), Color(0, 0, 0, 0.9f));
    p.Fill(Segment({16, 256}, {496, 256}, 2), Color(0, 0, 0, 0.9f));
    for (int k = 1; k <= 4; ++k) {
        p.Fill(Segment({248, 256.0f + k * 30}, {264, 256.0f + k * 30}, 2), Color(0, 0, 0, 0.9f));
        p.Fill(Segment({256.0f - k * 30, 250}, {256.0f - k * 30, 262}, 2), Color(0, 0, 0, 0.9f));
        p.Fill(Segment({256.0f + k * 30, 250}, {256.0f + k * 30, 262}, 2), Color(0, 0, 0, 0.9f));
    }
    p.Fill(Circle({256, 256}, 3), kRed);
    return p;
}

Picture StickBase(eng::FontAtlas* f) {
    Picture p(256, 256, f);
    p.Fill(Circle(p.centre(), 124), Color(0.05f, 0.06f, 0.08f, 0.35f));
    p.Fill(Ring(p.centre(), 124, 6), Color(1, 1, 1, 0.6f));
    for (int k = 0; k < 4; ++k) {
        const float a = glm::radians(90.0f * k);
        const Vec2 d(std::sin(a), -std::cos(a)), n(-d.y, d.x);
        const Vec2 tip = p.centre() + d * 108.0f;
        p.Fill(Polygon({tip, tip - d * 14.0f + n * 12.0f, tip - d * 14.0f - n * 12.0f}), Color(1, 1, 1, 0.6f));
    }
    return p;
}

Picture StickKnob(eng::FontAtlas* f) {
    Picture p(128, 128, f);
    p.FillGradient(Circle(p.centre(), 60), Color(0.85f, 0.88f, 0.92f, 0.9f), Color(0.45f, 0.48f, 0.52f, 0.9f));
    p.Fill(Ring(p.centre(), 60, 4), Color(1, 1, 1, 0.9f));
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

Picture Stamina(eng::FontAtlas* f) { return Bar(f, 256, 16, Color(1, 0.9f, 0.35f, 1), Color(0.9f, 0.6f, 0.1f, 1)); }

}  // namespace

void AddHudPictures(std::vector<Recipe>& out) {
    const Color rim = kWhite;
    out.push_back({"UI/Play/ui_button_circle", [rim](eng::FontAtlas* f) { return RoundButton(f, rim, nullptr); }});
    out.push_back({"UI/Play/ui_button_fire", [rim](eng::FontAtlas* f) {
        return RoundButton(f, kRed, [](Picture& p) { Reticle(p, p.centre(), 26, kWhite, 5); p.Fill(Circle(p.centre(), 6), kRed); });
    }});
    out.push_back({"UI/Play/ui_button_fire_auto", [](eng::FontAtlas* f) {
        return RoundButton(f, kOrange, [](Picture& p) {
            Bullet(p, {44, 52}, 0.9f);
            Bullet(p, {64, 52}, 0.9f);
            Bullet(p, {84, 52}, 0.9f);
            p.Text("AUTO", {64, 96}, 20, kWhite, true, 1.5f);
        });
    }});
    out.push_back({"UI/Play/ui_button_scope", [rim](eng::FontAtlas* f) {
        return RoundButton(f, rim, [](Picture& p) { Reticle(p, p.centre(), 30, kWhite, 4); });
    }});
    out.push_back({"UI/Play/ui_button_medic", [](eng::FontAtlas* f) {
        return RoundButton(f, kGreen, [](Picture& p) {
            p.Fill(Union({RoundBox(52, 28, 24, 72, 4), RoundBox(28, 52, 72, 24, 4)}), kWhite);
            p.Fill(Union({RoundBox(56, 32, 16, 64, 3), RoundBox(32, 56, 64, 16, 3)}), kRed);
        });
    }});
    out.push_back({"UI/Play/ui_button_sprint", [rim](eng::FontAtlas* f) {
        return RoundButton(f, rim, [](Picture& p) {
            for (int k = 0; k < 3; ++k) {
                const float y = 34.0f + k * 22;
                p.Fill(Polygon({{64, y - 14}, {92, y + 8}, {82, y + 14}, {64, y}, {46, y + 14}, {36, y + 8}}), kWhite);
            }
        });
    }});
    out.push_back({"UI/Play/ui_button_hide", [rim](eng::FontAtlas* f) {
        return RoundButton(f, rim, [](Picture& p) {  // a shield: take cover
            p.Fill(Polygon({{64, 24}, {96, 36}, {92, 76}, {64, 104}, {36, 76}, {32, 36}}), kWhite);
            p.Fill(Polygon({{64, 34}, {86, 42}, {83, 73}, {64, 93}}), kGrey);
        });
    }});
    out.push_back({"UI/Play/ui_button_grenade", [rim](eng::FontAtlas* f) {
        return RoundButton(f, rim, [](Picture& p) {
            p.Fill(Circle({60, 72}, 26), Color(0.4f, 0.55f, 0.3f, 1));
            p.Fill(Box(50, 34, 20, 14), kGrey);
            p.Fill(Ring({82, 36}, 10, 4), kGrey);
            p.Fill(Segment({38, 72}, {82, 72}, 3), Color(0, 0, 0, 0.4f));
        });
    }});
    out.push_back({"UI/Play/ui_button_gear", [rim](eng::FontAtlas* f) {
        return RoundButton(f, rim, [](Picture& p) {  // swap weapon: a rifle with arrows
            p.Fill(Union({Box(28, 56, 64, 12), Box(84, 52, 16, 20), Box(40, 68, 10, 18)}), kWhite);
            p.Fill(Arc({64, 64}, 42, 5, 300, 20), kOrange);
            p.Fill(Arc({64, 64}, 42, 5, 120, 200), kOrange);
        });
    }});
    out.push_back({"UI/Play/ui_button_fist", [rim](eng::FontAtlas* f) {
        return RoundButton(f, rim, [](Picture& p) {
            p.Fill(RoundBox(38, 42, 52, 44, 12), Color(0.9f, 0.75f, 0.6f, 1));
            for (int k = 0; k < 4; ++k) p.Fill(Circle({46.0f + k * 12, 44}, 7), Color(0.95f, 0.8f, 0.65f, 1));
            p.Fill(RoundBox(46, 84, 36, 16, 4), Color(0.35f, 0.4f, 0.3f, 1));
        });
    }});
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
    for (int n = 1; n <= 3; ++n)
        out.push_back({"UI/Play/ui_play_minimap_0" + std::to_string(n), [n](eng::FontAtlas* f) { return Minimap(f, n); }});
    out.push_back({"UI/Play/ui_play_minimap_circle", MinimapCircle});
    out.push_back({"UI/Play/ui_play_hp", [](eng::FontAtlas* f) { return Bar(f, 256, 24, Color(0.45f, 0.95f, 0.4f, 1), Color(0.15f, 0.6f, 0.2f, 1)); }});
    out.push_back({"UI/Play/ui_play_hp_low_danger", HpLow});
    out.push_back({"UI/Play/ui_play_hit_normal", HitMarker});
    out.push_back({"UI/Play/ui_play_stamina", Stamina});
    out.push_back({"UI/Play/ui_play_reload", Reload});
    out.push_back({"UI/Play/ui_play_rank", Rank});
    out.push_back({"UI/Play/ui_play_score_red", [](eng::FontAtlas* f) { return ScoreBar(f, kRed); }});
    out.push_back({"UI/Play/ui_play_score_green", [](eng::FontAtlas* f) { return ScoreBar(f, kGreen); }});
    out.push_back({"UI/Play/ui_play_playerinfo", [](eng::FontAtlas* f) { return Panel(f, 256, 96, kOrange); }});
    out.push_back({"UI/Play/ui_play_playerinfo_02", [](eng::FontAtlas* f) { return Panel(f, 256, 96, kBlue); }});
    out.push_back({"UI/Play/ui_play_weaponinfo", [](eng::FontAtlas* f) { return Panel(f, 256, 96, kWhite); }});
    out.push_back({"UI/Play/ui_play_exit", Exit});
    out.push_back({"UI/Play/ui_play_exchange", Exchange});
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
