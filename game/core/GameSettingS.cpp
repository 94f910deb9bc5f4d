/*
 * Holds the quality, volume and sensitivity rows and applies two of them to the engine. A quality
 * change sets the screen resolution at once through SetStateByIndex, while volume reaches the
 * audio service only when ApplyStoredVolume is called. The screen size is measured once in the
 * constructor and is the base for every later resolution. Rows are found by position, so they must
 * be added in enum order.
 */
#include "game/core/GameSettingS.h"

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "game/core/SlashList.h"

GameSettingS::GameSettingS(eng::World& world) : m_world(&world) {
    const auto& screen = world.Service<eng::Screen>();
    m_vScreen = eng::Vec2(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
    // Height divided by width, so a 2400 x 1080 screen gives 0.45. The check avoids a division by
    // zero when no width is known.
    if (m_vScreen.x > 0) m_fScreenApect = m_vScreen.y / m_vScreen.x;
    Clear();
    AddSetting(QUALITY, SWITCH, "Quality", true, 0, 100);
    AddSetting(VOLUME, ONOFF, "Volume", true, 0, 100);
    AddSetting(SENSITIVE, ONOFF, "Sensitive", true, 0, 100);
}

// Turns the stored text into one state per setting, giving each position its own default and upper
// limit. It is static and changes no row; the caller has to apply the result.
std::array<int, GameSettingS::MAX> GameSettingS::StoredStates(std::string_view stored) {
    const auto fields = slash_list::Parse(stored, MAX);
    std::array<int, MAX> states = kStoredDefaults;
    for (std::size_t i = 0; i < states.size(); ++i)
        states[i] = slash_list::Field(fields, i, kStoredDefaults[i], 0, kStoredMaxima[i]);
    return states;
}

void GameSettingS::AddSetting(int index, CONTROLTYPE type, std::string name, bool enable, int state, float value) {
    mListSetting.push_back(SettingNode{index, type, std::move(name), enable, state, value});
}

void GameSettingS::SetStateByIndex(int index, int state, bool force) {
    if (index < 0 || index >= static_cast<int>(mListSetting.size())) return;
    // Has to run before the new state is stored: UpdateQuality compares against the old one and
    // would otherwise see no change and return early.
    if (index == QUALITY) UpdateQuality(state, force);
    mListSetting[index].state = state;
    eng::Log("SetStateByIndex = " + std::to_string(index) + " / " + std::to_string(state));
}

int GameSettingS::GetStateByIndex(int index) const {
    if (index < 0 || index >= static_cast<int>(mListSetting.size())) return 0;
    return mListSetting[index].state;
}

// Differs from GetStateByIndex only for a missing row, where it answers 2 instead of 0.
int GameSettingS::GetState(int type) const {
    if (type < 0 || type >= static_cast<int>(mListSetting.size())) return 2;
    return mListSetting[type].state;
}

namespace {
// The integer part of aspect x width, from the measured integers when there
// are any so that float rounding cannot lose a pixel (1080/2400 x 1280 = 576).
int ScaledHeight(eng::Vec2 screen, float aspect, int width) {
    // Widened to long long so that height times width cannot overflow an int.
    const auto w = static_cast<long long>(screen.x), h = static_cast<long long>(screen.y);
    // Multiplies before dividing to keep precision: 1080 * 1136 / 2400 gives 511, with the
    // fraction dropped.
    if (w > 0) return static_cast<int>(h * width / w);
    return static_cast<int>(aspect * static_cast<float>(width));
}
}  // namespace

void GameSettingS::UpdateQuality(int index, bool force) {
    // Skips a resolution change when the quality stays the same. The row starts at 0, so applying
    // a stored 0 for the first time needs force to have any effect.
    if (!force && !mListSetting.empty() && index == mListSetting[QUALITY].state) return;
    int width = static_cast<int>(m_vScreen.x);
    int height = static_cast<int>(m_vScreen.y);
    switch (index) {
        case 0:
            eng::Log("UpdateQuality = SD");
            width = 1136;
            height = ScaledHeight(m_vScreen, m_fScreenApect, width);
            break;
        case 1:
            eng::Log("UpdateQuality = HD");
            width = 1280;
            height = ScaledHeight(m_vScreen, m_fScreenApect, width);
            break;
        // Keeps the size measured at construction, so switching back from a lower quality restores
        // it.
        case 2:
            eng::Log("UpdateQuality = FHD");
            break;
        default:
            break;
    }
    m_world->Service<eng::Screen>().SetResolution(width, height, true);
}

// Maps the state from 0..100 to 0..1, so 50 gives 0.5. The row starts at 0, so calling this before
// the stored state is set gives a master volume of 0.
void GameSettingS::ApplyStoredVolume() const {
    m_world->Service<eng::Audio>().SetMasterVolume(static_cast<float>(GetStateByIndex(VOLUME)) / 100.0f);
}

// The pointer refers to an element of the vector, and adding or clearing rows can invalidate it.
GameSettingS::SettingNode* GameSettingS::GetSettingByIndex(int index) {
    if (index < 0 || index >= static_cast<int>(mListSetting.size())) return nullptr;
    return &mListSetting[index];
}

// A missing row counts as enabled.
bool GameSettingS::GetEnable(int type) const {
    if (type < 0 || type >= static_cast<int>(mListSetting.size())) return true;
    return mListSetting[type].enable;
}

// Changes only the flag; nothing is applied to the engine here.
void GameSettingS::SetEnableByIndex(int index, bool enable) {
    if (index >= 0 && index < static_cast<int>(mListSetting.size())) mListSetting[index].enable = enable;
}
