#pragma once
// The stage entry: the one load through which the campaign changes scene
// behind the scene's loading screen. It resets the time scale, drops a
// request while a load runs, sets the campaign mode from the requested name,
// enters the character's stage scene for the shooting and minigun modes,
// closes a stage that is left for the lobby, and puts the stage's title and
// description into the player's language.
//
// Code calls StageEntry::LoadLevel("Lobby"); scene data binds buttons to the
// component's "LoadLevel" with the scene name as argument.
#include "engine/core/Component.h"
#include "game/core/GameModeS.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace eng {
class LoadingScreen;
}

class StageEntry : public eng::Component {
public:
    // The requests that enter a mission mode.
    struct MissionRule {
        std::string_view request;
        GameModeS::GAMEMODE mode;
        bool characterStage;  // the character's stage scene is loaded instead
        int analyticsIndex;   // MISSIONMODE event index
    };
    static constexpr std::array<MissionRule, 3> kMissionRules{{
        {"KX_Shot", GameModeS::SHOT, true, 0},
        {"KX_Bouns", GameModeS::SNIPE, false, 1},
        {"KX_Minigun", GameModeS::BONUS, true, 2},
    }};
    static constexpr std::string_view kLobby = "Lobby";

    // The stage scenes whose loading texts exist in the other languages.
    struct TextSetRule {
        std::string_view scene;
        int set;
    };
    static constexpr std::array<TextSetRule, 5> kTextSets{{
        {"KX_01_G", 0}, {"KX_02_G", 1}, {"KX_03_G", 2}, {"KX_04_G", 3}, {"KX_05_G", 0}}};
    static constexpr int kTextSetCount = 4;

    // The stage entry. No result: a dropped request or an unlisted scene
    // loads nothing.
    static void LoadLevel(std::string_view scene);
    // Writes a text set's title and description, in the profile's language,
    // into the loading screen; English and unknown languages keep the texts.
    static void UpdateLanguageText(int set);

    // The text set of a scene, or none when it keeps the entry's texts.
    static std::optional<int> TextSetOf(std::string_view scene);
    // Title and description of a set in a language index (1..7), or none.
    struct StageText {
        std::string_view title, description;
    };
    static std::optional<StageText> StageTextOf(int set, int language);

private:
    // The scene that is loaded for a request; sets the campaign mode and state.
    static std::string ApplySceneRule(std::string_view scene);
};
