/*
 * Takes the profile's language when the component starts and overwrites popup captions from a
 * fixed table. Label and caption are paired by position alone, so the label list must keep the
 * table's column order.
 */
#include "game/screens/GameLanguage.h"

#include "engine/core/Registry.h"
#include "engine/widgets/Graphic.h"
#include "game/core/LanguageText.h"

#include <array>

namespace {
// Rows by language index 1..7; null: the screen's own caption stays.
using Row = std::array<const char*, 8>;
constexpr std::array<Row, 7> kCaptions{{
    {"게임 볼륨", "감도", "메뉴", "계속하기", "킬 수", "헤드샷 수", "보상", "보상"},
    {"ゲームボリューム", "感度", nullptr, nullptr, "殺害数", "ヘッドショット数", "報酬", "報酬"},
    {"音量", "屏幕灵敏度", nullptr, nullptr, "殺害数", "爆头数", "奖励", "奖励"},
    {"音量", "螢幕靈敏度", nullptr, nullptr, "擊殺數", "爆頭數", "獎勵", "獎勵"},
    {"Lautstärke", "Empfindlichkeit", nullptr, nullptr, "Kills", "Kopftreffer", "Belohnung", "Belohnung"},
    {"Volume", "Sensibilità comandi", nullptr, nullptr, "Uccisioni", "Colpi alla testa", "Premi", "Premi"},
    {"Volumen", "Sensibilidad", nullptr, nullptr, "Muertes", "Disparos a la cabeza", "Recompensa", "Recompensa"},
}};
}  // namespace

void GameLanguage::OnStart() {
    m_idxLanguage = CurrentLanguage();
    UpdateText();
}

void GameLanguage::UpdateText() {
    if (m_idxLanguage < 1 || m_idxLanguage > 7) return;
    // Language 2 picks row 1, Japanese, whose null entries leave labels 2 and 3 alone. Index 0 has
    // no row and has already returned above. The loop ends at the shorter of the two lists, and
    // unset labels are skipped.
    const Row& row = kCaptions[m_idxLanguage - 1];
    for (std::size_t i = 0; i < row.size() && i < m_TextPopup.size(); ++i)
        if (eng::Text* t = m_TextPopup[i].get(); t && row[i]) t->text = row[i];
}

ENG_COMPONENT(GameLanguage) {
    r.Field("m_TextPopup", &GameLanguage::m_TextPopup);
    r.Field("m_idxLanguage", &GameLanguage::m_idxLanguage);
}
