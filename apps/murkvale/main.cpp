// The game: parses the command line, makes the world, loads the first scene
// and steps frames until asked to quit (or for --frames N frames).
#include "engine/core/Core.h"
#include "engine/core/FrameClock.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/input/Platform.h"
#include "engine/prefs/SecurePrefs.h"
#include "engine/services/Reachability.h"
#include "engine/window/Window.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

bool ParseSize(const std::string& text, int& w, int& h) {
    return std::sscanf(text.c_str(), "%dx%d", &w, &h) == 2 && w > 0 && h > 0;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Murkvale"};
    bool headless = false;
    std::string scene, size = "1280x720", dataDir, screenshot, inputScript, platform, server;
    long frames = 0;
    std::uint32_t seed = 12345;
    bool realtime = false;
    std::vector<std::string> reports;
    long reportFrame = 0;
    app.add_flag("--headless", headless, "Run without a window");
    app.add_option("--scene", scene, "Scene to start with (default: the boot scene of data/build.json)");
    app.add_option("--frames", frames, "Stop after this many frames (0: run until quit)");
    app.add_option("--seed", seed, "Random seed");
    app.add_option("--data", dataDir, "Data folder");
    app.add_option("--size", size, "Screen size WxH");
    app.add_option("--screenshot", screenshot, "Write a PNG of the last frame");
    app.add_option("--input-script", inputScript, "Replay scripted input (JSON)");
    app.add_option("--platform", platform, "Platform kind (desktop, android, ios)");
    app.add_option("--server", server, "Room server host:port");
    app.add_flag("--realtime", realtime, "Pace a --frames run to 60 frames a second (runs against other processes)");
    app.add_option("--report", reports, "Log where the objects of this name stand (repeatable), at the end");
    app.add_option("--report-frame", reportFrame, "... or after this frame");
    CLI11_PARSE(app, argc, argv);

    eng::WorldOptions options;
    options.dataDir = dataDir;
    options.seed = seed;
    options.headless = true;  // the window module takes over when it is linked
    options.platform = platform;
    options.server = server;
    options.inputScript = inputScript;
    options.echoLog = true;
    if (!ParseSize(size, options.width, options.height)) {
        std::fprintf(stderr, "murkvale: --size must look like 1280x720\n");
        return 2;
    }
    if (!platform.empty()) {
        eng::PlatformKind kind;
        if (!eng::Platform::Parse(platform, kind)) {
            std::fprintf(stderr, "murkvale: unknown --platform '%s' (desktop, android, ios)\n", platform.c_str());
            return 2;
        }
    }
    if (headless && !screenshot.empty()) {
        std::fprintf(stderr, "murkvale: --screenshot needs the window; drop --headless\n");
        return 2;
    }
    // Without a display the window still renders, offscreen (EGL).
    if (!headless && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER"))
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    options.headless = headless;

    eng::World world(options);
    world.Service<eng::Input>();   // replays --input-script from the first frame
    eng::GUI::Install(world);      // immediate-mode passes from the first frame on
    // The encrypted store's key derivation holds its work memory for a moment:
    // before the window, the driver and the scene hold theirs, so the two
    // never add up in the process's peak.
    world.Service<eng::SecurePrefs>();
    std::unique_ptr<eng::Window> window;
    if (!headless) {
        eng::WindowOptions wo;
        wo.width = options.width;
        wo.height = options.height;
        wo.vsync = screenshot.empty();
        std::string err;
        window = eng::Window::Open(world, wo, &err);
        if (!window) {
            std::fprintf(stderr, "murkvale: cannot open the window (%s)%s\n", err.c_str(), screenshot.empty() ? "; running headless" : "");
            if (!screenshot.empty()) return 1;
        }
    }
    auto& scenes = world.scenes();
    if (scene.empty()) {
        if (scenes.buildList().empty()) {
            std::fprintf(stderr, "murkvale: no scenes in %s/build.json\n", world.dataDir().c_str());
            return 1;
        }
        scene = scenes.buildList().front();
    }
    if (!scenes.LoadScene(scene)) return 1;

    // --frames runs step a fixed 1/60 s so they repeat exactly; open-ended runs
    // step by the measured frame time, so game time follows the wall clock
    // whatever the display rate. Without vsync the loop sleeps to 60 frames a
    // second; with it, a short floor guards drivers that grant the interval
    // but do not wait.
    const bool bounded = frames > 0;
    eng::FrameClock::Options clockOptions;
    clockOptions.fixed = bounded;
    const bool vsync = window && window->vsync();
    if (!bounded) clockOptions.minFrameSeconds = vsync ? 1.0 / 250 : 1.0 / 60;
    if (bounded && realtime) clockOptions.minFrameSeconds = 1.0 / 60;  // fixed steps that keep to the clock
    eng::FrameClock clock(clockOptions);
    auto report = [&] {
        for (const std::string& name : reports) {
            world.ForEachObject([&](eng::GameObject& go) {
                if (go.name() != name) return;
                const eng::Vec3 p = go.transform().position();
                char line[160];
                std::snprintf(line, sizeof line, "murkvale: object %s at %.2f %.2f %.2f", name.c_str(), p.x, p.y, p.z);
                eng::Log(line);
            });
        }
    };
    for (long f = 0; !world.quitRequested() && (!bounded || f < frames); ++f) {
        world.Step(clock.NextDelta());
        if (f + 1 == reportFrame) report();
        // F8 plays the device going offline and back, for the offline popups.
        if (world.Service<eng::Input>().GetKeyDown("f8")) {
            auto& net = world.Service<eng::Reachability>();
            net.ToggleReachable();
            eng::Log(std::string("murkvale: internet ") + (net.reachable() ? "reachable" : "unreachable"));
        }
        clock.Pace();
    }
    if (!screenshot.empty()) {
        if (!window || !window->Screenshot(screenshot)) {
            std::fprintf(stderr, "murkvale: could not write %s\n", screenshot.c_str());
            return 1;
        }
        eng::Log("murkvale: wrote " + screenshot);
    }
    if (reportFrame <= 0) report();
    char gameTime[32];
    std::snprintf(gameTime, sizeof gameTime, "%.2f", world.time().unscaledTime);
    eng::Log("murkvale: ran " + std::to_string(world.time().frameCount) + " frames (" + gameTime + " s) of scene '" + scene + "'");
    return 0;
}
