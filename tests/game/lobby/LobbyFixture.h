#pragma once
// The shipped "Lobby" scene in a fresh headless world over a stored profile.
// The loading screen records the scenes it is asked to load instead of
// loading them; clicks go through the widget event system at the widget's
// place on screen, so lock covers and switched-off buttons count.
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/services/LoadingScreen.h"
#include "engine/services/ServiceScript.h"
#include "engine/widgets/WidgetProbe.h"
#include "engine/widgets/WidgetSystem.h"
#include "game/lobby/LUI_MenuCamControl.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

class LobbyWorld {
public:
    LobbyWorld() {
        world.MakeCurrent();  // the lazy singletons the test reads are this world's
        eng::UseMemoryPrefs(world);
        // The store opens the purchase service: its ledger is this run's, not the user's.
        std::filesystem::create_directories(storage);
        world.Service<eng::ServiceScript>().SetStorageDir(storage.string());
        world.log().SetCapture(true);
        world.Service<eng::Screen>().SetSize(1280, 720);
        world.Service<eng::Input>();
    }

    // The stored profile: goods ("gold/gems/newest character") and one
    // "index/exp/stage" record per character.
    void Store(const std::string& goods, const std::vector<std::string>& chars) {
        auto& secure = world.Service<eng::SecurePrefs>();
        secure.SetString("USERGOODS", goods);
        for (std::size_t c = 0; c < chars.size(); ++c) secure.SetString("USERCHAR" + std::to_string(c), chars[c]);
    }

    // Loads the lobby and runs its first frame.
    bool Open(const std::string& scene = "Lobby") {
        if (!world.scenes().LoadScene(scene)) return false;
        Step();
        loader = eng::LoadingScreen::find();
        if (!loader) return false;
        loader->SetSceneLoadFunction([this](const std::string& name) {
            loads.push_back(name);
            return std::make_shared<eng::AsyncOpState>();
        });
        return true;
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world.Step(0.02f);
    }
    // The key that opens the menus (the press-any-key front).
    void PressAnyKey() {
        auto& input = world.Service<eng::Input>();
        input.InjectKey("space", true);
        Step();
        input.InjectKey("space", false);
        Step();
    }
    // Puts the camera on a mount at once, as the glide would after a while.
    void AtMount(const std::string& mount) {
        auto* cam = world.FindObjectOfType<LUI_MenuCamControl>();
        eng::GameObject* m = eng::WidgetProbe::Find(world, "Mounts/" + mount);
        ASSERT_NE(cam, nullptr);
        ASSERT_NE(m, nullptr);
        cam->setMount(&m->transform());
        cam->transform().SetPositionAndRotation(m->transform().position(), m->transform().rotation());
        Step();
    }
    // A click in the middle of the widget, as the mouse would do it; false
    // when the widget is not on screen.
    bool Click(const std::string& path) {
        const auto r = eng::WidgetProbe::ScreenRect(world, path);
        if (!r) return false;
        const float h = static_cast<float>(world.Service<eng::Screen>().height());
        const eng::Vec2 p{r->x + r->width / 2, h - (r->y + r->height / 2)};
        auto& input = world.Service<eng::Input>();
        input.InjectMouseMove(p);
        input.InjectMouseButton(0, true);
        Step();
        input.InjectMouseButton(0, false);
        Step();
        return true;
    }
    template <class T>
    T* Find(const std::string& path) {
        eng::GameObject* go = eng::WidgetProbe::Find(world, path);
        return go ? go->GetComponent<T>() : nullptr;
    }

    ~LobbyWorld() { std::filesystem::remove_all(storage); }

    const std::filesystem::path storage =
        std::filesystem::temp_directory_path() / ("murk-lobby-" + std::to_string(::getpid()));
    eng::World world;
    eng::LoadingScreen* loader = nullptr;
    std::vector<std::string> loads;
};

// Paths of stage n's widgets on the campaign board.
inline std::string StagePath(int n) {
    const int chapter = n <= 10 ? 1 : n <= 20 ? 2 : n <= 30 ? 3 : n <= 40 ? 4 : n <= 50 ? 5 : 6;
    char buf[96];
    std::snprintf(buf, sizeof buf, "Menus/CampaignBoard/StageView/Chapter%d/Stage%02d", chapter, n);
    return buf;
}
