// Writes the generated pictures as PNG files under data/resources.
#include "Picture.h"

#include "engine/core/Resources.h"
#include "engine/text/FontAtlas.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>

int main(int argc, char** argv) {
    CLI::App app{"Generates the game's pictures"};
    std::string out = PICGEN_RESOURCES_DIR;
    std::string only;
    std::string font;
    bool list = false;
    app.add_option("--out", out, "resources folder to write into");
    app.add_option("--only", only, "only paths starting with this");
    app.add_option("--font", font, "font file (default: $MURKVALE_FONT, then the system font)");
    app.add_flag("--list", list, "print the paths and exit");
    // On --help or a bad argument this macro returns from main with CLI11's exit code, so nothing
    // below runs.
    CLI11_PARSE(app, argc, argv);

    std::vector<picgen::Recipe> recipes;
    picgen::AddUiPictures(recipes);
    picgen::AddHudPictures(recipes);
    picgen::AddItemPictures(recipes);
    picgen::AddScreenPictures(recipes);
    picgen::AddLobbyPictures(recipes);

    // The recipes have not drawn anything yet, so listing works without a font and writes no
    // files.
    if (list) {
        for (const auto& r : recipes) std::printf("%s\n", r.path.c_str());
        return 0;
    }
    const std::string fontFile = eng::FindFontFile(font);
    std::string error;
    // The atlas lives until main returns, so the plain pointer handed to each recipe stays valid
    // through the loop.
    auto atlas = fontFile.empty() ? nullptr : eng::FontAtlas::Open(fontFile, &error);
    if (!atlas) {
        std::fprintf(stderr, "picgen: no usable font (%s); pictures with text need one\n", error.c_str());
        return 1;
    }
    int written = 0;
    for (const auto& r : recipes) {
        // Searching at position 0 only makes this a prefix test, not a folder test: "UI/Lo" keeps
        // both UI/Lobby and UI/Loading.
        if (!only.empty() && r.path.rfind(only, 0) != 0) continue;
        const std::filesystem::path file = std::filesystem::path(out) / (r.path + ".png");
        // Recipe paths contain folders, which must exist before the PNG can be written.
        std::filesystem::create_directories(file.parent_path());
        const eng::Texture2D tex = r.make(atlas.get()).ToTexture();
        // The first failed write ends the run; pictures written before it stay on disk.
        if (!eng::WritePng(file.string(), tex)) {
            std::fprintf(stderr, "picgen: cannot write %s\n", file.string().c_str());
            return 1;
        }
        ++written;
    }
    std::printf("picgen: %d pictures written under %s\n", written, out.c_str());
    return 0;
}
