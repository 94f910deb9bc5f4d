/*
 * Describes each setting as a row that a menu can list and edit, and offers direct getters for the
 * values. The enum values double as list positions, so the enums and the order of the Add calls
 * must change together.
 */
#pragma once
// The online graphics switches and sensitivities, read once from the plain
// preferences when created; nothing writes those keys.
#include "engine/core/Singleton.h"

#include <string>
#include <vector>

class GameSetting : public eng::LazySingleton<GameSetting> {
public:
    enum SETTINGTYPE : int { QUALITY = 0, BLOOM = 1, COLOR = 2, SHOADOW = 3, FXAA = 4, MAX = 5 };
    enum PLAYSETTYPE : int { SENSITIVITY = 0, AIM_SENSITIVITY = 1, PLAYSETTYPE_MAX = 2 };
    enum CONTROLTYPE : int { ONOFF = 0, SWITCH = 1, SLIDER = 2, CONTROLTYPE_MAX = 3 };

    // The field that carries the setting depends on the row: Quality uses state, the on/off rows
    // use enable and the sensitivities use value.
    struct SettingNode {
        int index = 0;
        CONTROLTYPE type = ONOFF;
        std::string name;
        bool enable = true;
        int state = 0;
        float value = 0;
    };

    explicit GameSetting(eng::World& world);

    bool GetEnable(int type) const;
    int GetState(int type) const;
    float GetSensitivity() const;
    float GetAimSensitivity() const;
    bool GetPlayEnable(int type) const;

    void SetEnableByIndex(int index, bool enable);
    void SetStateByIndex(int index, int state);
    void SetSensitivityByIndex(int index, int value);
    void SetPlayEnableByIndex(int index, bool enable);

    // Removes the rows of both lists, after which the getters return their fallbacks.
    void Clear();
    void AddSetting(int index, CONTROLTYPE type, std::string name, bool enable, int state, float value);
    void AddPlaySetting(int index, CONTROLTYPE type, std::string name, bool enable, int state, float value);
    // Only updates rows that are already there; it adds none.
    void LoadSetting();
    void LoadPlaySetting();

    int GetSettingCount() const { return static_cast<int>(mListSetting.size()); }
    // Points into the vector, so a later AddSetting or Clear can leave the pointer dangling.
    SettingNode* GetSettingByIndex(int index);
    int GetPlaySettingCount() const { return static_cast<int>(mListPlaySetting.size()); }
    SettingNode* GetPlaySettingByIndex(int index);

    std::vector<SettingNode> mListSetting;
    std::vector<SettingNode> mListPlaySetting;

private:
    eng::World* m_world;
};
