/*
 * Checks how stored profile strings become live game state and how that state is written back. A
 * test builds a fresh world on an in-memory preferences backend, seeds secure keys and only then
 * calls UserSaveDataS::inst(), whose first use reads the store. The read fills UserDataS,
 * UserManager and GameSettingS, which the assertions query, while the backend's write log shows
 * the keys, values and commits written. Later tests change the profile in memory, run the save
 * methods and compare the slash-separated records; the last copies the rows into a second world
 * and reads them back.
 */
#include "game/core/GameSettingS.h"
#include "game/core/ILobbyManagerS.h"
#include "game/core/IWeaponSelector.h"
#include "game/core/MissionTypes.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"

#include "CoreTestWorld.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <set>

namespace {

// Log order and repeated keys are kept, so comparing the result with a literal list checks the
// order of the writes and also that no other key was touched.
std::vector<std::string> WrittenKeys(const eng::MemoryPrefsBackend& mem) {
    std::vector<std::string> keys;
    for (const auto& w : mem.writes()) keys.push_back(w.key);
    return keys;
}

// Scans the whole log without stopping, so the last string written under the key wins. A key that
// was not written, or was written with another type, gives an empty string.
std::string Written(const eng::MemoryPrefsBackend& mem, const std::string& key) {
    std::string value;
    for (const auto& w : mem.writes())
        if (w.key == key && std::holds_alternative<std::string>(w.value)) value = std::get<std::string>(w.value);
    return value;
}

TEST(SaveStore, AFreshInstallationReadsTheDefaults) {
    CoreTestWorld t;
    auto& store = UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    // The read done by the constructor does not count as a reload. The flag turns true after
    // Reset() or OnReload(), as later tests show.
    EXPECT_FALSE(store.IsReload());
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 0);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GEM), 0);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::PROCESS), 0);
    EXPECT_EQ(UserManager::inst().GetType(), 0);
    // The count is the process value plus one, so process 0 leaves character 0 alone. The
    // assertion is fatal because the lines below look into that character.
    ASSERT_EQ(user.GetCharCount(), 1);
    EXPECT_EQ(user.GetCharExpByIndex(0), 0);
    EXPECT_EQ(user.GetCharStageByIndex(0), 1);
    EXPECT_EQ(user.GetWeaponCount(0), 2);
    // Weapons 0 and 1 are the defaults a character owns without any stored item record. The null
    // check is fatal because the pointer is dereferenced right after it.
    for (int w : {0, 1}) {
        const auto* item = user.GetWeaponByIndex(0, w);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->state, 1);
        EXPECT_EQ(item->itemlevel, (std::vector<int>{0, 0, 0, 0}));
    }
    EXPECT_EQ(user.GetItemSlotByIndex(0, UserDataS::PRIMARY)->index, 0);
    EXPECT_EQ(user.GetItemSlotByIndex(0, UserDataS::SECONDARY)->index, 1);
    EXPECT_EQ(user.GetItemSlotByIndex(0, UserDataS::GRENADE)->index, 0);
    // In the mission calls the first argument is the character and the second picks the list: 0 is
    // the day list, 1 the running total.
    for (int d : {0, 1}) {
        for (int i = 0; i < user.GetCharMissionValueCount(0, d); ++i) EXPECT_EQ(user.GetCharMissionValue(0, d, i), 0);
        for (int i = 0; i < user.GetCharMissionStateCount(0, d); ++i) EXPECT_EQ(user.GetCharMissionState(0, d, i), 0);
    }
    for (int m = 0; m < 3; ++m) EXPECT_EQ(user.GetCharMissionMode(0, m), 0);
    auto& setting = GameSettingS::inst();
    EXPECT_EQ(setting.GetStateByIndex(GameSettingS::QUALITY), 1);
    EXPECT_EQ(setting.GetStateByIndex(GameSettingS::VOLUME), 100);
    EXPECT_EQ(setting.GetStateByIndex(GameSettingS::SENSITIVE), 50);
    // The forced quality 1 sets the HD resolution (the test screen is 1280 x 720).
    const auto& screen = t.world.Service<eng::Screen>();
    EXPECT_EQ(screen.requestedWidth(), 1280);
    EXPECT_EQ(screen.requestedHeight(), 720);
    EXPECT_TRUE(screen.fullScreen());
    // Only the daily reset writes, in one transaction.
    EXPECT_EQ(WrittenKeys(t.mem),
              (std::vector<std::string>{"USERMISSIONDATE", "USER0MISSIONDAY", "USER0MISSIONSTATEDAY"}));
    EXPECT_EQ(Written(t.mem, "USERMISSIONDATE"), "20261226");
    // The day list is a copy of the totals made at the reset. No totals are stored here, so the
    // copy is six zeros.
    EXPECT_EQ(Written(t.mem, "USER0MISSIONDAY"), "0/0/0/0/0/0");
    EXPECT_EQ(Written(t.mem, "USER0MISSIONSTATEDAY"), "0/0/0/0/0/0");
    // Three writes leave one number in this set only if they share a commit. A date stored without
    // its lists would be harmful, since the next read on that day finds a matching date and skips
    // the reset.
    std::set<int> commits;
    for (const auto& w : t.mem.writes()) commits.insert(w.commit);
    EXPECT_EQ(commits.size(), 1u);
    EXPECT_TRUE(t.Logged("USERGOODS+ 0/0/0"));
    EXPECT_TRUE(t.Logged("ReadUserSlot = 0/1"));
    EXPECT_TRUE(t.Logged("ReadGameSetting = 1/100/50"));
    EXPECT_TRUE(t.Logged("UpdateQuality = HD"));
}

