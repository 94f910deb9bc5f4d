/*
 * Keeps two lists of setting rows, one for graphics and one for sensitivities, and fills them from
 * the preferences. The constructor adds rows with placeholder values, then the Load methods
 * overwrite those through the setters. Rows are found by their position in the list, not by their
 * index field. An out-of-range position is ignored by the setters and answered with a fallback by
 * the getters.
 */
#include "game/core/GameSetting.h"

#include "engine/core/World.h"
#include "engine/prefs/PlayerPrefs.h"

#include <algorithm>
#include <cctype>

namespace {
bool InRange(const std::vector<GameSetting::SettingNode>& list, int i) {
    return i >= 0 && i < static_cast<int>(list.size());
}
// Compares without regard to case. The lambda takes unsigned char because tolower is undefined for
// negative char values.
bool IsAndroid(const eng::World& world) {
    std::string p = world.options().platform;
    std::transform(p.begin(), p.end(), p.begin(), [](unsigned char ch) { return std::tolower(ch); });
    return p == "android";
}
}  // namespace

// Rows must be added in enum order, since position is the lookup key: BLOOM is 1 and has to be the
// second row. Loading comes last because the setters skip rows that do not exist yet.
GameSetting::GameSetting(eng::World& world) : m_world(&world) {
    Clear();
    AddSetting(QUALITY, SWITCH, "Quality", true, 0, 100);
    AddSetting(BLOOM, ONOFF, "Bloom", true, 0, 100);
    AddSetting(COLOR, ONOFF, "Color", true, 0, 100);
    AddSetting(SHOADOW, ONOFF, "Shadow", true, 0, 100);
    AddPlaySetting(SENSITIVITY, SLIDER, "Sensitive", true, 0, 100);
    AddPlaySetting(AIM_SENSITIVITY, SLIDER, "Aim Sensitive", true, 0, 100);
    LoadSetting();
    LoadPlaySetting();
}

void GameSetting::Clear() {
    mListSetting.clear();
    mListPlaySetting.clear();
}

void GameSetting::AddSetting(int index, CONTROLTYPE type, std::string name, bool enable, int state, float value) {
    mListSetting.push_back(SettingNode{index, type, std::move(name), enable, state, value});
}

void GameSetting::AddPlaySetting(int index, CONTROLTYPE type, std::string name, bool enable, int state,
                                 float value) {
    mListPlaySetting.push_back(SettingNode{index, type, std::move(name), enable, state, value});
}

// Quality is stored as a number, the others as flags where only 1 means on.
void GameSetting::LoadSetting() {
    const auto& prefs = m_world->Service<eng::PlayerPrefs>();
    SetStateByIndex(QUALITY, prefs.GetInt("SETTYPE0", 0));
    // Without a stored value bloom starts off on Android and on elsewhere.
    SetEnableByIndex(BLOOM, prefs.GetInt("SETTYPE1", IsAndroid(*m_world) ? 0 : 1) == 1);
    SetEnableByIndex(COLOR, prefs.GetInt("SETTYPE2", 1) == 1);
    SetEnableByIndex(SHOADOW, prefs.GetInt("SETTYPE3", 1) == 1);
    SetEnableByIndex(FXAA, prefs.GetInt("SETTYPE4", 0) == 1);  // no entry receives it
}

// Sensitivities are stored as whole numbers and kept as floats; a missing key gives 100.
void GameSetting::LoadPlaySetting() {
    const auto& prefs = m_world->Service<eng::PlayerPrefs>();
    SetSensitivityByIndex(SENSITIVITY, prefs.GetInt("PLAYSETTYPE0", 100));
    SetSensitivityByIndex(AIM_SENSITIVITY, prefs.GetInt("PLAYSETTYPE1", 100));
}

// A type without a row counts as enabled.
bool GameSetting::GetEnable(int type) const { return InRange(mListSetting, type) ? mListSetting[type].enable : true; }
// A type without a row gives state 2, whereas the rows themselves start at 0.
int GameSetting::GetState(int type) const { return InRange(mListSetting, type) ? mListSetting[type].state : 2; }

float GameSetting::GetSensitivity() const { return mListPlaySetting.empty() ? 1.0f : mListPlaySetting[0].value; }
float GameSetting::GetAimSensitivity() const {
    // The second row holds the aim value, so two rows are needed before it can be read.
    return mListPlaySetting.size() < 2 ? 1.0f : mListPlaySetting[1].value;
}

bool GameSetting::GetPlayEnable(int type) const {
    return InRange(mListPlaySetting, type) ? mListPlaySetting[type].enable : true;
}

void GameSetting::SetEnableByIndex(int index, bool enable) {
    if (InRange(mListSetting, index)) mListSetting[index].enable = enable;
}
void GameSetting::SetStateByIndex(int index, int state) {
    if (InRange(mListSetting, index)) mListSetting[index].state = state;
}
void GameSetting::SetSensitivityByIndex(int index, int value) {
    if (InRange(mListPlaySetting, index)) mListPlaySetting[index].value = static_cast<float>(value);
}
void GameSetting::SetPlayEnableByIndex(int index, bool enable) {
    if (InRange(mListPlaySetting, index)) mListPlaySetting[index].enable = enable;
}

GameSetting::SettingNode* GameSetting::GetSettingByIndex(int index) {
    return InRange(mListSetting, index) ? &mListSetting[index] : nullptr;
}
GameSetting::SettingNode* GameSetting::GetPlaySettingByIndex(int index) {
    // Null for a position outside the list, so callers must check before use.
    return InRange(mListPlaySetting, index) ? &mListPlaySetting[index] : nullptr;
}
