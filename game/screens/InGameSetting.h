#pragma once
// The in-game settings panel: volume and sensitivity sliders over the
// campaign setting. Sliders set from the stored setting do not run their
// change handlers; only the player's moves do.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Singleton.h"

namespace eng {
class Slider;
class World;
}

class InGameSetting : public eng::Component, public eng::SceneSingleton<InGameSetting> {
public:
    void OnStart() override { UpdateGameSetting(); }

    void UpdateGameSetting();
    void SetVolumeByData(float volume);
    void SetSensitiveByData(float sensitive);
    // Change handlers: both read the slider's own value.
    void SetVolume(float volume);
    void SetSensitive(float sensitive);
    void SaveSetting();

    eng::Ref<eng::Slider> m_SliderVolume;
    eng::Ref<eng::Slider> m_SliderSensitive;
};