// The reset depends on the stored text differing from today's date, not on it being older, so a
// date in the future triggers it as well. A reset copies the totals into the day list, zeroes the
// day states and stores today's date.
TEST(SaveStore, DailyResetByStoredDate) {
    struct Case {
        const char* name;
        const char* stored;  // nullptr: absent
        bool reset;
    };
    const Case cases[] = {
        {"first run", nullptr, true},
        {"empty date", "", true},
        {"new day", "20261225", true},
        {"same day", "20261226", false},
        {"clock set back", "20261227", true},
        {"garbage", "yesterday", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CoreTestWorld t;
        auto& secure = t.secure();
        if (c.stored) secure.SetString("USERMISSIONDATE", c.stored);
        secure.SetString("USER0MISSIONTOTAL", "5/0/2/0/0/0");
        secure.SetString("USER0MISSIONDAY", "1/0/1/0/0/0");
        secure.SetString("USER0MISSIONSTATEDAY", "1/1/0/0/0/0");
        // Seeding goes through the same backend and lands in the same log. Without clearing it
        // here, the check for an empty log in the same-day case would fail.
        t.mem.ClearWrites();
        UserSaveDataS::inst();
        auto& user = UserDataS::inst();
        if (c.reset) {
            EXPECT_EQ(Written(t.mem, "USERMISSIONDATE"), "20261226");
            // The seeded day list 1/0/1 is replaced by the totals 5/0/2, which shows that the
            // snapshot comes from the total key and not from the old day key.
            EXPECT_EQ(Written(t.mem, "USER0MISSIONDAY"), "5/0/2/0/0/0");
            EXPECT_EQ(Written(t.mem, "USER0MISSIONSTATEDAY"), "0/0/0/0/0/0");
            EXPECT_EQ(user.GetCharMissionValue(0, 0, 0), 5);
            EXPECT_EQ(user.GetCharMissionValue(0, 0, 2), 2);
            EXPECT_EQ(user.GetCharMissionState(0, 0, 0), 0);
        } else {
            // With a matching date the stored day list is used as it is, so entry 0 is 1 and not
            // the total 5.
            EXPECT_TRUE(t.mem.writes().empty());
            EXPECT_EQ(user.GetCharMissionValue(0, 0, 0), 1);
            EXPECT_EQ(user.GetCharMissionState(0, 0, 1), 1);
        }
        // The totals read the same in both branches; a reset copies them and does not clear them.
        EXPECT_EQ(user.GetCharMissionValue(0, 1, 0), 5);
    }
}

TEST(SaveStore, ASecondReadOnTheSameDayWritesNothingAndTheNextDayResetsEveryCharacter) {
    CoreTestWorld t;
    // The third field is the process. A value of 2 opens characters 0, 1 and 2, so the later reset
    // has three characters to cover.
    t.secure().SetString("USERGOODS", "0/0/2");
    auto& store = UserSaveDataS::inst();
    t.mem.ClearWrites();
    // On the store, Clear() reads the saved keys again and runs the date check with it. The first
    // read has already stored today's date, so this one finds nothing to reset.
    store.Clear();
    EXPECT_TRUE(t.mem.writes().empty());
    t.SetDate(2026, 12, 27);
    store.Clear();
    // One date key plus two day keys for each of three characters makes seven writes, with the
    // date first and the characters in ascending order.
    EXPECT_EQ(WrittenKeys(t.mem),
              (std::vector<std::string>{"USERMISSIONDATE", "USER0MISSIONDAY", "USER0MISSIONSTATEDAY",
                                        "USER1MISSIONDAY", "USER1MISSIONSTATEDAY", "USER2MISSIONDAY",
                                        "USER2MISSIONSTATEDAY"}));
    EXPECT_EQ(Written(t.mem, "USERMISSIONDATE"), "20261227");
}

TEST(SaveStore, StoredValuesReadIntoTheProfile) {
    CoreTestWorld t;
    auto& s = t.secure();
    // Process 2 is needed for the rest of the setup, because the records below belong to
    // characters 1 and 2 as well as 0.
    s.SetString("USERGOODS", "500/20/2");
    s.SetString("USERCHAR1", "1/2000/15");
    // An item record holds character, weapon, state and four levels. This one is character 1,
    // weapon 5, state 0 and four levels of 3.
    s.SetString("USER1ITEM5", "1/5/0/3/3/3/3");
    s.SetString("USER2ITEM7", "2/7/1/1/2/3/4/9/9");
    s.SetString("USER0ITEM1", "0/1/0/0/0/0/0");
    s.SetString("USER2SLOT", "7/3");
    s.SetString("USER2MISSIONMODE", "4/5/6/7");
    // Two of the three fields are stored: quality 2 and volume 30. The sensitivity is left out on
    // purpose to see its default of 50 come through.
    s.SetString("GAMESETTING", "2/30");
    UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 500);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GEM), 20);
    EXPECT_EQ(UserManager::inst().GetType(), 2);
    EXPECT_EQ(user.GetCharCount(), 3);
    EXPECT_EQ(user.GetCharExpByIndex(1), 2000);
    EXPECT_EQ(user.GetCharStageByIndex(1), 15);
    // Character 2 has no record of its own, so its stage starts at 1 while character 1 takes 15
    // from its key.
    EXPECT_EQ(user.GetCharStageByIndex(2), 1);
    // State 0 means not owned: the levels are ignored.
    EXPECT_EQ(user.GetWeaponByIndex(1, 5), nullptr);
    // Extra fields are ignored.
    EXPECT_EQ(user.GetWeaponByIndex(2, 7)->itemlevel, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_TRUE(t.Logged("2/7/1/1/2/3/4"));
    // A stored record can give up a default weapon.
    EXPECT_EQ(user.GetWeaponByIndex(0, 1), nullptr);
    // Ownership is kept per character: the state 0 record took weapon 1 from character 0, and
    // character 1 still has its default one.
    EXPECT_NE(user.GetWeaponByIndex(1, 1), nullptr);
    EXPECT_EQ(user.GetItemSlotByIndex(2, UserDataS::PRIMARY)->index, 7);
    EXPECT_EQ(user.GetItemSlotByIndex(2, UserDataS::SECONDARY)->index, 3);
    EXPECT_EQ(user.GetCharMissionMode(2, 2), 6);
    EXPECT_TRUE(t.Logged("ReadUserSlot = 7/3"));
    // Quality 2 (native), volume 30, sensitivity at its default.
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(0), 2);
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(1), 30);
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(2), 50);
    EXPECT_TRUE(t.Logged("UpdateQuality = FHD"));
    // The read applied the stored volume to the listener.
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.3f);
}

