#pragma once
// The remote calls of the online soldier. Every call is sent through the
// sending soldier's own network view and names that soldier's view id as its
// first argument; on each device the handler runs on the copy of the soldier
// the call arrived through. The room server lets only a view's owner send
// through it and stamps the sender, so a handler accepts a call only when the
// view it names as the acting soldier is the view it arrived through: a
// device cannot act for another device's soldier by naming its view.
#include "engine/net/NetView.h"

#include <array>
#include <string_view>

namespace eng {
class World;
}
class PlayerNode;

namespace SoldierCalls {

// The eleven calls, in catalogue order. "OnShotgunRPC", which no device
// sends, is not among them and is not accepted.
inline constexpr std::array<std::string_view, 11> kNames{
    "OnShootRPC", "OnMeleeRPC",  "OnGearChageRPC", "OnDownRPC",  "OnReviveRPC", "OnReviveMsgRPC",
    "OnDeathRPC", "OnRespwanRPC", "OnSlideRPC",    "OnVaultRPC", "OnClimbRPC"};

// The soldier on the network view with that id; null for a negative id, an
// unknown view or a view without a soldier (it left or was destroyed).
PlayerNode* FindSoldier(eng::World& world, int viewID);

// The acting soldier of a call received by `receiver`: the receiver itself
// when viewID is not negative and is the id of the view the call arrived
// through; null otherwise (the call is then ignored).
PlayerNode* Accept(PlayerNode& receiver, int viewID, const eng::NetCallInfo& info);

// Registers every handler of the soldier on its view.
void Register(PlayerNode& soldier, eng::NetView& view);

}  // namespace SoldierCalls
