/*
 * Moves the campaign profile between UserDataS in memory and slash-separated text in SecurePrefs.
 * Reads parse a record, clamp its fields and push them into the services; saves collect the
 * current values, join them in the same field order and pass them to Write. Write sends them to
 * the store, or to the open batch while SaveGrouped runs. The goods have to be read first, because
 * their PROCESS value bounds the loops over characters. Saves of character records cover only the
 * character that UserManager::GetType names.
 */
#include "game/core/UserSaveDataS.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/prefs/SecurePrefs.h"
#include "game/core/GameData.h"
#include "game/core/GameSettingS.h"
#include "game/core/ILobbyManagerS.h"
#include "game/core/IWeaponSelector.h"
#include "game/core/MissionTypes.h"
#include "game/core/Partner.h"
#include "game/core/SaveLayout.h"
#include "game/core/SlashList.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

constexpr int kIntMax = std::numeric_limits<int>::max();
// Length of the totals list, used both by SaveUserMissionValue and by the snapshot that the daily
// reset rebuilds from memory.
constexpr int kMissionValues = 6;
constexpr int kMissionModes = 3;

using slash_list::Field;
namespace layout = save_layout;
using layout::CharKey;
using layout::ItemKey;
using layout::UserKey;

std::size_t Fields(const SaveKey& key) { return static_cast<std::size_t>(key.fields); }

}  // namespace

// The store pointer has to be set before Clear, since every read goes through it.
UserSaveDataS::UserSaveDataS(eng::World& world)
    : m_world(&world), m_secure(&world.Service<eng::SecurePrefs>()) {
    Clear();
}

// Defined here, where SecurePrefsBatch is a complete type; the header only forward-declares it,
// and the unique_ptr needs the full type to delete it.
UserSaveDataS::~UserSaveDataS() = default;

std::string UserSaveDataS::Get(const std::string& key, std::string_view fallback) const {
    return m_secure->GetString(key, fallback);
}

// The save methods all write through here, so they work the same alone or inside SaveGrouped.
void UserSaveDataS::Write(const std::string& key, const std::string& value) {
    if (m_group)
        m_group->SetString(key, value);
    else
        m_secure->SetString(key, value);
}

bool UserSaveDataS::SaveGrouped(const std::function<void()>& saves) {
    // A nested call only adds its writes to the outer batch. Its true means "joined", not
    // "stored"; the outermost call's result tells whether the data was kept.
    if (m_group) {
        saves();
        return true;
    }
    m_group = std::make_unique<eng::SecurePrefsBatch>(m_secure->Batch());
    // Runs after Commit has produced the result, and also when saves() throws. In that case
    // nothing is committed and the next Write goes straight to the store again.
    struct EndGroup {
        std::unique_ptr<eng::SecurePrefsBatch>& group;
        ~EndGroup() { group.reset(); }  // a group never outlives its call
    } end{m_group};
    saves();
    return m_group->Commit();
}

// An inclusive bound: PROCESS 1 makes the loops visit characters 0 and 1, and a PROCESS of 5 is
// cut to 2, giving three characters.
int UserSaveDataS::ProcessBound() const {
    return std::min(m_world->Service<UserDataS>().GetPropertyByIndex(UserDataS::PROCESS), kMaxCharacter);
}

std::string UserSaveDataS::GetDateString() const { return m_world->Service<eng::DateClock>().Format("yyyyMMdd"); }

// ---- whole reads ------------------------------------------------------------

void UserSaveDataS::Clear() {
    // Has to come first: it sets PROCESS, and the character loops below take their bound from it.
    ReadUserGoods();
    ReadUserChar();
    ReadUserWeapon();
    ReadUserSlot();
    ReadUserMission();
    ReadUserMissionMode();
    ReadGameSetting();
}

// Rereads only the per-character lists for weapons, slots and missions. Goods, experience, stage
// and settings keep their values in memory.
void UserSaveDataS::ClearNewCharacter() {
    ReadUserWeapon();
    ReadUserSlot();
    ReadUserMission();
    ReadUserMissionMode();
}