TEST(SaveStore, PartialListsUseThePerFieldDefaults) {
    // A row seeds a single key but lists the whole expected result, so a short record that
    // disturbed an unrelated field would show up too.
    struct Case {
        const char* key;
        const char* value;
        int gold, gems, process, exp, stage, primary, secondary;
    };
    // Missing trailing fields take their own defaults and surplus ones are dropped. For example,
    // USERCHAR0 = 0/50 is index 0 and exp 50 with the stage left at 1, and USER0SLOT = 4 sets the
    // primary slot to 4 while the secondary stays at 1.
    const Case cases[] = {
        {"USERGOODS", "1/2/0/9", 1, 2, 0, 0, 1, 0, 1},
        {"USERGOODS", "7", 7, 0, 0, 0, 1, 0, 1},
        {"USERGOODS", "", 0, 0, 0, 0, 1, 0, 1},
        {"USERCHAR0", "0/50", 0, 0, 0, 50, 1, 0, 1},
        {"USERCHAR0", "0", 0, 0, 0, 0, 1, 0, 1},
        {"USER0SLOT", "4", 0, 0, 0, 0, 1, 4, 1},
        {"USER0SLOT", "", 0, 0, 0, 0, 1, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.value);
        CoreTestWorld t;
        t.secure().SetString(c.key, c.value);
        UserSaveDataS::inst();
        auto& user = UserDataS::inst();
        EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), c.gold);
        EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GEM), c.gems);
        EXPECT_EQ(user.GetPropertyByIndex(UserDataS::PROCESS), c.process);
        EXPECT_EQ(user.GetCharExpByIndex(0), c.exp);
        EXPECT_EQ(user.GetCharStageByIndex(0), c.stage);
        EXPECT_EQ(user.GetItemSlotByIndex(0, 0)->index, c.primary);
        EXPECT_EQ(user.GetItemSlotByIndex(0, 1)->index, c.secondary);
    }
}

TEST(SaveStore, ShortMissionListsKeepTheLaterEntries) {
    CoreTestWorld t;
    // Storing today's date keeps the daily reset out of the way, so the reads below see just the
    // seeded lists.
    t.secure().SetString("USERMISSIONDATE", "20261226");
    t.secure().SetString("USER0MISSIONTOTAL", "8/9");
    t.secure().SetString("USER0MISSIONSTATETOTAL", "1/1/1");
    auto& store = UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    EXPECT_EQ(user.GetCharMissionValue(0, 1, 1), 9);
    EXPECT_EQ(user.GetCharMissionState(0, 1, 2), 1);
    EXPECT_TRUE(t.Logged("_parts.Length = 3"));
    EXPECT_TRUE(t.Logged("_parts.Length = 6"));
    // In memory values past the stored list stay as they are on a re-read.
    user.SetCharMissionValue(0, 1, 4, 44);
    store.Clear();
    EXPECT_EQ(user.GetCharMissionValue(0, 1, 4), 44);
}

