// Writes the popup and help pictures as PNG files under data/resources.
#include "Picture.h"

#include "engine/core/Resources.h"
#include "engine/text/FontAtlas.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

namespace {

using namespace picgen;
using namespace picgen::palette;

// An info mark in a ring: the popup's default picture.
Picture Info(eng::FontAtlas* f) {
    Picture p(160, 160, f);
    p.Fill(Circle(p.centre(), 70), WithAlpha(kDark, 0.9f));
    p.Fill(Ring(p.centre(), 66, 6), kOrange);
    p.Fill(Circle({80, 48}, 10), kWhite);
    p.Fill(RoundBox(71, 68, 18, 56, 6), kWhite);
    return p;
}

// A soft round light behind the picture.
Picture Glow(eng::FontAtlas* f) {
    Picture p(256, 256, f);
    // The whole square is filled with opaque white first because the next step only scales alpha;
    // the shape of the light comes entirely from that falloff.
    p.Fill(Box(0, 0, 256, 256), kWhite);
    p.ScaleAlpha([](Vec2 q) {
        // Distance from the centre in units of half the side: 0 in the middle, 1 where the circle
        // touches the edges, about 1.41 in the corners.
        const float d = glm::length(q - Vec2(128, 128)) / 128.0f;
        // The square gives a soft fade: halfway out, d = 0.5 leaves a quarter of the alpha. The
        // cut at 1 is needed because (1 - d) squared grows again beyond it, which would light up
        // the corners at about 0.17.
        return d >= 1 ? 0.0f : (1 - d) * (1 - d);
    });
    return p;
}

// A rifle in a frame: the bought-weapon picture.
Picture Weapon(eng::FontAtlas* f) {
    Picture p(256, 140, f);
    p.Fill(RoundBox(4, 4, 248, 132, 14), WithAlpha(kPanel, 0.95f));
    // Subtracting a box inset by 4 on each side leaves a 4-pixel border over the panel. The inner
    // radius is smaller (11 against 14) so that the band keeps a similar width round the corners.
    p.Fill(Minus(RoundBox(4, 4, 248, 132, 14), RoundBox(8, 8, 240, 124, 11)), kGold);
    p.Fill(Union({Box(40, 60, 150, 16), Box(190, 64, 36, 8), Polygon({{40, 60}, {70, 60}, {58, 100}, {36, 100}}),
                  Box(100, 76, 14, 26), Box(120, 50, 40, 10)}),
           Color(0.75f, 0.78f, 0.82f, 1));
    p.Text("NEW", {200, 112}, 18, kYellow, true, 1.5f);
    return p;
}

// A soldier's silhouette with a star: the new-character picture.
Picture NewChar(eng::FontAtlas* f) {
    Picture p(256, 140, f);
    p.Fill(RoundBox(4, 4, 248, 132, 14), WithAlpha(kPanel, 0.95f));
    p.Fill(Union({Circle({128, 40}, 20), RoundBox(100, 62, 56, 60, 16)}), Color(0.35f, 0.55f, 0.35f, 1));
    // Ten points alternate between the star's tips and notches, mirrored about x = 200 (207 with
    // 193, 226 with 174). Move them in pairs to keep it symmetrical.
    p.Fill(Polygon({{200, 24}, {207, 42}, {226, 42}, {211, 53}, {217, 72}, {200, 61}, {183, 72}, {189, 53},
                    {174, 42}, {193, 42}}),
           kYellow);
    return p;
}

Picture Check(eng::FontAtlas* f) {
    Picture p(48, 48, f);
    // Both strokes share the point (20, 36), so the tick has no gap at its corner.
    p.Fill(Union({Segment({10, 26}, {20, 36}, 6), Segment({20, 36}, {39, 12}, 6)}), kWhite);
    return p;
}

// The four help pages: move, shoot, melee and grenade, reload and zoom.
Picture HelpPage(eng::FontAtlas* f, int page) {
    Picture p(860, 480, f, Color(0.1f, 0.12f, 0.15f, 1));
    p.Fill(Minus(Box(0, 0, 860, 480), Box(4, 4, 852, 472)), kOrange);
    // Indexed directly by page, so page must be 0 to 3. The order has to match the cases of the
    // switch below, where page 3 is the default.
    const char* titles[] = {"Moving Zone", "Shooting Zone", "Melee/Grenade", "Reload/Change Weapon"};
    p.Text(titles[page], {430, 50}, 34, kWhite, true, 1.5f);
    // The screen with the zone marked.
    p.Fill(RoundBox(130, 100, 600, 320, 18), Color(0.2f, 0.24f, 0.28f, 1));
    switch (page) {
        case 0:
            // This zone spans x from 140 to 430 and the one on page 1 spans 430 to 720, so they
            // meet at the middle of the 860-wide page.
            p.Fill(RoundBox(140, 110, 290, 300, 14), WithAlpha(kBlue, 0.45f));
            p.Fill(Ring({285, 290}, 60, 8), kWhite);
            p.Fill(Circle({285, 290}, 26), WithAlpha(kWhite, 0.8f));
            break;
        case 1:
            p.Fill(RoundBox(430, 110, 290, 300, 14), WithAlpha(kRed, 0.45f));
            p.Fill(Circle({600, 300}, 44), kRed);
            p.Fill(Ring({575, 200}, 30, 4), kWhite);
            break;
        case 2:
            p.Fill(Circle({620, 330}, 40), kGrey);
            p.Fill(Circle({520, 350}, 34), kGreen);
            p.Text("G", {520, 350}, 30, kWhite, true);
            break;
        default:
            p.Fill(Circle({640, 190}, 36), kYellow);
            p.Fill(Circle({640, 290}, 36), kBlue);
            p.Text("R", {640, 190}, 30, kDark, true);
            p.Text("+", {640, 290}, 34, kWhite, true);
            break;
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Generates the popup and help pictures"};
    std::string out = SCREENPICS_RESOURCES_DIR, font;
    bool list = false;
    app.add_option("--out", out, "resources folder to write into");
    app.add_option("--font", font, "font file (default: $MURKVALE_FONT, then the system font)");
    app.add_flag("--list", list, "print the paths and exit");
    // On a bad option or --help this macro returns from main, so nothing below runs.
    CLI11_PARSE(app, argc, argv);

    // Each recipe pairs a path, without folder or extension, with a function that draws the
    // picture. Nothing is drawn until make is called, so building the list needs no font.
    std::vector<Recipe> recipes{
        {"UI/Popup/ui_popup_info", Info},       {"UI/Popup/ui_popup_glow", Glow},
        {"UI/Popup/ui_popup_weapon", Weapon},   {"UI/Popup/ui_popup_newchar", NewChar},
        {"UI/Popup/ui_popup_check", Check},
    };
    // The index is captured by value since the lambda is called after the loop has ended. File
    // numbers start at 1: i = 0 gives ui_help_01.
    for (int i = 0; i < 4; ++i)
        recipes.push_back({"UI/Help/ui_help_0" + std::to_string(i + 1), [i](eng::FontAtlas* f) { return HelpPage(f, i); }});

    // Handled before the font lookup, so listing works on a machine with no usable font.
    if (list) {
        for (const auto& r : recipes) std::printf("%s\n", r.path.c_str());
        return 0;
    }
    std::string error;
    const std::string fontFile = eng::FindFontFile(font);
    // An empty path and a failed open both end as a null atlas, so the one check below covers
    // them.
    auto atlas = fontFile.empty() ? nullptr : eng::FontAtlas::Open(fontFile, &error);
    if (!atlas) {
        std::fprintf(stderr, "screenpics: no usable font (%s)\n", error.c_str());
        return 1;
    }
    for (const auto& r : recipes) {
        // The recipe path contains subfolders, so the parent folder is created for each file;
        // folders that already exist are left alone.
        const std::filesystem::path file = std::filesystem::path(out) / (r.path + ".png");
        std::filesystem::create_directories(file.parent_path());
        // The atlas stays owned by main and is only lent to the recipe. The first failed write
        // ends the run, leaving the pictures already written in place.
        if (!eng::WritePng(file.string(), r.make(atlas.get()).ToTexture())) {
            std::fprintf(stderr, "screenpics: cannot write %s\n", file.string().c_str());
            return 1;
        }
    }
    std::printf("screenpics: %zu pictures written under %s\n", recipes.size(), out.c_str());
    return 0;
}