// The first call after construction skips the reload, because the constructor has just read
// everything, unless OnReload was called. It then sets the flag, so each later call empties
// UserDataS and reads the store again. Changes that were not saved are lost at that point.
void UserSaveDataS::Reset() {
    if (m_world->Service<UserManager>().GetNewChar()) ClearNewCharacter();
    if (m_bReload) {
        // Emptied before the reads because they only add or set entries. A weapon stored with
        // state 0 is skipped, so reading alone would not remove one already in memory.
        m_world->Service<UserDataS>().Clear();
        Clear();
        m_bReload = false;
    }
    ScenePartner<ILobbyManagerS>(*m_world).UpdateUserLevel();
    ScenePartner<IWeaponSelector>(*m_world).Reset();
    m_bReload = true;
}

// ---- reads --------------------------------------------------------------------

void UserSaveDataS::ReadUserGoods() {
    const std::string value = Get(std::string(layout::kGoods.name), layout::kGoods.fallback);
    eng::Log("USERGOODS+ " + value);
    const auto f = slash_list::Parse(value, Fields(layout::kGoods));
    auto& user = m_world->Service<UserDataS>();
    // Field takes the position, the fallback, then the lowest and highest value allowed. For
    // "500/20/7" gold becomes 500, gems 20 and PROCESS 2, as 7 is above the limit.
    const int process = Field(f, 2, 0, 0, kMaxCharacter);
    user.SetPropertyByIndex(UserDataS::GOLD, Field(f, 0, 0, 0, kIntMax));
    user.SetPropertyByIndex(UserDataS::GEM, Field(f, 1, 0, 0, kIntMax));
    user.SetPropertyByIndex(UserDataS::PROCESS, process);
    // Makes the newest character the current one, so the character saves that follow write its
    // records.
    m_world->Service<UserManager>().SetType(process);
}

void UserSaveDataS::ReadUserChar() {
    auto& user = m_world->Service<UserDataS>();
    const int maxExp = m_world->Service<GameData>().GetMaxExp();
    for (int c = 0; c <= ProcessBound(); ++c) {
        // Stage falls back to 1 and is held to 1..81, so a stored stage of 90 loads as 81.
        // Experience is held to 0..maxExp.
        const auto f = slash_list::Parse(Get(CharKey(c), layout::CharFallback(c)), layout::kCharFields);
        // Field 0 repeats the character index; the key decides which record it is.
        user.AddChar(c, Field(f, 1, 0, 0, maxExp), Field(f, 2, 1, 1, kMaxStage), 0, 0, 0, 0, 0, 0, 0);
    }
    // Called after the loop so that the lobby sees the experience just read for all characters.
    ScenePartner<ILobbyManagerS>(*m_world).UpdateUserLevel();
}

void UserSaveDataS::ReadUserWeapon() {
    auto& user = m_world->Service<UserDataS>();
    const int count = m_world->Service<GameData>().GetWeaponPoolCount();
    for (int c = 0; c <= ProcessBound(); ++c) {
        for (int w = 0; w < count; ++w) {
            const auto f = slash_list::Parse(Get(ItemKey(c, w), layout::ItemFallback(c, w)), layout::kItemFields);
            // Fields 0 and 1 repeat the character and weapon id; the key decides.
            const int state = Field(f, 2, 0, 0, 1);
            // State 0 adds no entry, so GetWeaponByIndex can find nothing for this weapon later,
            // and SaveUserWeaponByIndex then writes nothing.
            if (state == 0) continue;
            std::vector<int> levels;
            // Fields 3 to 6 are the four item levels, each held to 0..10. "1/4/1/12/3/0/5" gives
            // levels 10, 3, 0 and 5.
            for (std::size_t i = 3; i < 7; ++i) levels.push_back(Field(f, i, 0, 0, kMaxItemLevel));
            eng::Log(std::to_string(c) + "/" + std::to_string(w) + "/" + std::to_string(state) + "/" +
                     slash_list::Join(levels));
            user.AddCharWeapon(c, w, state, std::move(levels), 0, 0);
        }
    }
}

