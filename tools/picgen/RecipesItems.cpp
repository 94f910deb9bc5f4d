// Weapon cards of the shop and the store's gold and gem packs.
#include "Picture.h"

#include <algorithm>
#include <cstdio>

namespace picgen {
namespace {

using namespace palette;

// Pads to two digits, so 7 gives "07" and 12 stays "12"; snprintf cuts a longer result to fit the
// buffer.
std::string Two(int n) {
    char b[8];
    std::snprintf(b, sizeof b, "%02d", n);
    return b;
}

// Weapon silhouettes by family: pistol, rifle, shotgun, sniper, machine gun.
Picture Weapon(eng::FontAtlas* f, int n) {
    Picture p(256, 128, f);
    p.FillGradient(RoundBox(0, 0, 256, 128, 10), Color(0.2f, 0.23f, 0.27f, 0.95f), Color(0.1f, 0.11f, 0.13f, 0.95f));
    // Numbers start at 1 and the five families repeat: 1 and 6 give 0, the pistol, while 4 gives
    // 3, the sniper.
    const int family = (n - 1) % 5;
    const float len = family == 0 ? 110.0f : family == 3 ? 196.0f : 170.0f;
    // The shift keeps body and stock inside the picture: the sniper starts at 46, its stock
    // reaches back to 16 and its barrel ends at 242.
    const float x0 = 128 - len / 2 + (family == 0 ? 0.0f : 16.0f);  // room for the stock
    const Color metal(0.75f, 0.77f, 0.8f, 1);
    const Color grip(0.35f, 0.25f, 0.15f, 1);
    p.Fill(RoundBox(x0, 50, len * 0.7f, 18, 4), metal);                  // body
    p.Fill(Box(x0 + len * 0.7f, 55, len * 0.3f, 7), metal);              // barrel
    p.Fill(Polygon({{x0 + len * 0.18f, 66}, {x0 + len * 0.3f, 66}, {x0 + len * 0.26f, 100}, {x0 + len * 0.12f, 100}}), grip);
    if (family != 0) p.Fill(Polygon({{x0, 52}, {x0 - 30, 60}, {x0 - 30, 80}, {x0, 68}}), grip);  // stock
    // The multiplication scales alpha too, so the added 0.2 brings it back to 1 and the magazine
    // is darker but still opaque.
    if (family == 1 || family == 4) p.Fill(RoundBox(x0 + len * 0.38f, 66, 14, 30, 3), metal * 0.8f + Color(0, 0, 0, 0.2f));
    if (family == 3) p.Fill(RoundBox(x0 + len * 0.25f, 36, len * 0.3f, 12, 5), kDark);  // scope
    if (family == 2) p.Fill(Box(x0 + len * 0.55f, 68, len * 0.3f, 8), grip);          // pump
    if (family == 4) p.Fill(Box(x0 + len * 0.75f, 62, 10, 20), kDark);                 // bipod foot
    p.Text("No." + Two(n), {210, 18}, 18, kWhite, true, 1.5f);
    return p;
}

Picture Gold(eng::FontAtlas* f, int i) {
    Picture p(128, 128, f);
    const int stacks = 1 + i / 2;
    const int height = 2 + i;
    for (int s = 0; s < stacks; ++s) {
        // Spreads the stacks evenly about the middle: four of them stand at 25, 51, 77 and 103.
        const float cx = 64 + (s - (stacks - 1) * 0.5f) * 26;
        for (int k = 0; k < height; ++k) {
            // Coins go from the bottom up, 8 pixels apart, so each overlaps the one below; odd
            // stacks sit 4 pixels higher.
            const float y = 108.0f - k * 8 - (s % 2) * 4;
            p.Fill(RoundBox(cx - 18, y - 6, 36, 12, 6), Color(0.75f, 0.55f, 0.1f, 1));
            p.Fill(RoundBox(cx - 18, y - 8, 36, 10, 5), kGold);
        }
    }
    p.Text(std::to_string(i + 1), {108, 16}, 18, kWhite, true, 1.5f);
    return p;
}

Picture Gems(eng::FontAtlas* f, int i) {
    Picture p(128, 128, f);
    const int count = 1 + i;
    for (int k = 0; k < count; ++k) {
        // A fixed scatter from -35 to 34 about the middle, so each run draws the same heap: k = 0,
        // 1, 2 give 29, 66 and 33.
        const float cx = 64 + ((k * 37) % 70) - 35.0f;
        const float cy = 84 - (k / 3) * 14.0f + (k % 2) * 8;
        // Bigger packs get smaller gems, and later gems shrink within a pack: a single gem has
        // scale 1.05, eight run from 0.70 down to 0.49.
        const float s = std::max(0.45f, 1.1f - 0.08f * static_cast<float>(count)) + 0.03f * static_cast<float>(count - k);
        auto P = [&](float x, float y) { return Vec2(cx + (x - 32) * s, cy + (y - 32) * s); };
        p.Fill(Polygon({P(16, 8), P(48, 8), P(60, 24), P(32, 58), P(4, 24)}), kGem);
        p.Fill(Polygon({P(16, 8), P(48, 8), P(40, 24), P(24, 24)}), Color(0.85f, 1, 1, 1));
        p.Fill(Polygon({P(4, 24), P(24, 24), P(32, 58)}), kGem * 0.7f + Color(0, 0, 0, 0.3f));
    }
    p.Text(std::to_string(i + 1), {108, 16}, 18, kWhite, true, 1.5f);
    return p;
}

}  // namespace

void AddItemPictures(std::vector<Recipe>& out) {
    for (int n = 1; n <= 20; ++n)
        out.push_back({"UI/Item/ui_item_wp_" + Two(n), [n](eng::FontAtlas* f) { return Weapon(f, n); }});
    // File numbers start at 00 but the drawn label at 1. The lambdas copy i because they run after
    // this loop has ended.
    for (int i = 0; i < 8; ++i) {
        out.push_back({"UI/Store/ui_store_gold_" + Two(i), [i](eng::FontAtlas* f) { return Gold(f, i); }});
        out.push_back({"UI/Store/ui_store_gem_" + Two(i), [i](eng::FontAtlas* f) { return Gems(f, i); }});
    }
}

}  // namespace picgen
