#pragma once
// The stored campaign profile: every key of the encrypted store that the save
// store reads and writes and the cloud copy mirrors, with the value a missing
// key reads as and the number of fields of its slash list. Per-character keys
// are "USER", the character index and the rest; weapon records add the id.
#include <string>
#include <string_view>

struct SaveKey {
    std::string_view name;      // the whole key, or the rest after "USER" + character
    std::string_view fallback;  // what a missing key reads as
    int fields;                 // fields of its slash list
};

namespace save_layout {

inline constexpr SaveKey kGoods{.name = "USERGOODS", .fallback = "0/0/0", .fields = 3};  // gold, gems, newest character
inline constexpr SaveKey kMissionDate{.name = "USERMISSIONDATE", .fallback = "", .fields = 1};  // day of the last reset
inline constexpr SaveKey kCloudDate{.name = "USERCLOUDDATE", .fallback = "", .fields = 1};      // day of the cloud copy
inline constexpr SaveKey kGameSetting{.name = "GAMESETTING", .fallback = "1/100/50", .fields = 3};

// Per character.
inline constexpr SaveKey kSlot{.name = "SLOT", .fallback = "0/1", .fields = 2};
inline constexpr SaveKey kMissionTotal{.name = "MISSIONTOTAL", .fallback = "0/0/0/0/0/0", .fields = 6};
inline constexpr SaveKey kMissionDay{.name = "MISSIONDAY", .fallback = "0/0/0/0/0/0", .fields = 6};
inline constexpr SaveKey kMissionStateTotal{
    .name = "MISSIONSTATETOTAL",
    .fallback = "0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0/0",
    .fields = 30};
inline constexpr SaveKey kMissionStateDay{.name = "MISSIONSTATEDAY", .fallback = "0/0/0/0/0/0", .fields = 6};
inline constexpr SaveKey kMissionMode{.name = "MISSIONMODE", .fallback = "0/0/0", .fields = 3};

// The character record "USERCHAR<c>": character, experience, stage progress.
inline constexpr int kCharFields = 3;
// The weapon record "USER<c>ITEM<w>": character, weapon, state, four upgrade levels.
inline constexpr int kItemFields = 7;

std::string CharKey(int c);
std::string CharFallback(int c);  // a first-stage character without experience
std::string ItemKey(int c, int w);
std::string ItemFallback(int c, int w);  // weapons 0 and 1 are owned from the start
std::string UserKey(int c, const SaveKey& key);

}  // namespace save_layout
