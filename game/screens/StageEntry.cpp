/*
 * Turns a requested scene name into a running load. LoadLevel lets ApplySceneRule choose the
 * scene, looks up its entry in the loading screen, writes translated texts over that entry's own
 * and then starts the load. The campaign mode, the game state and the popup flag live in shared
 * singletons and are set before the entry lookup. The translations are a constant table that
 * TextSetOf and StageTextOf index by scene and language.
 */
#include "game/screens/StageEntry.h"

#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "engine/services/LoadingScreen.h"
#include "game/core/GameStateS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/screens/FBManager.h"

namespace {

// Per text set, per language index 1..7 (Korean, Japanese, simplified and
// traditional Chinese, German, Italian, Spanish). English lives in the
// loading screen's scene list.
using StageText = StageEntry::StageText;
// The outer index is the set number from kTextSets and the inner one is the language index minus
// one, so the row order must match both. Set 1 with language 5 reads kStageTexts[1][4], "U-Bahn
// des Todes".
constexpr std::array<std::array<StageText, 7>, StageEntry::kTextSetCount> kStageTexts{{
    {{{"파멸의 도시", "- 파멸의 도시에서 생존하라!"},
      {"破滅の都市", "- 破滅の都市で生き残れ!"},
      {"废墟之城", "- 在废墟之城中生存!"},
      {"廢墟之城", "- 在廢墟之城中生存!"},
      {"Stadt der Zerstörung", "- Überlebe die Stadt der Zerstörung!"},
      {"La città della distruzione", "- Sopravvivi nella città della distruzione!"},
      {"Ciudad de la destrucción", "- ¡Sobrevive en la ciudad de la destrucción!"}}},
    {{{"죽음의 지하철역", "- 죽음의 지하철역에서 생존하라!"},
      {"死の地下鉄駅", "- 死の地下鉄駅で生き残れ!"},
      {"死亡地铁站", "- 在死亡地铁站中生存!"},
      {"死亡地鐵站", "- 在死亡地鐵站中生存!"},
      {"U-Bahn des Todes", "- Bleibe in der U-Bahn des Todes am Leben!"},
      {"Metropolitana della morte", "- Rimani in vita nella metropolitana della morte!"},
      {"Metro de la muerte", "- ¡Sobrevive al metro de la muerte!"}}},
    {{{"감염된 사무실", "- 좀비들로 가득찬 사무실을 통과하라!"},
      {"感染した事務室", "- ゾンビがあふれかえる事務所から脱出しろ!"},
      {"被感染的办公室", "- 穿过充满僵尸的办公室!"},
      {"被感染的辦公室", "- 穿過充滿殭屍的辦公室!"},
      {"U-Infiziertes Büro", "- Entkomme aus dem von Zombies infizierten Büro!"},
      {"Ufficio infetto", "- Esci vivo da un ufficio infestato dagli zombie!"},
      {"Oficina infectada", "- ¡Sal de la oficina infectada de zombis!"}}},
    {{{"마지막 옥상", "- 마지막 옥상에서 탈출하라!"},
      {"最後の屋上", "- 最後の屋上から脱出しろ!"},
      {"最后一个楼顶", "- 逃出最后一个楼顶!"},
      {"最後一個樓頂", "- 逃出最後一個樓頂!"},
      {"Das letzte Dach", "- Entkomme vom letzten Dach!"},
      {"L'ultimo tetto", "- Fuggi dall'ultimo tetto!"},
      {"La azotea final", "- ¡Escapa de la azotea final!"}}},
}};

}  // namespace

ENG_COMPONENT(StageEntry) {
    r.Method("LoadLevel", eng::ArgKind::String, [](StageEntry&, const eng::MethodArg& a) {
        const auto* s = std::get_if<std::string>(&a);
        StageEntry::LoadLevel(s ? *s : std::string());
    });
    // An argument that is not an int becomes -1, which StageTextOf rejects, so the loading screen
    // keeps its texts.
    r.Method("UpdateLanguageText", eng::ArgKind::Int, [](StageEntry&, const eng::MethodArg& a) {
        const auto* i = std::get_if<int>(&a);
        StageEntry::UpdateLanguageText(i ? *i : -1);
    });
}