void UserSaveDataS::ReadUserSlot() {
    auto& user = m_world->Service<UserDataS>();
    auto& data = m_world->Service<GameData>();
    // Takes the fallback when the field is missing, is not a number or names no known item. If
    // item 3 exists and item 999 does not, "3/999" gives primary 3 and secondary 1.
    const auto weaponOr = [&](const std::vector<std::optional<int>>& f, std::size_t i, int fallback) {
        if (i >= f.size() || !f[i] || !data.GetItemByIndex(*f[i])) return fallback;
        return *f[i];
    };
    for (int c = 0; c <= ProcessBound(); ++c) {
        const auto f = slash_list::Parse(Get(UserKey(c, layout::kSlot), layout::kSlot.fallback), Fields(layout::kSlot));
        const int primary = weaponOr(f, 0, 0);
        const int secondary = weaponOr(f, 1, 1);
        if (auto* slot = user.GetItemSlotByIndex(c, UserDataS::PRIMARY)) slot->index = primary;
        if (auto* slot = user.GetItemSlotByIndex(c, UserDataS::SECONDARY)) slot->index = secondary;
        eng::Log("ReadUserSlot = " + std::to_string(primary) + "/" + std::to_string(secondary));
    }
}

// Loads totals, daily values and both state lists for each character. On a new day the totals of
// that moment become the daily values and the daily states go back to their fallback, both in the
// store and in memory.
void UserSaveDataS::ReadUserMission() {
    auto& user = m_world->Service<UserDataS>();
    const std::string stored = Get(std::string(layout::kMissionDate.name), layout::kMissionDate.fallback);
    eng::Log("USERMISSIONDATE = " + stored);
    const std::string today = GetDateString();
    // Any difference counts, a date later than today (clock set back) too.
    const bool newDay = stored.empty() || stored != today;

    // The reset's writes of all characters go in one transaction.
    auto reset = m_secure->Batch();
    bool resetPending = false;
    // Writes one slash list into the value or state entries of a character for TOTAL or DAY. It
    // relies on UserDataS already holding entries, as their count limits what is parsed.
    const auto apply = [&](int c, int date, bool states, const std::string& text, int lo, int hi) {
        // Fields past the record's list have no effect: they are not even parsed.
        const int count = states ? user.GetCharMissionStateCount(c, date) : user.GetCharMissionValueCount(c, date);
        // The max keeps a negative count from turning into a huge size_t.
        const auto f = slash_list::Parse(text, static_cast<std::size_t>(std::max(count, 0)));
        for (std::size_t i = 0; i < f.size(); ++i) {
            if (!f[i]) continue;  // not a number: the entry keeps what it holds
            // States use the range 0..1, so a stored 5 becomes 1; values start at 0, so -3 becomes
            // 0.
            const int v = std::clamp(*f[i], lo, hi);
            if (states)
                user.SetCharMissionState(c, date, static_cast<int>(i), v);
            else
                user.SetCharMissionValue(c, date, static_cast<int>(i), v);
        }
        return f.size();
    };

    for (int c = 0; c <= ProcessBound(); ++c) {
        const std::string total = Get(UserKey(c, layout::kMissionTotal), layout::kMissionTotal.fallback);
        eng::Log("strMissionTotal = " + total);
        // Has to run before the reset below, which may build its snapshot from the TOTAL values in
        // memory.
        apply(c, MissionTypes::TOTAL, false, total, 0, kIntMax);

        std::string day = Get(UserKey(c, layout::kMissionDay), layout::kMissionDay.fallback);
        std::string stateDay;
        if (newDay) {
            // Garbage is never written back: an unclean list is stored as read into memory.
            std::string snapshot = total;
            // For "4/x/7/0/0/0", where the second entry in memory is 0, the snapshot becomes
            // "4/0/7/0/0/0". Clean text is copied unchanged.
            if (!slash_list::IsClean(total)) {
                std::vector<int> values;
                for (int i = 0; i < kMissionValues; ++i)
                    values.push_back(user.GetCharMissionValue(c, MissionTypes::TOTAL, i));
                snapshot = slash_list::Join(values);
            }
            // The date is added once, with the first character, and in the same batch as the
            // lists. If the commit fails, the old date stays and the next read tries the reset
            // again; a date stored on its own would mark the day as done without its lists.
            if (!resetPending) reset.SetString(std::string(layout::kMissionDate.name), today);
            reset.SetString(UserKey(c, layout::kMissionDay), snapshot);
            reset.SetString(UserKey(c, layout::kMissionStateDay), std::string(layout::kMissionStateDay.fallback));
            resetPending = true;
            // Memory takes the new text directly, because the batch is committed only after the
            // loop and the store does not have it yet.
            day = snapshot;
            stateDay = std::string(layout::kMissionStateDay.fallback);
        } else {
            stateDay = Get(UserKey(c, layout::kMissionStateDay), layout::kMissionStateDay.fallback);
        }
        eng::Log("strMissionDay = " + day);
        apply(c, MissionTypes::DAY, false, day, 0, kIntMax);

        const std::string stateTotal =
            Get(UserKey(c, layout::kMissionStateTotal), layout::kMissionStateTotal.fallback);
        eng::Log("strStateTotal = " + stateTotal);
        eng::Log("_parts.Length = " + std::to_string(slash_list::FieldCount(stateTotal)));
        apply(c, MissionTypes::TOTAL, true, stateTotal, 0, 1);

        eng::Log("_parts.Length = " + std::to_string(slash_list::FieldCount(stateDay)));
        apply(c, MissionTypes::DAY, true, stateDay, 0, 1);
    }
    // Memory already holds the reset state here, so the session goes on with it even when the
    // store refused.
    if (resetPending && !reset.Commit()) eng::LogError("daily mission reset: the store refused the write");
}

