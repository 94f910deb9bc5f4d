// The registry's services on soldier positions: networked grenades that
// every device flies and explodes on its own clock, radar points on
// teammates, the capture-zone occupancy and the melee and shotgun target
// search.
#include "game/online/PlayerManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/net/NetView.h"
#include "engine/net/Network.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameMode.h"
#include "game/effects/FXManager.h"
#include "game/effects/SoundLogic.h"
#include "game/online/RoomManager.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/SoldierCalls.h"

namespace {

bool IsSurvival() { return GameMode::inst().GetGameMode() == GameMode::SURVIVAL; }

// Distance on the ground plane; height is ignored, so a soldier on a roof above a zone counts like
// one standing in it.
float Horizontal(eng::Vec3 a, eng::Vec3 b) { return eng::Distance(eng::Vec2(a.x, a.z), eng::Vec2(b.x, b.z)); }

}  // namespace

// ---- grenades -------------------------------------------------------------------------

void PlayerManager::AddShell(int actor, float fPower) {
    // Only queues the throw. The grenade object is created later by ProcessingShell, once the
    // launch delay has run.
    ShellNode shell;
    shell.actor = actor;
    shell.power = fPower;
    mListShell.push_back(std::move(shell));
}

void PlayerManager::Processing() {
    // A removed shell's follower moves into its index and waits for the next frame.
    for (int i = 0; i < static_cast<int>(mListShell.size()); ++i) ProcessingShell(i);
}

void PlayerManager::ProcessingShell(int index) {
    if (index < 0 || index >= static_cast<int>(mListShell.size())) return;
    // A reference into the vector, valid until the erase calls below. Nothing may touch shell
    // after either of them.
    ShellNode& shell = mListShell[static_cast<std::size_t>(index)];
    const float dt = world().time().deltaTime;
    // Looked up again by actor number on every call instead of being stored, so a thrower who
    // leaves in mid-flight shows up as null, not as a stale pointer.
    PlayerNode* thrower = SoldierCalls::FindSoldier(world(), shell.actor);

    if (!shell.bShoot) {
        shell.shoottime += dt;
        if (shell.shoottime < kShellLaunch) return;
        if (!thrower) {
            // Its thrower has left: waiting would keep it queued for the rest of the match.
            eng::Log("ProcessingShell: thrower " + std::to_string(shell.actor) + " gone, shell dropped");
            mListShell.erase(mListShell.begin() + index);
            return;
        }
        // Type 1 starts one unit ahead of the soldier and low, at half the speed; other types
        // start 1.5 above the position. The force below comes to 800 or 1600 along the line from
        // gun to aim point.
        const bool under = thrower->GetGrenadeType() == 1;
        const eng::Vec3 from = under ? thrower->GetPosition() + thrower->transform().forward() + eng::Vec3(0, 0.5f, 0)
                                     : thrower->GetPosition() + eng::Vec3(0, 1.5f, 0);
        const float speed = under ? 20.0f : 40.0f;
        FXManager* fx = FXManager::inst();
        eng::GameObject* grenade = fx ? fx->EmmitFX(FXManager::FX_GRENADE, from) : nullptr;
        shell.transNode = grenade;
        // Set even when no object could be created: the shell then runs its fuse without a visible
        // grenade and explodes at the launch point.
        shell.vLast = from;
        if (grenade) {
            const eng::Vec3 gun = thrower->gunPivot() ? thrower->gunPivot()->position() : from;
            if (auto* body = grenade->GetComponent<eng::Rigidbody>())
                body->AddForce(eng::Normalized(thrower->GetAimPosition() - gun) * speed * 40.0f);
        }
        shell.bShoot = true;
        // Flight time starts on the next call, so the launch frame does not count towards the
        // fuse.
        return;
    }

    // If the object is gone before the fuse ends, the last known position stays and becomes the
    // centre of the explosion.
    if (eng::GameObject* grenade = shell.transNode.get()) shell.vLast = grenade->transform().position();
    shell.livetime += dt;
    if (shell.livetime < kShellFuse) return;
    const eng::Vec3 at = shell.vLast;

    // Each device damages its own copies; the victim's device decides the rest.
    if (thrower) {
        mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
            PlayerNode* node = ref.get();
            // Only living soldiers named "soldier_1" are hit, and the thrower is exempt. Teams are
            // not compared here, and everyone in range receives the full power whatever the
            // distance.
            if (!node || node == thrower || node->IsDeath() || node->gameObject().name() != "soldier_1") return;
            if (eng::Distance(node->GetPosition(), at) < kShellRange)
                node->OnDamage(shell.power, thrower, PlayerNode::DAMAGETYPE::GRENADE);
        });
    }
    if (PlayerNode* user = m_UserPlayer.get()) {
        const float d = eng::Distance(user->GetPosition(), at);
        if (d < kShakeRange) {
            // Falls linearly from 1 at the centre to 0 at kShakeRange. At half the range k is 0.5,
            // giving a shake of 0.6 and 0.07 and a vibration of 0.25. Throwing the grenade oneself
            // gives no exemption.
            const float k = 1.0f - d / kShakeRange;
            user->OnCameraShake(1.2f * k, 0.14f * k);
            user->OnUserVibration(0.5f * k);
        }
    }
    if (FXManager* fx = FXManager::inst()) {
        fx->EmmitFX(FXManager::FX_EXPLOSION_01, at);
        fx->EmmitFX(FXManager::FX_EXPLOSION_02, at);
    }
    if (SoundLogic* bank = SoundLogic::inst()) bank->PlaySound(2, 1.0f);
    // Has to precede the erase, which discards the shell and with it the link to the object.
    if (eng::GameObject* grenade = shell.transNode.get()) world().Destroy(grenade);
    mListShell.erase(mListShell.begin() + index);
}

