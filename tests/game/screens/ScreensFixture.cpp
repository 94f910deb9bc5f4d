/*
 * Builds the fresh world the screen tests run in and steps it in fixed frames. LoadLobby swaps the
 * loading screen's load function for a recorder, so tests compare scene names in loads while the
 * lobby stays in place.
 */
#include "ScreensFixture.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/services/LoadingScreen.h"

#include <filesystem>
#include <memory>

ENG_COMPONENT(StoreManagerS) {}
ENG_COMPONENT(LobbyManagerS) {}

void ScreensTest::SetUp() {
    mem = &eng::UseMemoryPrefs(world);
    storage = (std::filesystem::temp_directory_path() /
               ("murk-screens-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                  .string();
    // Clears what an aborted run of the same test may have left, as the folder name is fixed by
    // the test name.
    std::filesystem::remove_all(storage);
    std::filesystem::create_directories(storage);
    world.Service<eng::ServiceScript>().SetStorageDir(storage);
    world.Service<eng::ServiceScript>().SetSetting("device", "language", "en");
    world.log().SetCapture(true);
}

void ScreensTest::TearDown() { std::filesystem::remove_all(storage); }

void ScreensTest::LoadLobby() {
    ASSERT_TRUE(world.scenes().LoadScene("LobbyTest"));
    // The scene's loading screen records each scene the stage entry begins
    // and refuses to load it, so it is free for the next request.
    auto* loader = world.FindObjectOfType<eng::LoadingScreen>();
    ASSERT_NE(loader, nullptr);
    // Without a fade a request reaches the recorder at once, so tests can read loads right after a
    // press.
    loader->fadeInTime = 0;
    loader->SetSceneLoadFunction([this](const std::string& scene) {
        loads.push_back(scene);
        return eng::AsyncOp();
    });
    Step();
    Step();
}

void ScreensTest::Step(float seconds) {
    // The small margin keeps float rounding from adding a frame: the default 0.02 runs exactly
    // one.
    for (float t = 0; t < seconds - 1e-6f; t += 0.02f) world.Step(0.02f);
}

std::size_t ScreensTest::SecureWriteCount() const {
    std::size_t n = 0;
    for (const auto& w : mem->writes()) n += w.secure ? 1 : 0;
    return n;
}