void UserSaveDataS::ReadUserMissionMode() {
    auto& user = m_world->Service<UserDataS>();
    for (int c = 0; c <= ProcessBound(); ++c) {
        const auto f = slash_list::Parse(Get(UserKey(c, layout::kMissionMode), layout::kMissionMode.fallback),
                                         Fields(layout::kMissionMode));
        // An entry that is not a number leaves the mode in memory as it is, rather than setting a
        // default.
        for (int i = 0; i < kMissionModes && i < static_cast<int>(f.size()); ++i)
            if (f[i]) user.SetCharMissionMode(c, i, std::clamp(*f[i], 0, kIntMax));
    }
}

void UserSaveDataS::ReadGameSetting() {
    const std::string value = Get(std::string(layout::kGameSetting.name), layout::kGameSetting.fallback);
    eng::Log("ReadGameSetting = " + value);
    auto& setting = m_world->Service<GameSettingS>();
    // A garbled field takes its default, never a leftover state (volume 0 mutes the game).
    const auto states = GameSettingS::StoredStates(value);
    // StoredStates has to supply at least MAX entries, since the loop indexes it without a check.
    for (int i = 0; i < GameSettingS::MAX; ++i) setting.SetStateByIndex(i, states[static_cast<std::size_t>(i)], true);
    // The stored volume reaches the listener on every read, not only when a
    // slider moves, so a muted player stays muted after a restart.
    setting.ApplyStoredVolume();
}

// ---- saves ----------------------------------------------------------------------

void UserSaveDataS::SaveUserGoods() {
    auto& user = m_world->Service<UserDataS>();
    // The order gold, gems, PROCESS must match fields 0, 1 and 2 in ReadUserGoods; changing one
    // side alone would mix up existing saves.
    const int v[] = {user.GetPropertyByIndex(UserDataS::GOLD), user.GetPropertyByIndex(UserDataS::GEM),
                     user.GetPropertyByIndex(UserDataS::PROCESS)};
    const std::string value = slash_list::Join(v);
    Write(std::string(layout::kGoods.name), value);
    eng::Log("USERGOODS = " + value);
}

void UserSaveDataS::SaveUserChar() {
    auto& user = m_world->Service<UserDataS>();
    const int c = m_world->Service<UserManager>().GetType();
    // The leading index is kept for the record's layout only; ReadUserChar goes by the key and
    // ignores it.
    const int v[] = {c, user.GetCharExpByIndex(c), user.GetCharStageByIndex(c)};
    const std::string key = CharKey(c), value = slash_list::Join(v);
    Write(key, value);
    eng::Log(key + " = " + value);
}

void UserSaveDataS::SaveUserWeaponByIndex(int index) {
    auto& user = m_world->Service<UserDataS>();
    const int c = m_world->Service<UserManager>().GetType();
    const auto* weapon = user.GetWeaponByIndex(c, index);
    if (!weapon) return;
    std::vector<int> v = {c, index, weapon->state};
    // Always writes four levels: a weapon with levels 3 and 1 ends in "3/1/0/0", and levels past
    // the fourth are not stored.
    for (std::size_t i = 0; i < 4; ++i) v.push_back(i < weapon->itemlevel.size() ? weapon->itemlevel[i] : 0);
    const std::string key = ItemKey(c, index), value = slash_list::Join(v);
    Write(key, value);
    eng::Log(key + " = " + value);
}

