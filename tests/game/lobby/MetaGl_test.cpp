// The weapon shop, the mission board and the store in the shipped lobby
// through the real GL path, on an English and on a Korean device, written
// into the build folder as shop-*.png, missions-*.png and store-*.png
// (docs/screens keeps copies). Each picture must show its screen's texts on
// their plates.
#include "engine/core/Clock.h"
#include "engine/core/Core.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/RenderService.h"
#include "engine/services/ServiceScript.h"
#include "engine/text/TextSystem.h"
#include "engine/widgets/WidgetProbe.h"
#include "engine/window/Window.h"
#include "game/lobby/LUI_MenuCamControl.h"
#include "game/lobby/StoreManagerS.h"
#include "game/lobby/WeaponSelector.h"
#include "game/screens/PopupManagerS.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Measures the spread between the darkest and the brightest pixel, taking a pixel's brightness as
// the sum of its three channels. A plain plate gives 0 and, with channels from 0 to 1, black
// beside white gives 3. The start values are the opposite extremes, so an empty rectangle yields
// -3 and fails any positive threshold.
float Contrast(const eng::Texture2D& shot, eng::Rect r) {
    float lo = 3, hi = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.yMax()); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.xMax()); ++x) {
            const eng::Color c = shot.GetPixel(x, y);
            lo = std::min(lo, c.r + c.g + c.b);
            hi = std::max(hi, c.r + c.g + c.b);
        }
    return hi - lo;
}

// One picture: how the screen is brought up, what must read on it.
struct Shot {
    const char* file;
    // The shots of a device run in list order in the same world, so this starts from whatever the
    // shot before left open.
    std::function<void(eng::World&)> show;
    // Paths whose area must have contrast in the picture; their wording is not looked at here.
    std::vector<const char*> readable;
    std::vector<std::pair<const char*, const char*>> texts;  // widget, expected text
};

// Hands the mount's transform to the menu camera as its new target. The camera glides there over
// the following frames, so a picture has to wait for it. The lobby scene must be loaded, since the
// camera control is looked up in it.
void MountAt(eng::World& world, const char* mount) {
    world.FindObjectOfType<LUI_MenuCamControl>()->setMount(
        &eng::WidgetProbe::Find(world, std::string("Mounts/") + mount)->transform());
}

void ClosePopup(eng::World&) {
    if (PopupManagerS* popup = PopupManagerS::inst()) popup->OnOK();
}

struct Device {
    const char* lang;
    const char* character;  // the stored record of character 0
    // Clear counts separated by slashes: "3/0/0" shows as 3/5 on ModeShot, and the second number
    // of "7/1/0" as 1/2 on ModeSnipe.
    const char* missionMode;
    // One flag for each of the 30 total missions, in row order, where 1 means collected. The
    // Korean record has rows 0, 10 and 15 collected.
    const char* stateTotal;
    std::vector<Shot> shots;
};

