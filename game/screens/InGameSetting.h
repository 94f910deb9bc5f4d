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

    // What a moved slider does, shared with the lobby's settings menu: the
    // state is the slider value x 100 without its fraction, then the campaign
    // setting is saved. The volume also reaches the listener.
    static void ApplyVolumeSlider(float value);
    static void ApplySensitiveSlider(float value);

    eng::Ref<eng::Slider> m_SliderVolume;
    eng::Ref<eng::Slider> m_SliderSensitive;
};