void UserSaveDataS::SaveUserSlot() {
    auto& user = m_world->Service<UserDataS>();
    const int c = m_world->Service<UserManager>().GetType();
    const auto* primary = user.GetItemSlotByIndex(c, UserDataS::PRIMARY);
    const auto* secondary = user.GetItemSlotByIndex(c, UserDataS::SECONDARY);
    // A missing slot is stored as 0 or 1, the same fallbacks ReadUserSlot uses.
    const int v[] = {primary ? primary->index : 0, secondary ? secondary->index : 1};
    const std::string key = UserKey(c, layout::kSlot), value = slash_list::Join(v);
    Write(key, value);
    eng::Log(key + " = " + value);
}

void UserSaveDataS::SaveUserMissionValue() {
    auto& user = m_world->Service<UserDataS>();
    const int c = m_world->Service<UserManager>().GetType();
    std::vector<int> v;
    // Only the totals are saved here. The daily list is written by the reset in ReadUserMission,
    // so it keeps the totals from the start of the day.
    for (int i = 0; i < kMissionValues; ++i) v.push_back(user.GetCharMissionValue(c, MissionTypes::TOTAL, i));
    const std::string value = slash_list::Join(v);
    Write(UserKey(c, layout::kMissionTotal), value);
    eng::Log("SaveUserMissionValue = " + value);
}

namespace {
// Takes the list length from UserDataS, the same count that limits the read in ReadUserMission, so
// a saved list fits when it is read back.
std::vector<int> States(const UserDataS& user, int c, int date) {
    std::vector<int> v;
    for (int i = 0; i < user.GetCharMissionStateCount(c, date); ++i) v.push_back(user.GetCharMissionState(c, date, i));
    return v;
}
}  // namespace

void UserSaveDataS::SaveUserMissionStateTotal() {
    const int c = m_world->Service<UserManager>().GetType();
    const std::string key = UserKey(c, layout::kMissionStateTotal);
    const std::string value = slash_list::Join(States(m_world->Service<UserDataS>(), c, MissionTypes::TOTAL));
    Write(key, value);
    eng::Log(key + " = " + value);
}

void UserSaveDataS::SaveUserMissionStateDay() {
    const int c = m_world->Service<UserManager>().GetType();
    const std::string key = UserKey(c, layout::kMissionStateDay);
    // Stored without a date of its own; ReadUserMission goes by the shared mission date to decide
    // whether these states still count.
    const std::string value = slash_list::Join(States(m_world->Service<UserDataS>(), c, MissionTypes::DAY));
    Write(key, value);
    eng::Log(key + " = " + value);
}

void UserSaveDataS::SaveUserMissionMode() {
    auto& user = m_world->Service<UserDataS>();
    const int c = m_world->Service<UserManager>().GetType();
    std::vector<int> v;
    // Writes all the modes in index order, the order ReadUserMissionMode expects.
    for (int i = 0; i < kMissionModes; ++i) v.push_back(user.GetCharMissionMode(c, i));
    const std::string value = slash_list::Join(v);
    Write(UserKey(c, layout::kMissionMode), value);
    eng::Log(value);
}

void UserSaveDataS::SaveGameSetting() {
    auto& setting = m_world->Service<GameSettingS>();
    // The position in the list is the setting's state index, so the order has to stay as it is for
    // stored settings to load.
    const int v[] = {setting.GetStateByIndex(0), setting.GetStateByIndex(1), setting.GetStateByIndex(2)};
    Write(std::string(layout::kGameSetting.name), slash_list::Join(v));
}

// Acts on the whole SecurePrefs store, which also holds the password saved by UserManager. Values
// in memory stay until the next read.
void UserSaveDataS::DeleteAll() { m_secure->DeleteAll(); }

// Removes the shared date and character 0's mission lists in one batch. Memory is not touched, so
// a later save can write the lists again.
void UserSaveDataS::DeleteMission() {
    auto batch = m_secure->Batch();
    batch.DeleteKey(layout::kMissionDate.name);
    for (const SaveKey* key : {&layout::kMissionTotal, &layout::kMissionDay, &layout::kMissionStateTotal,
                               &layout::kMissionStateDay, &layout::kMissionMode})
        batch.DeleteKey(UserKey(0, *key));
    batch.Commit();
}
