#pragma once
// What the stage loader and the room spawner need of the soldier's data.
#include <array>
#include <string_view>
#include <vector>

namespace eng {
class World;
}
class PlayerNodeS;

// The networked soldier templates by character index.
inline constexpr std::array<std::string_view, 3> kSoldierTemplates{"PlayerSoldier", "PlayerSoldier02", "PlayerSoldier03"};
inline constexpr std::string_view kCampaignSoldierTemplate = "Models/Player/PlayerSoldier05";

// The campaign soldier placement of a stage: for every object tagged
// "Player" that carries a PlayerAgent, the campaign template at the marker's
// position and rotation, set up, with the intro and fly-in camera the marker
// asks for. Returns the soldiers placed.
std::vector<PlayerNodeS*> PlaceCampaignSoldiers(eng::World& world);
