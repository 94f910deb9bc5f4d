// The online soldier's start, reset, local and remote set-up, weapons from the
// owner's properties, and its identity and overlay hooks.
#include "game/soldier/PlayerNode.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/graph/Graph.h"
#include "engine/input/Platform.h"
#include "engine/net/NetView.h"
#include "engine/net/Network.h"
#include "engine/physics/Collider.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "game/core/GameCountry.h"
#include "game/core/GameData.h"
#include "game/core/GameSetting.h"
#include "game/core/UserData.h"
#include "game/effects/CameraManager.h"
#include "game/effects/ILevelManager.h"
#include "game/effects/ShaderManager.h"
#include "game/effects/SoundNode.h"
#include "game/gui/GameHolder.h"
#include "game/soldier/CoverFX.h"
#include "game/soldier/IGameStateSoldier.h"
#include "game/soldier/IGameStick.h"
#include "game/soldier/IPlayerManagerSoldier.h"
#include "game/soldier/IScoreExtensions.h"
#include "game/soldier/PlayerCamera.h"
#include "game/soldier/SoldierCalls.h"
#include "game/weapons/GearManager.h"

namespace {

std::string PlayerText(const eng::NetPlayer* p) {
    return p ? "#" + std::to_string(p->actorNumber) + " " + p->nickname : "None";
}

}  // namespace

// ---- start --------------------------------------------------------------------------

void PlayerNode::OnCreate() { RegisterCalls(); }

// Runs at creation, before OnStart, so calls can be answered from then on; without a net view none
// are registered.
void PlayerNode::RegisterCalls() {
    if (eng::NetView* v = view()) SoldierCalls::Register(*this, *v);
}

void PlayerNode::OnStart() {
    // Set-up comes before the reset because Clear uses what it attaches: the heads-up display, the
    // weapons and the m_bUser flag.
    Initialize();
    Clear();
    m_Animator = GetComponent<eng::Animator>();
}

void PlayerNode::OnDestroy() {
    // Undoes RegisterCalls, so that the view keeps no call into a soldier that is gone.
    if (eng::NetView* v = view()) v->UnregisterCalls(this);
}

eng::NetView* PlayerNode::view() const { return GetComponent<eng::NetView>(); }

// Gives -1 when the object has no net view.
int PlayerNode::viewId() const {
    eng::NetView* v = view();
    return v ? v->viewId() : -1;
}

GearManager* PlayerNode::GetGearManager() const { return dynamic_cast<GearManager*>(m_pGearManager.get()); }

// Looked up anew on each call rather than kept, so it gives null whenever the registry does not
// know the actor number.
const eng::NetPlayer* PlayerNode::OwnerPlayer() const {
    return ScenePartner<IPlayerManagerSoldier>(world()).GetPlayer(actorNr);
}

void PlayerNode::Initialize() {
    eng::NetView* v = view();
    // Must be set before SetUser or SetEnermy, since both look up the network player by it.
    // Without a view it is 0 and the soldier is set up as a remote copy.
    actorNr = v ? v->ownerActor() : 0;
    if (v && v->isMine())
        SetUser();
    else
        SetEnermy();
    // Comes last because it hands m_bUser to the weapons, and SetUser is what sets that flag.
    SetType(m_idxClass);
}

// ---- reset ----------------------------------------------------------------------------

