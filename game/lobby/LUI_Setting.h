#pragma once
// The lobby's settings menu: graphics quality, sound volume and aim
// sensitivity of the campaign setting. Quality changes are not stored until
// the setting is next saved (a slider move here, or a playing stage left).
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"
#include "game/core/LanguageText.h"
#include "game/screens/ILUI_Setting.h"

#include <array>
#include <string_view>

namespace eng {
class Slider;
class Text;
}

class LUI_Setting : public eng::Component, public eng::SceneSingleton<LUI_Setting>, public ILUI_Setting {
public:
    static constexpr int kQualityHigh = 2;
    // Quality names by state (0 low, 1 medium, 2 high) and language index.
    static const std::array<LanguageTexts, 3>& QualityNames();
    // A state other than 0 or 1 shows the high name.
    static std::string_view QualityName(int state, int language);

    void UpdateGameSetting();
    void UpdateText() override;
    void UpdateQuality(int index);
    void SetVolumeByData(float volume);
    void SetSensitiveByData(float sensitive);
    void SetQualityUp();
    void SetQualityDown();
    void SetVolume(float volume);
    void SetSensitive(float sensitive);
    void SaveSetting();

    eng::Ref<eng::Slider> m_SliderVolume;
    eng::Ref<eng::Slider> m_SliderSensitive;
    eng::Ref<eng::Text> m_QualityText;

private:
    void SetQuality(int state);
};
