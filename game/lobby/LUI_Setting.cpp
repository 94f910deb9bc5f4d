/*
 * Links the settings widgets with the stored game setting in both directions. UpdateGameSetting
 * copies the stored values into the label and sliders, while the quality and slider handlers push
 * the player's changes back. Quality goes straight to GameSettingS, the sliders go through the
 * helpers of InGameSetting, and SaveSetting asks the save store to write.
 */
#include "game/lobby/LUI_Setting.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/widgets/Controls.h"
#include "engine/widgets/Graphic.h"
#include "game/core/GameSettingS.h"
#include "game/core/UserSaveDataS.h"
#include "game/screens/InGameSetting.h"

#include <algorithm>
#include <string>

ENG_COMPONENT(LUI_Setting) {
    r.Field("m_SliderVolume", &LUI_Setting::m_SliderVolume);
    r.Field("m_SliderSensitive", &LUI_Setting::m_SliderSensitive);
    r.Field("m_QualityText", &LUI_Setting::m_QualityText);
    r.Method("UpdateGameSetting", &LUI_Setting::UpdateGameSetting);
    r.Method("UpdateText", &LUI_Setting::UpdateText);
    r.Method("SetQualityUp", &LUI_Setting::SetQualityUp);
    r.Method("SetQualityDown", &LUI_Setting::SetQualityDown);
    r.Method("SetVolume", &LUI_Setting::SetVolume);
    r.Method("SetSensitive", &LUI_Setting::SetSensitive);
    r.Method("SaveSetting", &LUI_Setting::SaveSetting);
}

const std::array<LanguageTexts, 3>& LUI_Setting::QualityNames() {
    static const std::array<LanguageTexts, 3> kNames{{
        {"LOW", "낮음", "低", "低", "低", "Niedrig", "Bassa", "Baja"},
        {"MEDIUM", "중간", "中", "中", "中", "Normal", "Normale", "Normal"},
        {"HIGH", "높음", "高", "高", "高", "Hoch", "Alta", "Alta"},
    }};
    return kNames;
}

std::string_view LUI_Setting::QualityName(int state, int language) {
    // Keeps the row inside the three-entry table for any state: 7 or -1 both read row 2.
    const int row = (state == 0 || state == 1) ? state : kQualityHigh;
    return PickLanguage(QualityNames()[row], language);
}

void LUI_Setting::UpdateGameSetting() {
    eng::Log("UpdateGameSetting!!");
    const auto& setting = GameSettingS::inst();
    UpdateQuality(setting.GetStateByIndex(GameSettingS::QUALITY));
    // Volume and sensitivity are held as whole hundredths and the sliders take fractions: a stored
    // 75 shows as 0.75.
    SetVolumeByData(static_cast<float>(setting.GetStateByIndex(GameSettingS::VOLUME)) / 100.0f);
    SetSensitiveByData(static_cast<float>(setting.GetStateByIndex(GameSettingS::SENSITIVE)) / 100.0f);
}

// The quality name is the one text here that depends on the language, so a language change needs
// only this refresh.
void LUI_Setting::UpdateText() { UpdateQuality(GameSettingS::inst().GetStateByIndex(GameSettingS::QUALITY)); }

void LUI_Setting::UpdateQuality(int index) {
    if (eng::Text* t = m_QualityText.get()) t->text = std::string(QualityName(index, CurrentLanguage()));
}

// The sliders show the stored values without running their change handlers,
// so opening the lobby never writes the setting.
void LUI_Setting::SetVolumeByData(float volume) {
    if (eng::Slider* s = m_SliderVolume.get()) s->SetValueWithoutNotify(volume);
}

void LUI_Setting::SetSensitiveByData(float sensitive) {
    if (eng::Slider* s = m_SliderSensitive.get()) s->SetValueWithoutNotify(sensitive);
}

void LUI_Setting::SetQualityUp() {
    // Steps from the stored state, not from the label, and stops at the ends instead of wrapping:
    // up from 2 stays 2, down from 0 stays 0.
    SetQuality(std::min(GameSettingS::inst().GetStateByIndex(GameSettingS::QUALITY) + 1, kQualityHigh));
}

void LUI_Setting::SetQualityDown() {
    SetQuality(std::max(GameSettingS::inst().GetStateByIndex(GameSettingS::QUALITY) - 1, 0));
}

// Applies the quality's resolution when it changed; nothing is stored here.
void LUI_Setting::SetQuality(int state) {
    UpdateQuality(state);
    GameSettingS::inst().SetStateByIndex(GameSettingS::QUALITY, state, false);
}

void LUI_Setting::SetVolume(float) {
    // The argument is ignored and the slider itself is read, so without a slider nothing is
    // applied.
    if (eng::Slider* s = m_SliderVolume.get()) InGameSetting::ApplyVolumeSlider(s->value());
}

void LUI_Setting::SetSensitive(float) {
    if (eng::Slider* s = m_SliderSensitive.get()) InGameSetting::ApplySensitiveSlider(s->value());
}

void LUI_Setting::SaveSetting() { UserSaveDataS::inst().SaveGameSetting(); }