// Asserts the ranges the profile must keep for whatever text is stored, not exact results. The
// next test pins down the exact value chosen for several of these records.
TEST(SaveStore, CorruptedValuesKeepDefaultsAndStayInRange) {
    struct Case {
        const char* key;
        const char* value;
        const char* what;
    };
    const Case cases[] = {
        {"USERGOODS", "abc/-5/7", "goods: garbage, negative, process beyond 2"},
        {"USERGOODS", "99999999999999/1/-3", "goods: beyond int, process below 0"},
        {"USERCHAR0", "2/999999/-4", "char: foreign index, exp and stage out of range"},
        {"USER0ITEM3", "2/9/5/11/-1/x/3", "item: foreign ids, state and levels out of range"},
        {"USER0ITEM0", "0/0/1/ 1/2/3/4", "item: spaces"},
        {"USER0SLOT", "55/-1", "slot: ids without a row"},
        {"USER0MISSIONTOTAL", "1/x//-4/5/6", "mission: garbage and negatives"},
        {"USER0MISSIONSTATETOTAL", "7/-1/1", "states: beyond 0..1"},
        {"USER0MISSIONMODE", "//-9", "modes: empty fields and a negative"},
        {"GAMESETTING", "9/-3/250", "setting: out of range"},
        {"GAMESETTING", "1.5/x/", "setting: not decimal"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CoreTestWorld t;
        t.secure().SetString("USERMISSIONDATE", "20261226");
        t.secure().SetString(c.key, c.value);
        UserSaveDataS::inst();
        auto& user = UserDataS::inst();
        // The process drives two other values: the current character type equals it and the
        // character count is one more. They have to follow the value after clamping, so a stored 7
        // must give type 2 and three characters, not eight.
        const int process = user.GetPropertyByIndex(UserDataS::PROCESS);
        EXPECT_GE(process, 0);
        EXPECT_LE(process, 2);
        EXPECT_EQ(UserManager::inst().GetType(), process);
        EXPECT_EQ(user.GetCharCount(), process + 1);
        EXPECT_GE(user.GetPropertyByIndex(UserDataS::GOLD), 0);
        EXPECT_GE(user.GetPropertyByIndex(UserDataS::GEM), 0);
        for (const auto& [index, ch] : user.mListChar) {
            // A record carries an index of its own that may disagree with its key, as in USERCHAR0
            // = 2/999999/-4. The map key and the index inside the entry must still match, or
            // lookups would return the wrong character.
            EXPECT_EQ(ch.index, index);
            EXPECT_GE(ch.exp, 0);
            // Exp lies in 0 to 312000 and the stage in 1 to 81, both ends included.
            EXPECT_LE(ch.exp, 312000);
            EXPECT_GE(ch.stage, 1);
            EXPECT_LE(ch.stage, 81);
            for (const auto& [id, w] : ch.mListWeapon) {
                EXPECT_EQ(w.index, id);
                EXPECT_LT(id, 19);
                // The weapon map holds owned weapons, so their state is 1. A record with state 0
                // leads to no entry at all, and a larger state is brought down to 1.
                EXPECT_EQ(w.state, 1);
                for (int l : w.itemlevel) {
                    EXPECT_GE(l, 0);
                    EXPECT_LE(l, 10);
                }
            }
            // A slot must name one of the weapon rows 0 to 18. The index is streamed on failure
            // because the loop gives no other hint about the value.
            for (const auto& [slot, s] : ch.mListSlot) EXPECT_TRUE(s.index >= 0 && s.index < 19) << s.index;
            for (const auto& [date, m] : ch.mListMission) {
                for (int v : m.mListMissionValue) EXPECT_GE(v, 0);
                for (int v : m.mListMissionState) EXPECT_TRUE(v == 0 || v == 1) << v;
            }
            for (const auto& [k, v] : ch.mListMissionMode) EXPECT_GE(v, 0);
        }
        const auto& setting = GameSettingS::inst();
        EXPECT_TRUE(setting.GetStateByIndex(0) >= 0 && setting.GetStateByIndex(0) <= 2);
        for (int i : {1, 2}) EXPECT_TRUE(setting.GetStateByIndex(i) >= 0 && setting.GetStateByIndex(i) <= 100);
    }
}

TEST(SaveStore, FieldsAreTakenFromTheKeyAndClampedToTheirRanges) {
    CoreTestWorld t;
    auto& s = t.secure();
    s.SetString("USERMISSIONDATE", "20261226");
    s.SetString("USERGOODS", "-10/x/9");
    s.SetString("USERCHAR0", "2/999999/-4");
    s.SetString("USER0ITEM3", "2/9/5/11/-1/x/3");
    s.SetString("USER0SLOT", "55/16");
    s.SetString("USER0MISSIONTOTAL", "1/x//-4/5/6");
    s.SetString("GAMESETTING", "9/-3/250");
    UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    // The three fields end in different ways: -10 is clamped to 0, x does not parse and takes the
    // default 0, and 9 is clamped to the highest process, 2.
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 0);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GEM), 0);
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::PROCESS), 2);
    EXPECT_EQ(UserManager::inst().GetType(), 2);
    EXPECT_EQ(user.GetCharExpByIndex(0), 312000);
    EXPECT_EQ(user.GetCharStageByIndex(0), 1);
    EXPECT_EQ(user.GetCharExpByIndex(2), 0);  // the record's own index did not redirect it
    ASSERT_NE(user.GetWeaponByIndex(0, 3), nullptr);
    // The levels 11/-1/x/3 become 10, 0, 0 and 3: clamped to the top, clamped to the bottom,
    // defaulted and kept. The state 5 in front of them counts as owned.
    EXPECT_EQ(user.GetWeaponByIndex(0, 3)->itemlevel, (std::vector<int>{10, 0, 0, 3}));
    // The key says character 0 and weapon 3 while the record says 2 and 9. The key decides, so
    // neither weapon 9 nor anything for character 2 may appear.
    EXPECT_EQ(user.GetWeaponByIndex(0, 9), nullptr);
    EXPECT_EQ(user.GetWeaponByIndex(2, 3), nullptr);
    // 55 has no weapon row, so the primary slot falls back to its default 0. The valid 16 next to
    // it is still accepted, because fields are judged one by one.
    EXPECT_EQ(user.GetItemSlotByIndex(0, 0)->index, 0);
    EXPECT_EQ(user.GetItemSlotByIndex(0, 1)->index, 16);
    EXPECT_EQ(user.GetCharMissionValue(0, 1, 0), 1);
    EXPECT_EQ(user.GetCharMissionValue(0, 1, 1), 0);
    EXPECT_EQ(user.GetCharMissionValue(0, 1, 3), 0);
    // The 6 still arrives at entry 5. The unreadable, empty and negative fields before it become 0
    // but hold their positions, so later values do not shift.
    EXPECT_EQ(user.GetCharMissionValue(0, 1, 5), 6);
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(0), 2);
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(1), 0);
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(2), 100);
}

TEST(SaveStore, ATamperedValueReadsAsAbsent) {
    CoreTestWorld t;
    t.secure().SetString("USERGOODS", "900/90/1");
    // Alters the last byte of the sealed rows and leaves their names alone, so the key is found
    // but its content no longer verifies. None of 900/90/1 may come through: gold is 0 and the
    // process default leaves one character.
    for (auto& [name, sealed] : t.mem.sealedRows()) sealed.back() ^= 0x5a;
    UserSaveDataS::inst();
    EXPECT_EQ(UserDataS::inst().GetPropertyByIndex(UserDataS::GOLD), 0);
    EXPECT_EQ(UserDataS::inst().GetCharCount(), 1);
}

