/*
 * Checks two separate settings classes. GameSettingS holds quality, volume and sensitivity and
 * turns the quality into a resolution request on the world's Screen, so the tests set the screen
 * size through the world options and count or compare requests. GameSetting reads plain integer
 * preferences when it is first used, which is why they must be stored before its inst() call. For
 * both classes the tests also pin down what a lookup without an entry returns.
 */
#include "game/core/GameSetting.h"
#include "game/core/GameSettingS.h"

#include "CoreTestWorld.h"
#include "engine/core/Screen.h"

#include <gtest/gtest.h>

namespace {

TEST(GameSettingS, QualitySetsTheResolutionFromTheMeasuredScreen) {
    struct Case {
        int screenW, screenH, quality, w, h;
        const char* log;
    };
    // The lower qualities fix the width and derive the height from the screen's proportions, cut
    // to an integer: on 2400 x 1080, quality 0 gives 1136 * 1080 / 2400 = 511.2, so 511. Quality 2
    // keeps the screen's own size, and so does the unknown 7, which logs nothing.
    const Case cases[] = {
        {2400, 1080, 0, 1136, 511, "UpdateQuality = SD"},
        {2400, 1080, 1, 1280, 576, "UpdateQuality = HD"},
        {2400, 1080, 2, 2400, 1080, "UpdateQuality = FHD"},
        {1920, 1080, 0, 1136, 639, "UpdateQuality = SD"},
        {1920, 1080, 1, 1280, 720, "UpdateQuality = HD"},
        {1920, 1080, 7, 1920, 1080, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.screenW) + "x" + std::to_string(c.screenH) + " q" + std::to_string(c.quality));
        eng::WorldOptions o;
        o.width = c.screenW;
        o.height = c.screenH;
        CoreTestWorld t(o);
        auto& setting = GameSettingS::inst();
        setting.UpdateQuality(c.quality, true);
        const auto& screen = t.world.Service<eng::Screen>();
        EXPECT_EQ(screen.requestedWidth(), c.w);
        EXPECT_EQ(screen.requestedHeight(), c.h);
        EXPECT_TRUE(screen.fullScreen());
        if (c.log) EXPECT_TRUE(t.Logged(c.log));
        else EXPECT_FALSE(t.world.log().Contains("UpdateQuality"));
    }
}

TEST(GameSettingS, AnUnchangedQualitySetsNothingUnlessForced) {
    CoreTestWorld t;
    auto& setting = GameSettingS::inst();
    auto& screen = t.world.Service<eng::Screen>();
    setting.SetStateByIndex(0, 1, true);
    // The count is taken after a forced set, so the checks below are relative and do not depend on
    // how many requests came before.
    const int requests = screen.resolutionRequests();
    t.world.log().ClearCaptured();
    setting.SetStateByIndex(0, 1, false);
    EXPECT_EQ(screen.resolutionRequests(), requests);
    EXPECT_TRUE(t.Logged("SetStateByIndex = 0 / 1"));
    setting.SetStateByIndex(0, 1, true);
    EXPECT_EQ(screen.resolutionRequests(), requests + 1);
    // A real change from 1 to 0 needs no force flag and adds one request.
    setting.SetStateByIndex(0, 0, false);
    EXPECT_EQ(screen.resolutionRequests(), requests + 2);
    // Other settings never touch the screen.
    setting.SetStateByIndex(1, 40, true);
    EXPECT_EQ(screen.resolutionRequests(), requests + 2);
}

TEST(GameSettingS, IndexesWithoutEntry) {
    CoreTestWorld t;
    auto& setting = GameSettingS::inst();
    t.world.log().ClearCaptured();
    setting.SetStateByIndex(3, 5, true);
    setting.SetStateByIndex(-1, 5, true);
    EXPECT_TRUE(t.world.log().Captured().empty());
    EXPECT_EQ(setting.GetStateByIndex(3), 0);
    EXPECT_EQ(setting.GetStateByIndex(-1), 0);
    // The getters differ for a missing entry: GetStateByIndex() gives 0, while GetState() gives 2
    // and GetEnable() gives true. Callers cannot tell these fallbacks from stored values.
    EXPECT_EQ(setting.GetState(3), 2);
    EXPECT_TRUE(setting.GetEnable(3));
    EXPECT_EQ(setting.GetSettingCount(), 3);
    EXPECT_EQ(setting.GetSettingByIndex(0)->name, "Quality");
    EXPECT_EQ(setting.GetSettingByIndex(3), nullptr);
}

TEST(GameSetting, ReadsThePlainPreferencesOnce) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int>> stored;
        std::string platform;
        int quality;
        bool bloom, color, shadow;
        float sens, aim;
    };
    // Bloom is the one default that depends on the platform: off on android and on otherwise. A
    // stored value takes precedence, as the last row shows. In the stored row, 2 counts as off for
    // color and 1 as on for shadow.
    const Case cases[] = {
        {"defaults", {}, "", 0, true, true, true, 100.0f, 100.0f},
        {"defaults on android", {}, "android", 0, false, true, true, 100.0f, 100.0f},
        {"stored", {{"SETTYPE0", 2}, {"SETTYPE1", 0}, {"SETTYPE2", 2}, {"SETTYPE3", 1}, {"PLAYSETTYPE0", 40},
                    {"PLAYSETTYPE1", 70}},
         "", 2, false, false, true, 40.0f, 70.0f},
        {"bloom stored on android", {{"SETTYPE1", 1}}, "android", 0, true, true, true, 100.0f, 100.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::WorldOptions o;
        o.platform = c.platform;
        CoreTestWorld t(o);
        // Must run before the first inst() call, which does the reading. Each SetInt adds one
        // entry to the write log, so the final size check expects exactly the number of seeded
        // values.
        for (const auto& [key, value] : c.stored) t.world.Service<eng::PlayerPrefs>().SetInt(key, value);
        auto& s = GameSetting::inst();
        EXPECT_EQ(s.GetState(GameSetting::QUALITY), c.quality);
        EXPECT_EQ(s.GetEnable(GameSetting::BLOOM), c.bloom);
        EXPECT_EQ(s.GetEnable(GameSetting::COLOR), c.color);
        EXPECT_EQ(s.GetEnable(GameSetting::SHOADOW), c.shadow);
        EXPECT_TRUE(s.GetEnable(GameSetting::FXAA));
        EXPECT_EQ(s.GetState(GameSetting::FXAA), 2);
        EXPECT_FLOAT_EQ(s.GetSensitivity(), c.sens);
        EXPECT_FLOAT_EQ(s.GetAimSensitivity(), c.aim);
        EXPECT_EQ(s.GetSettingCount(), 4);
        EXPECT_EQ(s.GetSettingByIndex(4), nullptr);
        EXPECT_EQ(s.GetPlaySettingByIndex(1)->name, "Aim Sensitive");
        // Nothing is written back.
        EXPECT_EQ(t.mem.writes().size(), c.stored.size());
    }
}

TEST(GameSetting, SensitivitiesFallBackToOneWithoutEntries) {
    CoreTestWorld t;
    auto& s = GameSetting::inst();
    // Here Clear() leaves the object without entries and does not read the preferences again. The
    // sensitivities then fall back to 1 and not to 100, the value of an existing entry with
    // nothing stored.
    s.Clear();
    EXPECT_FLOAT_EQ(s.GetSensitivity(), 1.0f);
    EXPECT_FLOAT_EQ(s.GetAimSensitivity(), 1.0f);
    EXPECT_TRUE(s.GetPlayEnable(0));
}

}  // namespace