TEST(MetaGl, ShopMissionsAndStoreInBothLanguages) {
    // SDL picks its drivers when it starts up, so both variables must be set before a window is
    // opened. The last argument replaces values already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::vector<Device> devices = {
        {"en", "0/29000/24", "3/0/0", "0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0",
         {{"shop-en.png",
           [](eng::World& w) {
               MountAt(w, "Weapon");
               WeaponSelector::inst()->SelectUpgrade(1);
           },
           {"Menus/WeaponBoard/Shop/Stats/Stat0/Value", "Menus/WeaponBoard/Shop/Slot0/Name",
            "Menus/WeaponBoard/Shop/Actions/Upgrade/Label"},
           {{"Menus/WeaponBoard/Shop/Stats/Stat0/Value", "97"},
            {"Menus/WeaponBoard/Shop/Stats/Stat0/Bonus", "(+18)"},
            {"Menus/WeaponBoard/Shop/Stats/Stat1/Share", "20%"},
            {"Menus/WeaponBoard/Shop/Actions/Upgrade/Gold/Value", "5760"}}},
          {"missions-en.png", [](eng::World& w) { MountAt(w, "Mission"); },
           {"Menus/MissionBoard/Modes/ModeShot/Ratio", "Menus/MissionBoard/Title"},
           {{"Menus/MissionBoard/Modes/ModeShot/Ratio", "Stage Clear 3/5"},
            {"Menus/MissionBoard/Modes/ModeShot/Circle/Ratio", "60%"}}},
          {"store-en.png",
           [](eng::World& w) {
               MountAt(w, "Main");
               eng::WidgetProbe::Press(w, "Menus/MainBoard/Menu/Shop");
           },
           {"Overlay/Store/Windows/Gem/Pack1/Amount", "Overlay/Store/Windows/Gem/Pack1/Buy/Value"},
           {{"Overlay/Store/Windows/Gem/Pack1/Buy/Value", "₩1,200"},
            {"Overlay/Store/Windows/Gem/Pack0/Buy/Value", "FREE"}}}}},
        {"ko", "0/66000/24", "7/1/0", "1/0/0/0/0/0/0/0/0/0/1/0/0/0/0/1/0/0/0/0/0/0/0/0/0/0/0/0/0/0",
         {{"shop-ko.png",
           [](eng::World& w) {
               MountAt(w, "Weapon");
               // This weapon costs 1680 gems and the profile holds 85, so the purchase is refused
               // and the popup with the reason is what the picture shows.
               WeaponSelector::inst()->SelectWeapon(13);
               WeaponSelector::inst()->OnBuy();
           },
           {"Menus/WeaponBoard/Shop/Stats/Info/Text", "PopupCanvas/Popup/Title"},
           {{"Menus/WeaponBoard/Shop/Stats/Info/Text", "Required: Level 28"},
            {"Menus/WeaponBoard/Shop/Actions/Buy/Gem/Value", "1680"},
            {"PopupCanvas/Popup/Title", "무기를 구입할 수 없습니다"},
            {"PopupCanvas/Popup/Sub", "보석이 부족합니다"}}},
          {"missions-ko.png",
           [](eng::World& w) {
               // The refusal from the shop picture is still open at this point, and a press on a
               // widget under an open popup can be turned down.
               ClosePopup(w);
               MountAt(w, "Mission");
               eng::WidgetProbe::Press(w, "Menus/MissionBoard/Lists/TotalTab");
           },
           {"Menus/MissionBoard/Modes/ModeSnipe/Ratio"},
           {{"Menus/MissionBoard/Modes/ModeSnipe/Ratio", "Shot Clear 1/2"},
            {"Menus/MissionBoard/Modes/ModeSnipe/Circle/Ratio", "50%"}}},
          {"store-ko.png",
           [](eng::World& w) {
               MountAt(w, "Main");
               eng::WidgetProbe::Press(w, "Menus/MainBoard/Menu/Shop");
               // The outcome has to be scripted before the purchase starts, so that the store
               // meets a failure.
               w.Service<eng::ServiceScript>().Set("purchases", "purchase",
                                                   {{"result", "failure"}, {"reason", "UserCancelled"}});
               StoreManagerS::inst()->OnBuyGem(0);
           },
           {"Overlay/Store/Windows/BuyCancel/Text", "PopupCanvas/Popup/Title"},
           {{"PopupCanvas/Popup/Title", "결제 실패!"}, {"PopupCanvas/Popup/Sub", "확인 후 이용해 주시기 바랍니다."}}}}},
    };
    for (const Device& d : devices) {
        // A new world for each device, so no language, profile or open window carries over from
        // the one before.
        eng::World world;
        // Without a font there are no glyphs to measure. The skip leaves the whole test, not just
        // this device, and comes before the storage folder is touched.
        if (!world.Service<eng::TextSystem>().font()) GTEST_SKIP() << "no font installed (fonts-wqy-microhei)";
        eng::UseMemoryPrefs(world);
        auto& script = world.Service<eng::ServiceScript>();
        const auto storage = std::filesystem::temp_directory_path() / "murk-meta-gl";
        // The folder's name is fixed, and a failed ASSERT returns before the removal at the end,
        // so leftovers are cleared here too.
        std::filesystem::remove_all(storage);
        script.SetStorageDir(storage.string());
        script.SetSetting("device", "language", d.lang);
        auto& secure = world.Service<eng::SecurePrefs>();
        // The records go in before the scene is loaded, because the lobby reads the profile when
        // it starts.
        secure.SetString("USERGOODS", "52300/85/0");
        secure.SetString("USERCHAR0", d.character);
        secure.SetString("USER0ITEM4", "0/4/1/3/2/0/1");
        // The first number is the weapon in slot 0, so the shop opens on weapon 4, whose record is
        // set just above.
        secure.SetString("USER0SLOT", "4/1");
        // The day's snapshot must carry today's date. With another date the daily counters would
        // start again from the totals.
        secure.SetString("USERMISSIONDATE", world.Service<eng::DateClock>().Format("yyyyMMdd"));
        secure.SetString("USER0MISSIONTOTAL", "1470/349/69/07/4/2");
        secure.SetString("USER0MISSIONDAY", "1300/480/32/10/0/0");
        secure.SetString("USER0MISSIONSTATEDAY", "0/0/1/0/0/0");
        secure.SetString("USER0MISSIONSTATETOTAL", d.stateTotal);
        secure.SetString("USER0MISSIONMODE", d.missionMode);
        eng::WindowOptions opts;
        opts.hidden = true;
        opts.vsync = false;
        std::string error;
        // Declared after the world and so closed before the world is destroyed.
        auto window = eng::Window::Open(world, opts, &error);
        ASSERT_TRUE(window) << "GL window: " << error;
        ASSERT_TRUE(world.scenes().LoadScene("Lobby"));
        auto step = [&](int frames) {
            for (int f = 0; f < frames; ++f) world.Step(1.0f / 60);
        };
        step(2);
        auto& input = world.Service<eng::Input>();
        // The key is held for one whole frame before its release, so that a frame sees it down and
        // the lobby moves on from its opening page.
        input.InjectKey("return", true);
        step(1);
        input.InjectKey("return", false);
        step(90);  // the language panel renames the missions after 1 s
        for (const Shot& s : d.shots) {
            SCOPED_TRACE(s.file);
            s.show(world);
            // 120 frames of 1/60 s are two seconds.
            step(120);  // the camera's glide and the store's panel
            eng::Texture2D shot;
            ASSERT_TRUE(world.Service<eng::RenderService>().ReadScreen(shot));
            // Written before the checks, so a failing run still leaves its picture to look at.
            eng::WritePng(std::string(MURK_BINARY_DIR) + "/" + s.file, shot);
            for (const char* path : s.readable) {
                const auto r = eng::WidgetProbe::ScreenRect(world, path);
                // This one must stop the test, since the rectangle is dereferenced on the next
                // line.
                ASSERT_TRUE(r) << path;
                EXPECT_GT(Contrast(shot, *r), 0.4f) << path;
            }
            for (const auto& [path, expected] : s.texts)
                EXPECT_EQ(eng::WidgetProbe::ReadText(world, path), expected) << path;
        }
        std::filesystem::remove_all(storage);
    }
}

}  // namespace
