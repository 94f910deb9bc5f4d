// The profile over the real preference file: a fresh store reads the
// defaults, and a saved profile survives a restart (a second world opening
// the same SQLite file).
#include "game/core/GameSettingS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"

#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace {

// Points the preference store at a private directory. It must be created before a world opens its
// store and outlive that world, because the destructor deletes the directory with the database
// inside.
class TempDataDir {
public:
    TempDataDir() {
        // A writable array, since mkdtemp replaces the X characters in place and returns the same
        // buffer.
        char tmpl[] = "/tmp/murk_profile_XXXXXX";
        m_path = mkdtemp(tmpl);
        if (const char* old = std::getenv("MURKVALE_DATA_DIR")) m_old = old;
        setenv("MURKVALE_DATA_DIR", m_path.c_str(), 1);
    }
    ~TempDataDir() {
        if (m_old) setenv("MURKVALE_DATA_DIR", m_old->c_str(), 1);
        else unsetenv("MURKVALE_DATA_DIR");
        std::filesystem::remove_all(m_path);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
    // Empty means the variable was not set before, which differs from set to an empty string. The
    // destructor uses this to choose between unsetting and restoring.
    std::optional<std::string> m_old;
};

void FixDate(eng::World& world, int day) {
    world.Service<eng::DateClock>().SetSource([day] { return eng::DateClock::MakeDate(2026, 12, day); });
}

TEST(ProfileFile, FreshDefaultsThenASavedProfileSurvivesARestart) {
    TempDataDir dir;
    {
        eng::World world;
        // The day is fixed before the profile is first touched, so the mission date stored in this
        // run is the 26th.
        FixDate(world, 26);
        auto& store = UserSaveDataS::inst();
        EXPECT_EQ(world.Service<eng::PrefsStore>().path(), dir.path() + "/prefs.db");
        auto& user = UserDataS::inst();
        EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 0);
        EXPECT_EQ(user.GetCharStageByIndex(0), 1);
        EXPECT_EQ(user.GetWeaponCount(0), 2);
        EXPECT_EQ(user.GetItemSlotByIndex(0, 1)->index, 1);
        EXPECT_EQ(GameSettingS::inst().GetStateByIndex(2), 50);

        // A stage reward, a purchase and an equip, each saved as one group.
        user.SetPropertyByIndex(UserDataS::GOLD, 2500);
        user.AddExp(0, 3000);
        user.SetCharStageByIndex(0, 4);
        user.AddCharWeapon(0, 7, 1, {0, 0, 0, 0}, 0, 0);
        // Weapon 7 is added to the character first and then placed in slot 0. The second group
        // below saves both, so they are stored together.
        user.GetItemSlotByIndex(0, 0)->index = 7;
        user.AddCharMissionValueByType(MissionTypes::KILL, 12);
        GameSettingS::inst().SetStateByIndex(1, 60, false);
        // The three saves run inside the callback, and the returned true reports that the group as
        // a whole was stored.
        EXPECT_TRUE(store.SaveGrouped([&] {
            store.SaveUserGoods();
            store.SaveUserChar();
            store.SaveUserMissionValue();
        }));
        EXPECT_TRUE(store.SaveGrouped([&] {
            store.SaveUserWeaponByIndex(7);
            store.SaveUserSlot();
        }));
        store.SaveGameSetting();
        // Never saved: lost at the restart.
        user.SetPropertyByIndex(UserDataS::GEM, 99);
    }
    // The first world has ended by now, so the file outlives the store that wrote it.
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "/prefs.db"));
    {
        eng::World world;
        FixDate(world, 27);
        world.log().SetCapture(true);
        // The result is unused: the call is there to bring up the saving side before UserDataS is
        // read.
        UserSaveDataS::inst();
        auto& user = UserDataS::inst();
        EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 2500);
        EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GEM), 0);
        EXPECT_EQ(user.GetCharExpByIndex(0), 3000);
        // Follows from the saved experience: 3000 is past the thresholds 1200 and 2700, which
        // makes level 2.
        EXPECT_EQ(user.GetUserLevel(), 2);
        EXPECT_EQ(user.GetCharStageByIndex(0), 4);
        EXPECT_NE(user.GetWeaponByIndex(0, 7), nullptr);
        EXPECT_EQ(user.GetItemSlotByIndex(0, 0)->index, 7);
        // The middle argument selects the figure: 1 is the running total, and 0, read below, is
        // the daily snapshot.
        EXPECT_EQ(user.GetCharMissionValue(0, 1, MissionTypes::KILL), 12);
        // A new day: the daily snapshot caught up with the totals.
        EXPECT_EQ(user.GetCharMissionValue(0, 0, MissionTypes::KILL), 12);
        // The stored date is still the first run's, while the clock now says the 27th. That
        // difference is what marks a new day.
        EXPECT_TRUE(world.log().Contains("USERMISSIONDATE = 20261226"));
        EXPECT_EQ(GameSettingS::inst().GetStateByIndex(1), 60);
    }
}

}  // namespace