// The match is exact and several scenes may share a set: KX_01_G and KX_05_G both give 0.
std::optional<int> StageEntry::TextSetOf(std::string_view scene) {
    for (const auto& rule : kTextSets)
        if (rule.scene == scene) return rule.set;
    return std::nullopt;
}

std::optional<StageEntry::StageText> StageEntry::StageTextOf(int set, int language) {
    // Both indices are checked before the table is read. Language 0 and anything above 7 give
    // none, which leaves the texts already shown in place.
    if (set < 0 || set >= kTextSetCount || language < 1 || language > 7) return std::nullopt;
    return kStageTexts[set][language - 1];
}

// Mission requests are tried first, then the lobby, and every other name is an ordinary stage. For
// example "KX_Shot" sets SHOT, logs index 0 and returns the character's stage scene, while
// "KX_Bouns" sets SNIPE, logs index 1 and returns its own name.
std::string StageEntry::ApplySceneRule(std::string_view scene) {
    for (const auto& rule : kMissionRules) {
        if (rule.request != scene) continue;
        GameModeS::inst().SetGameMode(rule.mode);
        FBManager::inst().OnEventLog(FBManager::MISSIONMODE, rule.analyticsIndex, true);
        return rule.characterStage ? UserDataS::inst().GetCharStageByName(UserManager::inst().GetType())
                                   : std::string(scene);
    }
    if (scene == kLobby) {
        auto& state = GameStateS::inst();
        // The state has to be read before the next line overwrites it with RESULT: only a stage
        // that was being played saves its settings here.
        if (state.GetGameState() == GameStateS::PLAYING) UserSaveDataS::inst().SaveGameSetting();
        state.SetGameState(GameStateS::RESULT);
        // A stage left with its pause popup open would keep the process-wide
        // flag, and the online HUD would ignore the gamepad from then on.
        state.SetPopup(false);
        return std::string(scene);  // the mode stays: the lobby reads what was played
    }
    // Resets the mode so that a mission mode from an earlier request does not carry over into an
    // ordinary stage.
    GameModeS::inst().SetGameMode(GameModeS::STAGE);
    return std::string(scene);
}

void StageEntry::LoadLevel(std::string_view requested) {
    eng::Time::SetTimeScale(1.0f);  // also ends the pause of a paused stage
    eng::LoadingScreen* loader = eng::LoadingScreen::find();
    // Leaves before ApplySceneRule, so a second request during a load can neither change the mode
    // nor log a mission event again.
    if (loader && loader->loadStarted()) return;

    // From here on the returned name counts, not the requested one: the entry and the text set are
    // both looked up for the scene that is really loaded.
    const std::string scene = ApplySceneRule(requested);
    if (!loader) {
        eng::LoadingScreen::inst();  // logs that the scene has none
        return;
    }
    const eng::LoadingSceneEntry* entry = loader->FindEntry(scene);
    if (!entry) {
        eng::LogWarning("StageEntry: the loading screen lists no scene " + scene);
        return;
    }
    loader->SetCurrentEntry(*entry);
    if (const auto set = TextSetOf(scene)) UpdateLanguageText(*set);
    loader->BeginLoad();  // the loader runs the fake progress of a fake entry itself
}

void StageEntry::UpdateLanguageText(int set) {
    eng::LoadingScreen* loader = eng::LoadingScreen::find();
    // Both widgets are required, so the title and the description change together or not at all.
    if (!loader || !loader->hasTitleWidget() || !loader->hasDescriptionWidget()) return;
    const auto text = StageTextOf(set, UserDataS::inst().GetPropertyByIndex(UserDataS::COUNTRY));
    if (!text) return;
    loader->SetTitleText(std::string(text->title));
    loader->SetDescriptionText(std::string(text->description));
}