void PlayerNode::Clear() {
    // Puts the soldier back to its starting state, at set-up and at later resets alike: first the
    // plain values, then the display, body, animation and camera, and last the place, ammunition
    // and overlays. A new state field that must not outlive a reset belongs here.
    m_bHelp = false;
    m_fHP = 100;
    m_fHeart = 100;
    facingAngle = 210;
    m_bCovering = m_bCoveringExit = false;
    m_fCoverTime = 0;
    m_nShellCount = 0;
    m_bGrenade = false;
    m_bRespwan = false;
    m_bRagdoll = false;
    m_fTurretAngle = 0;
    m_bCrossHair = false;
    m_nGrenadeCount = 1;
    m_bSprint = m_bRotate = m_bRoll = m_bRolling = m_bSlide = m_bDown = m_bDownDirection = m_bReload = m_bGear =
        m_bGearChange = m_bRollPress = m_bClimb = m_bDeath = m_bFall = m_bSwim = false;
    m_fRollTime = m_fRollingTime = m_fSlideTime = m_fDownTime = m_fGearTime = m_fClimbTime = m_fHeartTime =
        m_fReviveTime = 0;
    m_bCrossName.clear();
    m_vStickDelta = eng::Vec2(0);
    m_fAimFOV = 0;
    m_WaterState = WATERSTATE::NONE;
    m_fFOV = 50;
    // References to other soldiers or objects are dropped, so that a reset soldier does not go on
    // reviving or aiming at what it had before.
    m_pReviveNode = nullptr;
    m_pAimObject = nullptr;
    m_idxRevive = -1;

    if (IUXPlayer* hud = m_pUXPlayer.get()) hud->Clear();
    if (GearCore* g = gear()) g->ResetGear();

    OnFreeze(false);
    OnRagdoll(false, eng::Vec3(0), 1);
    OnGravity(true);

    // The move layer takes full weight and the cover layer none, at normal speed, so that no pose
    // or pace from before the reset carries over.
    if (eng::Animator* a = animator()) {
        a->SetLayerWeight(kMoveLayer, 1);
        a->SetLayerWeight(kCoverLayer, 0);
        a->SetSpeed(1);
        a->CrossFade("Idle And Rotate Blend Tree", 0);
    }
    // Camera offsets and look angles left from play are set back to zero.
    if (eng::Transform* base = m_transCameraBase.get()) base->SetLocalPosition(eng::Vec3(0));
    if (eng::Transform* pivot = lookPivot()) pivot->SetLocalEulerAngles(eng::Vec3(0));

    // Before the registry gives a spawn slot (respawn -1, the first reset)
    // there is no spawn point to take: the soldier stays where it was created.
    if (IPlayerManagerSoldier* players = ScenePartnerOrNull<IPlayerManagerSoldier>(world()); players && respawn >= 0)
        SetPosition(players->GetPositionByIndex(respawn, m_bUser));
    // Follows the move, since the direction to the shared look point depends on where the soldier
    // now stands.
    if (ILevelManager* level = ScenePartnerOrNull<ILevelManager>(world())) OnLookTarget(level->GetLookPosition());

    if (GearCore* g = gear()) g->ResetAmmo();
    SetCameraBlur(false);
    SetMinimap(false);
}

// ---- local player --------------------------------------------------------------------------

void PlayerNode::SetUser() {
    // Set first: the spawn lookup in Clear and the weapon set-up in SetType both read it later.
    m_bUser = true;
    GameHolder::inst().UpdateJoystick();

    AttachPartner<IGameStick>(gameObject());
    m_pUXPlayer = AttachPartner<IUXPlayer>(gameObject());
    // A soldier without m_VRCamera gets no camera manager.
    if (eng::Transform* cam = m_VRCamera.get()) m_pCameraManager = cam->gameObject().AddComponent<CameraManager>();
    cc = GetComponent<eng::CapsuleCollider>();

    auto* sound = gameObject().AddComponent<SoundNode>();
    m_pSoundNode = sound;
    sound->SetUser(true, static_cast<SoundNodeCore::CLASSTYPE>(m_idxClass));
    m_pCoverFX = gameObject().AddComponent<CoverFX>();

    // On an iPhone the scale grows with the screen width: 2400 pixels give 1.2. Elsewhere the
    // scale already held is used.
    if (world().Service<eng::Platform>().isIPhone())
        m_fTouchScale = static_cast<float>(world().Service<eng::Screen>().width()) / 2000.0f;
    const GameSetting& setting = GameSetting::inst();
    // The settings are percentages: 80 becomes 0.8.
    m_fAimSensitive = setting.GetAimSensitivity() * 0.01f;
    // Multiplies the scale already held, so this set-up is meant to run once per soldier. With a
    // width scale of 1.2, a sensitivity of 50 gives 0.6.
    m_fTouchScale = setting.GetSensitivity() * 0.01f * m_fTouchScale;
    eng::Log("m_fAimSensitive = " + std::to_string(m_fAimSensitive));

    m_pShaderManager = gameObject().AddComponent<ShaderManager>();
    mListVC.clear();

    // The match state gets the soldier even when no network player is found below.
    ScenePartner<IGameStateSoldier>(world()).SetUserNode(this);

    IPlayerManagerSoldier& players = ScenePartner<IPlayerManagerSoldier>(world());
    const eng::NetPlayer* player = players.GetPlayer(actorNr);
    eng::Log("SetUser = " + PlayerText(player));
    // Without a network player the soldier gets no name from it and is not registered.
    if (player) {
        actorID = player->actorNumber;
        SetName(player->nickname);
        // The local soldier is entered twice: as the user, which GetUserNode is there to return,
        // and under its actor number like every other soldier.
        players.SetUserNode(this, player);
        players.AddPlayer(actorID, this);
        eng::Log(std::to_string(actorID));
    }
    m_nMeleeCount = UserData::inst().GetMeleeCount(static_cast<int>(m_idxClass));
    eng::Log(std::string("Set User auto = ") + (m_bAutoshoot ? "True" : "False"));
}

