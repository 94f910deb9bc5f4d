/*
 * Carries the volume and sensitivity between the stored setting, kept as whole percent, and
 * sliders that run on fractions. UpdateGameSetting goes from store to sliders; the change handlers
 * go from slider to store and save on every move.
 */
#include "game/screens/InGameSetting.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Registry.h"
#include "engine/widgets/Controls.h"
#include "game/core/GameSettingS.h"
#include "game/core/UserSaveDataS.h"

// The sliders follow the stored setting quietly; the stored volume still
// reaches the listener, so a muted player stays muted.
void InGameSetting::UpdateGameSetting() {
    auto& setting = GameSettingS::inst();
    setting.ApplyStoredVolume();
    // A stored 75 puts the slider at 0.75.
    SetVolumeByData(static_cast<float>(setting.GetStateByIndex(GameSettingS::VOLUME)) / 100.0f);
    SetSensitiveByData(static_cast<float>(setting.GetStateByIndex(GameSettingS::SENSITIVE)) / 100.0f);
}

// A notifying set would run SetVolume, which would store and save the value just loaded.
void InGameSetting::SetVolumeByData(float volume) {
    if (eng::Slider* s = m_SliderVolume.get()) s->SetValueWithoutNotify(volume);
}

void InGameSetting::SetSensitiveByData(float sensitive) {
    if (eng::Slider* s = m_SliderSensitive.get()) s->SetValueWithoutNotify(sensitive);
}

void InGameSetting::ApplyVolumeSlider(float value) {
    // The cast drops the fraction: 0.456 is stored as 45 and comes back as 0.45, while the
    // listener gets the full 0.456 now.
    GameSettingS::inst().SetStateByIndex(GameSettingS::VOLUME, static_cast<int>(value * 100.0f), false);
    eng::AudioListener::SetVolume(value);
    UserSaveDataS::inst().SaveGameSetting();
}

void InGameSetting::ApplySensitiveSlider(float value) {
    GameSettingS::inst().SetStateByIndex(GameSettingS::SENSITIVE, static_cast<int>(value * 100.0f), false);
    UserSaveDataS::inst().SaveGameSetting();
}

// The argument is ignored; without a slider nothing is stored or saved.
void InGameSetting::SetVolume(float) {
    if (eng::Slider* s = m_SliderVolume.get()) ApplyVolumeSlider(s->value());
}

void InGameSetting::SetSensitive(float) {
    if (eng::Slider* s = m_SliderSensitive.get()) ApplySensitiveSlider(s->value());
}

void InGameSetting::SaveSetting() { UserSaveDataS::inst().SaveGameSetting(); }

ENG_COMPONENT(InGameSetting) {
    r.Field("m_SliderVolume", &InGameSetting::m_SliderVolume);
    r.Field("m_SliderSensitive", &InGameSetting::m_SliderSensitive);
    r.Method("SetVolume", &InGameSetting::SetVolume);
    r.Method("SetSensitive", &InGameSetting::SetSensitive);
}