// No date is stored, so the reset runs and builds the snapshot from the parsed totals. The text
// 4/x/2 is written as 4/0/2/0/0/0: the bad field becomes 0 and the list is filled up to six
// entries.
TEST(SaveStore, AGarbageTotalIsNotCopiedIntoTheDaySnapshot) {
    CoreTestWorld t;
    t.secure().SetString("USER0MISSIONTOTAL", "4/x/2");
    UserSaveDataS::inst();
    EXPECT_EQ(Written(t.mem, "USER0MISSIONDAY"), "4/0/2/0/0/0");
    EXPECT_EQ(UserDataS::inst().GetCharMissionValue(0, 0, 0), 4);
}

TEST(SaveStore, AGarbledSettingStartsFromTheDefaultsAndKeepsWhatParses) {
    struct Case {
        const char* stored;
        std::array<int, 3> states;
    };
    // A field that does not parse keeps its default, while one that parses but is out of range is
    // clamped. In 1/2147483648/-1 the volume does not fit an int and stays 100, but -1 is a valid
    // number and becomes 0.
    const Case cases[] = {
        {"x/y/z", {1, 100, 50}},       // once a muted game
        {"", {1, 100, 50}},
        {"0/garbage/7", {0, 100, 7}},
        {"2", {2, 100, 50}},
        {"1/2147483648/-1", {1, 100, 0}},
        {"2/80/30/9/9", {2, 80, 30}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        CoreTestWorld t;
        t.secure().SetString("GAMESETTING", c.stored);
        UserSaveDataS::inst();
        const auto& setting = GameSettingS::inst();
        for (int i = 0; i < 3; ++i) EXPECT_EQ(setting.GetStateByIndex(i), c.states[static_cast<std::size_t>(i)]) << i;
        // The volume setting is a percentage and the audio service expects a fraction, so 30 must
        // arrive as 0.3. This also proves that the read applies the volume instead of just storing
        // it.
        EXPECT_FLOAT_EQ(t.world.Service<eng::Audio>().masterVolume(), static_cast<float>(c.states[1]) / 100.0f);
    }
}

// Adding to a counter must stop at the limits of int, because signed overflow is undefined
// behaviour in C++. Seeding 2147483647 puts the counter on the edge before anything is added.
TEST(SaveStore, StoredCountersAtTheTopOfTheirRangeSaturateWhenCounted) {
    CoreTestWorld t;
    t.secure().SetString("USERMISSIONDATE", "20261226");
    t.secure().SetString("USER0MISSIONTOTAL", "2147483647/2147483648/0/0/0/0");
    t.secure().SetString("USER0MISSIONMODE", "2147483647/0/0");
    t.secure().SetString("USER0MISSIONSTATETOTAL", "1");
    UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    EXPECT_EQ(user.GetCharMissionValue(0, MissionTypes::TOTAL, 0), INT_MAX);
    EXPECT_EQ(user.GetCharMissionValue(0, MissionTypes::TOTAL, 1), 0);  // past int: not a number
    user.AddCharMissionValueByType(static_cast<MissionTypes::MISSIONTYPE>(0), 1);
    user.AddCharMissionMode(0, 0, 5);
    // The stored state is 1, so adding INT_MAX would pass the top by one; the result stays at
    // INT_MAX. Unlike the read, this call does not clamp the state to 0 or 1.
    user.AddCharMissionStateByType(0, INT_MAX);
    EXPECT_EQ(user.GetCharMissionValue(0, MissionTypes::TOTAL, 0), INT_MAX);
    EXPECT_EQ(user.GetCharMissionMode(0, 0), INT_MAX);
    EXPECT_EQ(user.GetCharMissionState(0, MissionTypes::TOTAL, 0), INT_MAX);
    // Entry 2 starts at 0 and goes straight to INT_MIN, so the following -1 tests the lower edge.
    // Negative totals are possible in memory even though the read turns them into 0.
    user.AddCharMissionValueByType(static_cast<MissionTypes::MISSIONTYPE>(2), INT_MIN);
    user.AddCharMissionValueByType(static_cast<MissionTypes::MISSIONTYPE>(2), -1);
    EXPECT_EQ(user.GetCharMissionValue(0, MissionTypes::TOTAL, 2), INT_MIN);
}

TEST(SaveStore, AHugeStoredListIsReadOnlyAsFarAsItsRecordWithAFewLogLines) {
    std::string huge;
    huge.reserve(4'000'000);
    while (huge.size() < 4'000'000) huge += "7/";
    huge += "7";
    CoreTestWorld t;
    t.secure().SetString("USERMISSIONDATE", "20261226");
    for (const char* key : {"USER0MISSIONTOTAL", "USER0MISSIONDAY", "USER0MISSIONSTATETOTAL", "USER0MISSIONSTATEDAY",
                            "USER0MISSIONMODE", "USERGOODS", "USER0SLOT", "GAMESETTING"})
        t.secure().SetString(key, huge);
    // Drops the lines logged so far, so the limit checked at the end counts the read itself and
    // not the seeding.
    t.world.log().ClearCaptured();
    UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(user.GetCharMissionValue(0, MissionTypes::TOTAL, i), 7);
    // Entry 29 is the last of the thirty states, and the stored 7 is clamped to 1.
    EXPECT_EQ(user.GetCharMissionState(0, MissionTypes::TOTAL, 29), 1);
    // The text is 4,000,001 characters long, a run of "7/" pairs and a final 7, which makes
    // 4,000,001 / 2 + 1 = 2,000,001 fields. The full length is logged although the record takes
    // just its first entries.
    EXPECT_TRUE(t.Logged("_parts.Length = " + std::to_string(huge.size() / 2 + 1)));
    // Guards against a log line per field, which would run into millions for these keys.
    EXPECT_LT(t.world.log().Captured().size(), 200u);
}

// ---- saves --------------------------------------------------------------------

TEST(SaveStore, SaveOperationsWriteOneKeyEach) {
    CoreTestWorld t;
    // Process 1 makes character 1 the current one. The save methods take no character argument and
    // write for the current one, which is why the expected keys below start with USER1.
    t.secure().SetString("USERGOODS", "0/0/1");
    auto& store = UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    user.SetPropertyByIndex(UserDataS::GOLD, 1200);
    user.SetPropertyByIndex(UserDataS::GEM, 35);
    user.AddExp(1, 2500);
    user.SetCharStageByIndex(1, 12);
    // Three levels are passed for four places. The saved record must still have all four, so it
    // ends in 2/0/1/0.
    user.AddCharWeapon(1, 6, 1, {2, 0, 1}, 0, 0);
    user.GetItemSlotByIndex(1, 0)->index = 6;
    user.AddCharMissionValueByType(MissionTypes::UPGRADE, 3);
    user.SetCharMissionState(1, 1, 29, 1);
    user.SetCharMissionState(1, 0, 2, 1);
    user.SetCharMissionMode(1, 1, 4);
    GameSettingS::inst().SetStateByIndex(1, 40, false);
    t.mem.ClearWrites();

    // The save is kept as a callable so that one loop can check them all. A null log means the
    // operation is expected to log nothing, which is stricter than leaving the log unchecked.
    struct Case {
        std::function<void()> save;
        const char* key;
        const char* value;
        const char* log;
    };
    const Case cases[] = {
        {[&] { store.SaveUserGoods(); }, "USERGOODS", "1200/35/1", "USERGOODS = 1200/35/1"},
        {[&] { store.SaveUserChar(); }, "USERCHAR1", "1/2500/12", "USERCHAR1 = 1/2500/12"},
        {[&] { store.SaveUserWeaponByIndex(6); }, "USER1ITEM6", "1/6/1/2/0/1/0", "USER1ITEM6 = 1/6/1/2/0/1/0"},
        {[&] { store.SaveUserSlot(); }, "USER1SLOT", "6/1", "USER1SLOT = 6/1"},
        {[&] { store.SaveUserMissionValue(); }, "USER1MISSIONTOTAL", "0/0/0/3/0/0",
         "SaveUserMissionValue = 0/0/0/3/0/0"},
        {[&] { store.SaveUserMissionStateTotal(); }, "USER1MISSIONSTATETOTAL",
         "0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/1",
         "USER1MISSIONSTATETOTAL = 0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/1"},
        {[&] { store.SaveUserMissionStateDay(); }, "USER1MISSIONSTATEDAY", "0/0/1/0/0/0",
         "USER1MISSIONSTATEDAY = 0/0/1/0/0/0"},
        {[&] { store.SaveUserMissionMode(); }, "USER1MISSIONMODE", "0/4/0", "0/4/0"},
        {[&] { store.SaveGameSetting(); }, "GAMESETTING", "1/40/50", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Clearing before every case lets the size check prove that this one save wrote a single
        // key, without the leftovers of the case before it.
        t.mem.ClearWrites();
        t.world.log().ClearCaptured();
        c.save();
        ASSERT_EQ(t.mem.writes().size(), 1u);
        EXPECT_EQ(t.mem.writes()[0].key, c.key);
        EXPECT_TRUE(t.mem.writes()[0].secure);
        EXPECT_EQ(Written(t.mem, c.key), c.value);
        if (c.log) EXPECT_TRUE(t.Logged(c.log));
        else EXPECT_TRUE(t.world.log().Captured().empty());
    }
    // A weapon the character does not own writes and logs nothing.
    t.mem.ClearWrites();
    t.world.log().ClearCaptured();
    store.SaveUserWeaponByIndex(12);
    EXPECT_TRUE(t.mem.writes().empty());
    EXPECT_TRUE(t.world.log().Captured().empty());
}

TEST(SaveStore, MissingSlotsAreSavedAsTheDefaultWeapons) {
    CoreTestWorld t;
    auto& store = UserSaveDataS::inst();
    // Empties the slot map to reach the fallback: a save without slot entries writes weapons 0 and
    // 1, the same defaults the read uses, instead of failing on a missing entry.
    UserDataS::inst().GetCharByIndex(0)->mListSlot.clear();
    t.mem.ClearWrites();
    store.SaveUserSlot();
    EXPECT_EQ(Written(t.mem, "USER0SLOT"), "0/1");
}

TEST(SaveStore, GroupedSavesCommitTogetherOrNotAtAll) {
    CoreTestWorld t;
    auto& store = UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    user.SetPropertyByIndex(UserDataS::GOLD, 100);
    user.AddCharWeapon(0, 4, 1, {0, 0, 0, 0}, 0, 0);
    t.mem.ClearWrites();
    // Saves made inside the callback are committed together when the outer group ends, and the
    // result tells whether that commit succeeded. A nested group adds its writes to the outer one
    // and does not commit alone.
    const bool ok = store.SaveGrouped([&] {
        store.SaveUserGoods();
        store.SaveGrouped([&] { store.SaveUserWeaponByIndex(4); });  // joins the outer group
        store.SaveUserSlot();
    });
    EXPECT_TRUE(ok);
    ASSERT_EQ(t.mem.writes().size(), 3u);
    EXPECT_EQ(t.mem.writes()[0].commit, t.mem.writes()[2].commit);
    EXPECT_EQ(t.secure().GetString("USERGOODS"), "100/0/0");

    // A failing store keeps the old values of every key of the group.
    user.SetPropertyByIndex(UserDataS::GOLD, 5);
    user.GetWeaponByIndex(0, 4)->itemlevel[0] = 3;
    t.mem.SetFailWrites(true);
    EXPECT_FALSE(store.SaveGrouped([&] {
        store.SaveUserGoods();
        store.SaveUserWeaponByIndex(4);
    }));
    t.mem.SetFailWrites(false);
    EXPECT_EQ(t.secure().GetString("USERGOODS"), "100/0/0");
    EXPECT_EQ(t.secure().GetString("USER0ITEM4"), "0/4/1/0/0/0/0");
    // After the group, saves write directly again.
    store.SaveUserGoods();
    EXPECT_EQ(t.secure().GetString("USERGOODS"), "5/0/0");
}

TEST(SaveStore, DeleteMissionAndDeleteAll) {
    CoreTestWorld t;
    auto& store = UserSaveDataS::inst();
    store.SaveUserGoods();
    // Puts the mode key into the store, so its absence after the deletion means something. The
    // date key is already there from the reset done by the first read.
    store.SaveUserMissionMode();
    store.DeleteMission();
    EXPECT_FALSE(t.secure().HasKey("USER0MISSIONMODE"));
    // The date goes together with the mission keys. With no stored date the next read counts as a
    // first run and resets the day lists.
    EXPECT_FALSE(t.secure().HasKey("USERMISSIONDATE"));
    EXPECT_TRUE(t.secure().HasKey("USERGOODS"));
    store.DeleteAll();
    EXPECT_FALSE(t.secure().HasKey("USERGOODS"));
}

// ---- lobby starts ----------------------------------------------------------------

struct FakeLobby : eng::Component, ILobbyManagerS, IWeaponSelector {
    // The fake serves both lobby interfaces with one component and just counts calls, which lets
    // the tests tell how often a start reached them.
    void UpdateUserLevel() override { ++levels; }
    void Reset() override { ++resets; }
    int levels = 0;
    int resets = 0;
};

}  // namespace

// FakeLobby can be named here because members of an unnamed namespace are visible in the enclosing
// scope of the same source file. The namespace is closed before this line and opened again after
// it.
ENG_COMPONENT(FakeLobby) {}

namespace {

TEST(SaveStore, ResetAtTheFirstAndLaterLobbyStarts) {
    CoreTestWorld t;
    auto& store = UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    // Created after the store's first read, so the counters start at zero and record just what the
    // Reset() calls below do.
    auto* lobby = t.world.CreateObject("Lobby")->AddComponent<FakeLobby>();

    // First start: works with what the constructor read; unsaved changes survive it.
    user.SetPropertyByIndex(UserDataS::GOLD, 77);
    t.mem.ClearWrites();
    store.Reset();
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 77);
    EXPECT_TRUE(store.IsReload());
    EXPECT_EQ(lobby->levels, 1);
    EXPECT_EQ(lobby->resets, 1);
    EXPECT_TRUE(t.mem.writes().empty());

    // Later start: everything is read again; unsaved changes are lost, saved ones kept.
    user.AddCharWeapon(0, 8, 1, {1, 1, 1, 1}, 0, 0);
    // Weapon 8 is saved and weapon 9 is not, and the gold of 77 was not saved either. The second
    // Reset() must therefore keep 8, drop 9 and bring gold back to 0.
    store.SaveGrouped([&] { store.SaveUserWeaponByIndex(8); });
    user.AddCharWeapon(0, 9, 1, {1, 1, 1, 1}, 0, 0);
    store.Reset();
    EXPECT_EQ(user.GetPropertyByIndex(UserDataS::GOLD), 0);
    EXPECT_NE(user.GetWeaponByIndex(0, 8), nullptr);
    EXPECT_EQ(user.GetWeaponByIndex(0, 9), nullptr);
    EXPECT_TRUE(store.IsReload());
    // The full read refreshed the level display too.
    EXPECT_EQ(lobby->levels, 3);
    EXPECT_EQ(lobby->resets, 2);
}

TEST(SaveStore, ResetReadsTheNewCharacterAndToleratesAMissingLobby) {
    CoreTestWorld t;
    auto& store = UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    // The final stage unlocks character 1 in memory only.
    user.SetPropertyByIndex(UserDataS::PROCESS, 1);
    user.AddChar(1, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    UserManager::inst().SetType(1);
    UserManager::inst().SetNewChar(true);
    t.world.log().ClearCaptured();
    store.Reset();
    // The character was added without weapons. Reset() reads its missing keys and so fills in the
    // two default weapons and the default slots.
    EXPECT_EQ(user.GetWeaponCount(1), 2);
    EXPECT_EQ(user.GetItemSlotByIndex(1, 1)->index, 1);
    EXPECT_TRUE(UserManager::inst().GetNewChar());
    // No lobby object exists in this world. Each missing interface is reported in the log and
    // Reset() carries on without it.
    EXPECT_TRUE(t.Logged("Could not locate a LobbyManagerS object. You have to have exactly one LobbyManagerS in the scene."));
    EXPECT_TRUE(t.Logged("Could not locate a WeaponSelector object. You have to have exactly one WeaponSelector in the scene."));
}

TEST(SaveStore, OnReloadMarksAReread) {
    CoreTestWorld t;
    auto& store = UserSaveDataS::inst();
    UserDataS::inst().SetPropertyByIndex(UserDataS::GEM, 3);
    // Sets the flag before any Reset(), so the first one already takes the path that reads
    // everything again. The unsaved 3 gems are then replaced by the stored 0, whereas a plain
    // first start would have kept them.
    store.OnReload();
    EXPECT_TRUE(store.IsReload());
    store.Reset();
    EXPECT_EQ(UserDataS::inst().GetPropertyByIndex(UserDataS::GEM), 0);
}

// ---- round trips ----------------------------------------------------------------

TEST(SaveStore, EveryKeySurvivesAFreshWorldOverTheSameStore) {
    eng::World first;
    auto& mem = eng::UseMemoryPrefs(first);
    // Both worlds get the same fixed day. With another day in the second one, its read would run
    // the reset and overwrite the day lists this test compares.
    first.Service<eng::DateClock>().SetSource([] { return eng::DateClock::MakeDate(2026, 12, 26); });
    first.Service<eng::SecurePrefs>().SetString("USERGOODS", "0/0/2");
    auto& store = UserSaveDataS::inst();
    auto& user = UserDataS::inst();
    user.SetPropertyByIndex(UserDataS::GOLD, 4321);
    user.SetPropertyByIndex(UserDataS::GEM, 87);
    GameSettingS::inst().SetStateByIndex(0, 0, false);
    GameSettingS::inst().SetStateByIndex(1, 25, false);
    GameSettingS::inst().SetStateByIndex(2, 75, false);
    for (int c = 0; c <= 2; ++c) {
        // The grouped saves below write for the current character, so the type must be switched
        // before them; otherwise all three passes would write the same keys.
        UserManager::inst().SetType(c);
        // The values depend on the character number, so a record saved or read under the wrong
        // character shows up as a mismatch.
        user.AddExp(c, 1000 * (c + 1));
        user.SetCharStageByIndex(c, 10 + c);
        user.AddCharWeapon(c, 10 + c, 1, {c, 1, 2, 3}, 0, 0);
        user.GetWeaponByIndex(c, 0)->itemlevel = {4, 4, 4, 4};
        user.GetItemSlotByIndex(c, 0)->index = 10 + c;
        user.GetItemSlotByIndex(c, 1)->index = 0;
        for (int i = 0; i < 6; ++i) user.SetCharMissionValue(c, 1, i, i + c);
        // Sets states 0, 7, 14, 21 and 28 of the thirty. The check at the end rebuilds the pattern
        // with i % 7 == 0 and so also proves that the entries in between stayed 0.
        for (int i = 0; i < 30; i += 7) user.SetCharMissionState(c, 1, i, 1);
        user.SetCharMissionState(c, 0, c, 1);
        for (int m = 0; m < 3; ++m) user.SetCharMissionMode(c, m, m + c + 1);
        store.SaveGrouped([&] {
            store.SaveUserChar();
            store.SaveUserWeaponByIndex(10 + c);
            store.SaveUserWeaponByIndex(0);
            store.SaveUserSlot();
            store.SaveUserMissionValue();
            store.SaveUserMissionStateTotal();
            store.SaveUserMissionStateDay();
            store.SaveUserMissionMode();
        });
    }
    store.SaveGrouped([&] {
        store.SaveUserGoods();
        store.SaveGameSetting();
    });

    // A second world over the same rows.
    eng::World second;
    auto& mem2 = eng::UseMemoryPrefs(second);
    // The rows are assigned over before the store is first used in the second world. Plain and
    // sealed rows are separate tables, so both have to be carried across.
    mem2.plainRows() = mem.plainRows();
    mem2.sealedRows() = mem.sealedRows();
    second.Service<eng::DateClock>().SetSource([] { return eng::DateClock::MakeDate(2026, 12, 26); });
    // From here on inst() resolves to the second world, so the next line builds a new store from
    // the copied rows. The earlier references still point to the first world's objects and must
    // not be used for the checks.
    eng::World::Scope scope(second);
    UserSaveDataS::inst();
    auto& again = UserDataS::inst();
    EXPECT_EQ(again.GetPropertyByIndex(UserDataS::GOLD), 4321);
    EXPECT_EQ(again.GetPropertyByIndex(UserDataS::GEM), 87);
    EXPECT_EQ(again.GetPropertyByIndex(UserDataS::PROCESS), 2);
    EXPECT_EQ(UserManager::inst().GetType(), 2);
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(0), 0);
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(1), 25);
    EXPECT_EQ(GameSettingS::inst().GetStateByIndex(2), 75);
    for (int c = 0; c <= 2; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(again.GetCharExpByIndex(c), 1000 * (c + 1));
        EXPECT_EQ(again.GetCharStageByIndex(c), 10 + c);
        ASSERT_NE(again.GetWeaponByIndex(c, 10 + c), nullptr);
        EXPECT_EQ(again.GetWeaponByIndex(c, 10 + c)->itemlevel, (std::vector<int>{c, 1, 2, 3}));
        EXPECT_EQ(again.GetWeaponByIndex(c, 0)->itemlevel, (std::vector<int>{4, 4, 4, 4}));
        // Two default weapons plus the one added makes three.
        EXPECT_EQ(again.GetWeaponCount(c), 3);
        EXPECT_EQ(again.GetItemSlotByIndex(c, 0)->index, 10 + c);
        EXPECT_EQ(again.GetItemSlotByIndex(c, 1)->index, 0);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(again.GetCharMissionValue(c, 1, i), i + c);
            // Same day: the DAY snapshot is the one the first world wrote.
            EXPECT_EQ(again.GetCharMissionValue(c, 0, i), 0);
        }
        for (int i = 0; i < 30; ++i) EXPECT_EQ(again.GetCharMissionState(c, 1, i), i % 7 == 0 ? 1 : 0);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(again.GetCharMissionState(c, 0, i), i == c ? 1 : 0);
        for (int m = 0; m < 3; ++m) EXPECT_EQ(again.GetCharMissionMode(c, m), m + c + 1);
    }
}

}  // namespace