namespace {
// Player properties come from peers: a slot (weapon id + 1, 0 empty) outside
// the weapon rows counts as empty, a country outside the list as country 0.
int CheckedSlot(int value) { return value >= 1 && value <= GameData::inst().GetWeaponPoolCount() ? value : 0; }
// Countries count from 0, so kCountryCount itself is already outside; slots count from 1, so there
// the count is the last valid value.
int CheckedCountry(int value) { return value >= 0 && value < GameCountry::kCountryCount ? value : 0; }
}  // namespace

// ---- remote copy -------------------------------------------------------------------------------

void PlayerNode::SetEnermy() {
    // Attached before the player lookup below, because the name and country set there go to this
    // display.
    m_pUX_Status = AttachPartner<IUXNPCStatus>(gameObject());
    auto* sound = gameObject().AddComponent<SoundNode>();
    m_pSoundNode = sound;
    sound->SetUser(false, static_cast<SoundNodeCore::CLASSTYPE>(m_idxClass));

    if (eng::Transform* cam = m_VRCamera.get()) {
        m_pPlayerCamera = cam->gameObject().AddComponent<PlayerCamera>();
        // Switched on as the killer camera, the copy's view draws over the local one.
        if (eng::Camera* c = mainCamera()) c->depth = kKillerCameraDepth;
        // The camera must start switched off: with its raised depth it would otherwise cover the
        // local player's view at once.
        EnableCamera(false);
        if (eng::Transform* pivot = lookPivot()) {
            auto* follow = pivot->gameObject().AddComponent<eng::SmoothFollow>();
            // The look pivot follows this copy's own transform, but only once EnableSmoothFollow
            // turns it on.
            follow->target = &transform();
            m_pSmoothFollow = follow;
            EnableSmoothFollow(false);
        }
        // A remote copy must not listen, or sound would be picked up at its place instead of only
        // at the local soldier's.
        if (auto* listener = cam->gameObject().GetComponent<eng::AudioListener>()) listener->SetEnabled(false);
        StartSequence(WaitOff());
    }
    if (eng::Transform* t = m_tranTarget.get()) t->gameObject().SetActive(false);
    m_pShaderManager = gameObject().AddComponent<ShaderManager>();

    IPlayerManagerSoldier& players = ScenePartner<IPlayerManagerSoldier>(world());
    const eng::NetPlayer* player = players.GetPlayer(actorNr);
    eng::Log("SetEnermy = " + PlayerText(player));
    if (player) {
        actorID = player->actorNumber;
        SetName(player->nickname);
        // The country comes from the owner's properties and is checked before it is used as an
        // index.
        SetCountry(CheckedCountry(IScoreExtensions::Of(world()).GetCountry(*player)));
        // Remote copies are registered by actor number only; SetUserNode is kept for the local
        // soldier.
        players.AddPlayer(actorID, this);
    }
    OnFreezeAll();
}

// ---- weapons from the owner's properties -------------------------------------------------------


