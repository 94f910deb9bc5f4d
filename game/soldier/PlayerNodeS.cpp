// The campaign soldier's set-up: stick, camera effects, registration with the
// battle director, sound emitter, the delayed heads-up display and the
// weapons by campaign mode.
#include "game/soldier/PlayerNodeS.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Seq.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "game/core/GameModeS.h"
#include "game/core/GameSettingS.h"
#include "game/core/UserDataS.h"
#include "game/core/UserManager.h"
#include "game/effects/CameraManagerS.h"
#include "game/effects/SoundNodeS.h"
#include "game/soldier/IGameStick.h"
#include "game/soldier/INPCManager.h"
#include "game/weapons/GearManagerS.h"

PlayerNodeS::PlayerNodeS() : SoldierCore(kCampaignSoldier) { m_bUser = true; }

// The stored reference has a base type, so the cast yields null both when no camera effects are
// attached and when the object is of another kind. Callers must test the result.
CameraManagerS* PlayerNodeS::GetCameraManager() const { return dynamic_cast<CameraManagerS*>(m_pCameraManager.get()); }
void PlayerNodeS::SetCameraManager(CameraManagerS* pCamera) { m_pCameraManager = pCamera; }
GearManagerS* PlayerNodeS::GetGearManager() const { return dynamic_cast<GearManagerS*>(m_pGearManager.get()); }

// The soldier does nothing useful before this call. Camera effects are added only when m_VRCamera
// is set. SetType comes last and equips the weapons, still ahead of the display that SetUser
// schedules with a delay.
void PlayerNodeS::Initialize() {
    AttachPartner<IGameStickS>(gameObject());
    if (eng::Transform* cam = m_VRCamera.get()) m_pCameraManager = cam->gameObject().AddComponent<CameraManagerS>();
    m_Animator = GetComponent<eng::Animator>();
    m_CapsuleCollider = GetComponent<eng::CapsuleCollider>();
    SetUser();
    SetType(m_idxClass);
}

void PlayerNodeS::SetUser() {
    m_bUser = true;
    ScenePartner<INPCManager>(world()).SetUserNode(this);
    auto* sound = gameObject().AddComponent<SoundNodeS>();
    m_pSoundNode = sound;
    // The class crosses from one enum to another by its number alone, so the two CLASSTYPE lists
    // must keep the same order.
    sound->SetUser(&transform(), true, static_cast<SoundNodeCore::CLASSTYPE>(m_idxClass));
    StartSequence(WaitUXPlayer(0.3f));
}

// The display is attached after the weapons are chosen, so a sniper weapon already in hand is
// reported to it here, with 1 when aiming and 0 otherwise.
eng::Seq PlayerNodeS::WaitUXPlayer(float fTime) {
    co_await eng::Wait(fTime);
    m_pUXPlayer = AttachPartner<IUXPlayerS>(gameObject());
    if (IUXPlayerS* hud = m_pUXPlayer.get(); hud && GetGearType() == GearManagerS::SNIPER)
        hud->OnSniper(m_bAim, m_bAim ? 1.0f : 0.0f);
}

void PlayerNodeS::UpdateSensitive() {
    // The stored setting is a percentage mapped to 0 to 2: 50 gives 1.0 and 100 gives 2.0. The
    // cast comes before the division so that fractions survive.
    m_fSensitive = (static_cast<float>(GameSettingS::inst().GetStateByIndex(GameSettingS::SENSITIVE)) / 100.0f) * 2.0f;
}

// The equipment values by campaign mode: each is a weapon id + 1, 0 empty.
void PlayerNodeS::SetType(CLASSTYPE type) {
    m_idxClass = type;
    m_pGearManager = GetComponent<GearManagerS>();
    GearManagerS* g = GetGearManager();
    if (!g) return;

    UserDataS& profile = UserDataS::inst();
    const int character = UserManager::inst().GetType();
    // These defaults leave the first slot empty and put weapon id 0 in the second. They are
    // replaced only when both profile slots exist; slot indexes 4 and 7 then become 5 and 8.
    int first = 0, second = 1;
    auto* primary = profile.GetItemSlotByIndex(character, 0);
    auto* secondary = profile.GetItemSlotByIndex(character, 1);
    if (primary && secondary) {
        first = primary->index + 1;
        second = secondary->index + 1;
    }
    // The three special modes override the profile and empty the second slot. The value 17
    // therefore means weapon id 16, and 19 means id 18.
    switch (GameModeS::inst().GetGameMode()) {
        case GameModeS::SHOT: first = profile.GetNextExpItem() + 1, second = 0; break;
        case GameModeS::SNIPE: first = 17, second = 0; break;
        case GameModeS::BONUS: first = 19, second = 0; break;
        default: break;
    }
    g->SetType(static_cast<int>(m_idxClass), first, second);
    g->SetGearByIndex(0);
    g->SetUser(true);
    UpdateWeaponMotion();
    // The test looks at the values, not the mode, because a profile slot with index 18 also yields
    // 19. If the object is not found, m_transMinigun keeps its earlier value.
    if (first == 19 || second == 19)
        if (eng::GameObject* muzzle = world().Find("MinigunShoot")) m_transMinigun = &muzzle->transform();
}