// ---- radar points ---------------------------------------------------------------------

void PlayerManager::AttachRadarPoint(PlayerNode& node) {
    // Parented to the soldier, so the point follows without further updates; its offset is in the
    // soldier's local space.
    eng::GameObject* point = world().Instantiate("Models/FX/prefRadarPoint", &node.transform());
    if (point) point->transform().SetLocalPosition({0, kRadarHeight, 0});
}

void PlayerManager::AddPlayerRadar(PlayerNode* node) {
    if (!node || IsSurvival()) return;
    RoomManager* room = RoomManager::inst();
    // No point is added on map index 2, nor in survival.
    if (room && room->GetMapByIndex() == 2) return;
    const PlayerNode* user = m_UserPlayer.get();
    if (!user) return;
    const eng::NetPlayer* own = GetPlayer(user->actorNr);
    const eng::NetPlayer* other = GetPlayer(node->actorNr);
    if (!own || !other) return;
    if (own->team == other->team) AttachRadarPoint(*node);
}

void PlayerManager::UpdatePlayerRadar() {
    const PlayerNode* user = m_UserPlayer.get();
    const eng::NetPlayer* own = user ? GetPlayer(user->actorNr) : nullptr;
    if (!own) return;
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        PlayerNode* node = ref.get();
        // m_bHelp marks soldiers that already have their point, so repeated calls do not stack
        // more on them. Those without a network player yet, or on the other team, stay unmarked
        // and are looked at again next time.
        if (!node || node == user || node->m_bHelp) return;
        const eng::NetPlayer* player = GetPlayer(node->actorNr);
        if (!player || player->team != own->team) return;
        AttachRadarPoint(*node);
        node->m_bHelp = true;
    });
}

// ---- proximity ------------------------------------------------------------------------

int PlayerManager::GetMissionTeam(eng::Vec3 vPosition, float fSize) const {
    const float r = fSize * kZoneScale;
    const auto count = [&](const std::vector<eng::Ref<PlayerNode>>& list) {
        int n = 0;
        for (const auto& ref : list)
            if (const PlayerNode* node = ref.get(); node && !node->IsDeath() && Horizontal(node->GetPosition(), vPosition) < r)
                ++n;
        return n;
    };
    const int blue = count(mListBlue), red = count(mListRed);
    // A team holds the zone only while it is alone in it: two blue against one red gives
    // TEAM_NONE, as does an empty zone. The dead do not count.
    if (blue > 0 && red == 0) return TEAM_BLUE;
    if (red > 0 && blue == 0) return TEAM_RED;
    return TEAM_NONE;
}

// Returns the first match in the map's order, which is not necessarily the closest one. Callers
// can rely just on the target being within fDistance, not knocked out and, where teams apply, on
// the other side.
PlayerNode* PlayerManager::GetNearPlayer(PlayerNode* pNode, float fDistance, bool bTeam) {
    if (!pNode) return nullptr;
    const bool teams = bTeam && !IsSurvival();
    PlayerNode* found = nullptr;
    mListPlayer.ForEach([&](int, const eng::Ref<PlayerNode>& ref) {
        PlayerNode* node = ref.get();
        // ForEach cannot be stopped, so once a target is found the remaining entries are skipped
        // here; without this test a later one would replace it.
        if (found || !node || node == pNode || node->IsKO()) return;
        const std::string& name = node->gameObject().name();
        if (name != "soldier_1" && name != "prefSoldier_ru") return;
        if (teams && GetTeam(pNode->actorNr) == GetTeam(node->actorNr)) return;
        if (eng::Distance(node->GetPosition(), pNode->GetPosition()) < fDistance) found = node;
    });
    return found;
}