void PlayerNode::SetType(CLASSTYPE type) {
    // The class is stored even when the weapons cannot be set up because the gear manager or the
    // network player is missing.
    m_idxClass = type;
    m_pGearManager = GetComponent<GearManager>();
    GearManager* g = GetGearManager();
    if (!g) return;
    const eng::NetPlayer* player = OwnerPlayer();
    if (!player) return;
    const IScoreExtensions& props = IScoreExtensions::Of(world());
    // A slot value of 3 stands for weapon id 2 and is passed on as 3. With 40 weapon rows, 40 is
    // the last value accepted and 41 is passed as 0, an empty slot.
    g->SetType(static_cast<int>(m_idxClass), CheckedSlot(props.GetSlot1(*player)), CheckedSlot(props.GetSlot2(*player)));
    // Selected after the slots are filled, so that the choice is made from the owner's weapons.
    g->SetGearByIndex(0);
    g->SetUser(m_bUser);
}

// ---- identity and overlays ------------------------------------------------------------------------

void PlayerNode::SetName(std::string name) {
    // The name is kept here even without an overhead display, as on the local soldier; country and
    // team are only passed on.
    m_strName = std::move(name);
    if (IUXNPCStatus* status = m_pUX_Status.get()) status->SetName(m_strName);
}

void PlayerNode::SetCountry(int index) {
    if (IUXNPCStatus* status = m_pUX_Status.get()) status->SetCountry(index);
}

void PlayerNode::SetOurTeam(bool bOurTeam) {
    if (IUXNPCStatus* status = m_pUX_Status.get()) status->SetOurTeam(bOurTeam);
}

// Until this is called, SetMinimap does nothing. Clear hides the minimap at each reset.
void PlayerNode::AddUXMinimap() { m_pUXMinimap = AttachPartner<IUXMinimap>(gameObject()); }

void PlayerNode::SetMinimap(bool enable) {
    if (IUXMinimap* map = m_pUXMinimap.get()) map->SetVisibleMinimap(enable);
}

void PlayerNode::EnableCamera(bool enable) {
    if (eng::Camera* cam = mainCamera()) cam->SetEnabled(enable);
}

void PlayerNode::EnableGrayScale(bool bEnable) {
    // Acts on remote copies only, since SetEnermy is where the grey-scale camera is added.
    if (PlayerCamera* c = m_pPlayerCamera.get()) c->OnGrayScale(bEnable);
}

void PlayerNode::EnableSmoothFollow(bool bEnable) {
    // The follower too is added by SetEnermy, so this does nothing on the local soldier.
    if (eng::SmoothFollow* f = m_pSmoothFollow.get()) f->SetEnabled(bEnable);
}

void PlayerNode::Exit() { OnAim(false, false); }

CameraManager* PlayerNode::GetCameraManager() const { return dynamic_cast<CameraManager*>(m_pCameraManager.get()); }
void PlayerNode::SetCameraManager(CameraManager* pCamera) { m_pCameraManager = pCamera; }

void PlayerNode::SetPosition(eng::Vec3 vPosition) { transform().SetPosition(vPosition); }

// ---- versus tally ---------------------------------------------------------------------------------

void PlayerNode::AddVSState(const std::string& name, int kill, int death) {
    // The first entry for a name starts at 0 and 0, and later calls find that row and add to it:
    // (1, 0) followed by (0, 1) leaves one kill and one death.
    auto [it, added] = mListVC.try_emplace(name, VSStateNode{name, 0, 0});
    it->second.kill += kill;
    it->second.death += death;
    // Remembers the latest opponent, whose row GetVSState returns.
    m_strVSName = name;
}

const PlayerNode::VSStateNode* PlayerNode::GetVSState() const {
    // No tally has been added yet, so there is no opponent to show.
    if (m_strVSName.empty()) return nullptr;
    auto it = mListVC.find(m_strVSName);
    // The row can be missing although a name is remembered, because SetUser empties the list but
    // not the name. The pointer leads into mListVC and must not be kept past such a clear.
    return it == mListVC.end() ? nullptr : &it->second;
}
