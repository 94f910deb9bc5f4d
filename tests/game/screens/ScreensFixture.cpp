#include "ScreensFixture.h"

#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "game/core/SceneCall.h"

#include <filesystem>
#include <memory>

ENG_COMPONENT(StoreManagerS) {
    r.Method("OnConfirm", &StoreManagerS::OnConfirm);
    r.Method("UpdateBuyCancelPanel", &StoreManagerS::UpdateBuyCancelPanel);
}
ENG_COMPONENT(LobbyManagerS) { r.Method("OnMoreGame", &LobbyManagerS::OnMoreGame); }

void ScreensTest::SetUp() {
    mem = &eng::UseMemoryPrefs(world);
    storage = (std::filesystem::temp_directory_path() /
               ("murk-screens-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name())))
                  .string();
    std::filesystem::remove_all(storage);
    std::filesystem::create_directories(storage);
    world.Service<eng::ServiceScript>().SetStorageDir(storage);
    world.Service<eng::ServiceScript>().SetSetting("device", "language", "en");
    auto link = std::make_unique<StageEntryLink>();
    link->loadLevel = [this](const std::string& scene) { loads.push_back(scene); };
    world.SetService(std::move(link));
    world.log().SetCapture(true);
}

void ScreensTest::TearDown() { std::filesystem::remove_all(storage); }

void ScreensTest::LoadLobby() {
    ASSERT_TRUE(world.scenes().LoadScene("LobbyTest"));
    Step();
    Step();
}

void ScreensTest::Step(float seconds) {
    for (float t = 0; t < seconds - 1e-6f; t += 0.02f) world.Step(0.02f);
}

std::size_t ScreensTest::SecureWriteCount() const {
    std::size_t n = 0;
    for (const auto& w : mem->writes()) n += w.secure ? 1 : 0;
    return n;
}
