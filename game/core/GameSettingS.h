#pragma once
// The campaign setting: quality (applied as a screen resolution), volume and
// sensitivity. Filled and stored by the save store under "GAMESETTING".
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class GameSettingS : public eng::LazySingleton<GameSettingS> {
public:
    enum SETTINGTYPE : int { QUALITY = 0, VOLUME = 1, SENSITIVE = 2, MAX = 3 };
    enum CONTROLTYPE : int { ONOFF = 0, SWITCH = 1, SLIDER = 2, CONTROLTYPE_MAX = 3 };

    struct SettingNode {
        int index = 0;
        CONTROLTYPE type = ONOFF;
        std::string name;
        bool enable = true;
        int state = 0;
        float value = 0;
    };

    // Measures the screen through the world's screen service.
    explicit GameSettingS(eng::World& world);

    // The states a stored "GAMESETTING" list stands for: the defaults
    // ("1/100/50"), each replaced by its field when that parses (clamped to
    // the setting's range).
    static constexpr std::array<int, MAX> kStoredDefaults{1, 100, 50};
    static constexpr std::array<int, MAX> kStoredMaxima{2, 100, 100};
    static std::array<int, MAX> StoredStates(std::string_view stored);

    void SetStateByIndex(int index, int state, bool force);
    int GetStateByIndex(int index) const;
    int GetState(int type) const;
    void UpdateQuality(int index, bool force);
    // The listener's master volume := VOLUME / 100. Belongs after every read
    // of the stored setting, so that a muted player stays muted after a restart.
    void ApplyStoredVolume() const;

    void Clear() { mListSetting.clear(); }
    void AddSetting(int index, CONTROLTYPE type, std::string name, bool enable, int state, float value);
    int GetSettingCount() const { return static_cast<int>(mListSetting.size()); }
    SettingNode* GetSettingByIndex(int index);
    bool GetEnable(int type) const;
    void SetEnableByIndex(int index, bool enable);

    eng::Vec2 m_vScreen{0, 0};
    float m_fScreenApect = 0.5625f;
    std::vector<SettingNode> mListSetting;

private:
    eng::World* m_world;
};
