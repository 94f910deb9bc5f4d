/*
 * Keeps a list of weapon records and runs the timers of the one at m_idxGear. SetType turns table
 * rows into records with models, and SetGearByIndex moves the models between hand and back.
 * OnShoot takes a round, starts the fire interval and reports the hit to the IGearOwner on the
 * same object; ProcessingGear later makes the weapon ready again. A reload has two halves:
 * OnReload starts it, and SetReload(false) moves the rounds. Owner calls may swap weapons, so the
 * active record is fetched again after some of them.
 */
#include "game/weapons/GearCore.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/core/GameData.h"
#include "game/weapons/GearPlacement.h"
#include "game/weapons/IGearOwner.h"

#include <algorithm>

using namespace gear_kind;

namespace {
// Objects of the magazine model inside a weapon template.
constexpr std::string_view kMagazineNode = "Magazine";
}  // namespace

// ---- records, slots and swap ----------------------------------------------

void GearCore::SetType(int /*type*/, int slot1, int slot2) {
    // Records are appended, so the count from before tells whether this call added anything. Slot
    // value 5 adds weapon 4; an id without a table row adds nothing.
    const int before = GetGearCount();
    if (slot1 > 0) AddWeaponType(slot1 - 1);
    if (slot2 > 0) AddWeaponType(slot2 - 1);
    // A soldier whose slots gave nothing still carries weapon 0.
    if (GetGearCount() == before) AddWeaponType(0);
}

// Translates a table row into a weapon kind, adding a class bonus to accuracy: 5 points for a
// recon's sniper rifle, 3 for an assault soldier's rifle.
void GearCore::AddWeaponType(int index) {
    const GameData::WeaponNode* row = GameData::inst().GetItemByIndex(index);
    if (!row) return;
    int type = kRifle;
    float accuracy = static_cast<float>(row->accuracy);
    float shootingTime = 0.0f;
    switch (row->type) {
        case kSmg: type = kSmg; break;
        case kShotgun: type = kShotgun; shootingTime = 0.5f; break;
        case kSniper:
            type = kSniper;
            shootingTime = 0.5f;
            if (m_idxClass == gear_class::kRecon) accuracy += 5.0f;
            break;
        // Where the policy has no miniguns, the row becomes a rifle, including the assault bonus
        // and the batching of its hits.
        case kMinigun:
            if (m_policy.minigun) {
                type = kMinigun;
                break;
            }
            [[fallthrough]];
        default:
            type = kRifle;
            if (m_idxClass == gear_class::kAssault) accuracy += 3.0f;
            break;
    }
    AddWeapon(type, row->index, row->ammo, row->maxammo, static_cast<float>(row->damage), accuracy,
              static_cast<float>(row->recoil), m_policy.critical ? static_cast<float>(row->critical) : 0.0f,
              shootingTime, static_cast<float>(row->refire));
}

GearNode& GearCore::AddWeapon(int type, int index, int nAmmo, int nMaxAmmo, float fPower, float fAccuracy,
                              float fRecoil, float fCritical, float fShootingTime, float fIntervalTime) {
    if (m_policy.logAddWeapon) eng::Log("AddWeapon = " + std::to_string(index));
    GearNode node;
    node.type = type;
    node.index = index;
    node.nCount = node.nAmmo = nAmmo;
    // With 30 rounds per magazine and a maximum of 120, the reserve is 90 if the policy counts the
    // loaded magazine as part of the maximum, else 120.
    node.nMaxAmmo = m_policy.reserveLessMagazine ? nMaxAmmo - nAmmo : nMaxAmmo;
    node.fPower = fPower * 0.8f;
    node.fAccuracy = node.fFinalAccuracy = fAccuracy;
    node.fRecoil = fRecoil;
    node.fCritical = fCritical;
    node.fIntervalTime = fIntervalTime * 0.001f;  // rows give milliseconds
    node.fShootingTime = fShootingTime;

    const std::string path = std::string(kGearModelFolder) + GetWeaponName(index);
    // A model that cannot be created leaves pGear empty, but the record is still added and can
    // fire.
    if (eng::GameObject* model = world().Instantiate(path)) {
        node.pGear = model;
        eng::Transform& t = model->transform();
        t.SetLocalScale(t.localScale() * m_policy.modelScale);
        node.pMagazineRender = FindNode(model, kMagazineNode);
    }
    if (m_policy.upgrades) UpdateItemLevel(node);
    // Must come before push_back: the count is then the new record's own index, which puts the
    // first weapon on bone 0 and the second on bone 1.
    UpdateGear(GetGearCount(), node);
    mListGear.push_back(std::move(node));
    return mListGear.back();
}

eng::Transform* GearCore::Bone(int slot) const {
    if (slot < 0 || slot >= static_cast<int>(m_transBone.size())) return nullptr;
    return m_transBone[static_cast<std::size_t>(slot)].get();
}

// Places a newly made weapon by its kind. When no pose is found for that kind, the model keeps its
// local pose under the bone.
void GearCore::UpdateGear(int bone, GearNode& node) {
    if (!GetOwner()) return;
    eng::Transform* parent = Bone(bone);
    if (!parent || !node.pGear) return;
    eng::Transform& t = node.pGear->transform();
    t.SetParent(parent, false);
    if (auto pose = GearPoseByKind(bone, node.type, m_idxClass)) {
        t.SetLocalPosition(pose->position);
        t.SetLocalEulerAngles(pose->euler);
    }
}

// Places a weapon by its model id rather than its kind, as the swap does. A missing owner, bone,
// record or model leaves everything as it was.
void GearCore::UpdateTransform(int slot, int index) {
    if (!GetOwner()) return;
    eng::Transform* parent = Bone(slot);
    if (!parent || index < 0 || index >= GetGearCount()) return;
    GearNode& node = mListGear[static_cast<std::size_t>(index)];
    if (!node.pGear) return;
    const GearPose pose = GearPoseByModel(slot, node.index, m_idxClass, m_policy.backRows);
    eng::Transform& t = node.pGear->transform();
    t.SetParent(parent, false);
    t.SetLocalPosition(pose.position);
    t.SetLocalEulerAngles(pose.euler);
}

// Makes every weapon ready at once, so a swap also cuts short a fire interval that is still
// running.
void GearCore::ClearGear() {
    for (GearNode& node : mListGear) {
        node.bEnable = true;
        node.fLiveTime = 0.0f;
    }
}

void GearCore::SetGearByIndex(int index) {
    // A weapon put away keeps no withheld hits: they go to their target now.
    if (GearNode* active = GetGearNode(); active && index != m_idxGear && index >= 0 && index < GetGearCount())
        FlushTarget(*active, GetOwner());
    ClearGear();
    if (index < 0 || index >= GetGearCount()) return;
    eng::Log("SetGearByIndex = " + std::to_string(index));
    if (index == 1) {
        UpdateTransform(kGearBackBone, 0);
        UpdateTransform(kGearHandBone, 1);
    } else {
        UpdateTransform(kGearHandBone, 0);
        UpdateTransform(kGearBackBone, 1);
    }
    m_idxGear = index;
}

// With a single record this asks for index 1, which is out of range: the weapon stays, though its
// fire interval is still cleared.
void GearCore::ChangeGear() { SetGearByIndex(m_idxGear == 1 ? 0 : 1); }

GearNode* GearCore::GetGearNode() {
    if (m_idxGear < 0 || m_idxGear >= GetGearCount()) return nullptr;
    return &mListGear[static_cast<std::size_t>(m_idxGear)];
}

const GearNode* GearCore::GetGearNode() const { return const_cast<GearCore*>(this)->GetGearNode(); }

const GearNode* GearCore::GetGearNodeAt(int index) const {
    if (index < 0 || index >= GetGearCount()) return nullptr;
    return &mListGear[static_cast<std::size_t>(index)];
}

int GearCore::GetGearType() const {
    const GearNode* node = GetGearNode();
    return node ? node->type : kRifle;
}

int GearCore::GetModelByIndex() const {
    const GearNode* node = GetGearNode();
    return node ? node->index : 0;
}

float GearCore::GetGearPower() const {
    const GearNode* node = GetGearNode();
    return node ? node->fPower : 0.0f;
}

float GearCore::GetGearRecoil() const {
    const GearNode* node = GetGearNode();
    return node ? node->fRecoil : 0.0f;
}

float GearCore::GetGearInterval() const {
    const GearNode* node = GetGearNode();
    return node ? node->fIntervalTime : 0.0f;
}

IGearOwner* GearCore::GetOwner() const { return GetComponent<IGearOwner>(); }

eng::Renderer* GearCore::FindNode(eng::GameObject* model, std::string_view name) {
    if (!model) return nullptr;
    for (eng::Renderer* r : model->GetComponentsInChildren<eng::Renderer>(true))
        if (r->gameObject().name() == name) return r;
    return nullptr;
}

// ---- firing cycle -----------------------------------------------------------

void GearCore::OnUpdate() { ProcessingGear(eng::Time::deltaTime()); }

void GearCore::OnDestroy() {
    // The models are ours even when hung on the soldier's bones.
    for (GearNode& node : mListGear)
        if (eng::GameObject* model = node.pGear.get()) world().Destroy(model);
}

// Only the active record advances; a weapon put away keeps its magazine timer where it stood.
void GearCore::ProcessingGear(float deltaTime) {
    GearNode* node = GetGearNode();
    if (!node) return;
    if (!node->bEnable) {
        node->fLiveTime += deltaTime;
        // The exit call comes before the weapon is ready again, and only if bShooting was set.
        // Becoming ready sets it once more for the next shot.
        if (node->bShooting && node->fLiveTime >= node->fIntervalTime) {
            node->bShooting = false;
            if (IGearOwner* owner = GetOwner()) owner->OnShootExit();
            node = GetGearNode();  // the soldier may have swapped weapons
            if (!node) return;
        }
        // Checked again because a swap inside OnShootExit has already made the new weapon ready.
        if (!node->bEnable && node->fLiveTime >= node->fIntervalTime) {
            node->bEnable = true;
            node->bShooting = true;
            node->fLiveTime = 0.0f;
        }
    }
    if (node->bMagazine) {
        node->fMagazineTime += deltaTime;
        if (node->fMagazineTime >= kMagazineHidden) {
            node->bMagazine = false;
            node->fMagazineTime = 0.0f;
            SetMagazine(true);
        }
    }
    // Lost accuracy returns at 100 points per second, so the full loss of 30 is gone in 0.3 s.
    // With a base of 80 and a loss of 20, a frame of 0.05 s leaves a loss of 15 and a final
    // accuracy of 65.
    if (m_bAccuracy) {
        m_fAccuracyTime -= kAccuracyRegain * deltaTime;
        if (m_fAccuracyTime <= 0.0f) {
            m_fAccuracyTime = 0.0f;
            m_bAccuracy = false;
        }
        node->fFinalAccuracy = node->fAccuracy - m_fAccuracyTime;
    }
}

void GearCore::OnAccuracy(float fPower) {
    m_bAccuracy = true;
    // fPower is a rate scaled by the frame time: 200 in a 0.05 s frame adds 10 points, up to the
    // cap.
    m_fAccuracyTime = std::min(m_fAccuracyTime + eng::Time::deltaTime() * fPower, kMaxAccuracyLoss);
}

bool GearCore::IsEnable(bool /*bUser*/) const {
    const GearNode* node = GetGearNode();
    if (!node) return false;
    // m_bUser decides, not the argument: a soldier that is not a user can fire with an empty
    // magazine.
    if (m_bUser && node->nCount <= 0) return false;
    return node->bEnable;
}

float GearCore::GetGearAccuracy() const {
    const GearNode* node = GetGearNode();
    if (!node) return 0.0f;
    // A random roll with the current accuracy as its lower end: 70 gives something between 70 and
    // 100.
    return eng::Rand::Range(node->fFinalAccuracy, 100.0f);
}

void GearCore::OnShoot(int nTargetID, float power, bool bHeadShot, bool bFireFinish) {
    GearNode* node = GetGearNode();
    if (!node) return;
    // Stops at 0 because soldiers without ammo limits keep firing on an empty magazine.
    node->nCount = std::max(node->nCount - 1, 0);
    node->bEnable = false;
    node->fLiveTime = 0.0f;
    IGearOwner* owner = GetOwner();
    // Without an owner the shot still costs a round and starts the interval, but nothing is
    // reported or reloaded.
    if (!owner) return;
    if (node->nCount == 0) OnReload();
    if (bFireFinish) return;  // the soldier has dealt this shot itself
    if (node->type != kRifle) {
        owner->OnSendShoot(nTargetID, power, bHeadShot);
        return;
    }
    BatchRifleHit(*node, *owner, nTargetID, power, bHeadShot);
}

// Rifle hits on one target go out as: the first hit alone, then one sum per
// kBatchSize further hits. A miss (-1) is batched like a target, so that the
// other devices still see the shot and its aim point. Every hit's power is in
// exactly one report, made for the target it was dealt to: a target change
// first sends what is withheld for the old target.
void GearCore::BatchRifleHit(GearNode& node, IGearOwner& owner, int nTargetID, float power, bool bHeadShot) {
    // Four hits of 10 on a new target send 10 at once, withhold the second and third, and send 30
    // with the fourth.
    if (nTargetID != node.nTargetID) {
        FlushTarget(node, &owner);
        node.nTargetID = nTargetID;
        owner.OnSendShoot(nTargetID, power, bHeadShot);
        return;
    }
    node.nTargetCount += 1;
    node.fTargetPower += power;
    node.bTargetHeadShot = bHeadShot;
    node.bSendPacket = false;
    if (node.nTargetCount >= kBatchSize) {
        // The sum is copied and the record cleared before the owner is called, so a swap or reset
        // during that call cannot report the same hits again.
        const float sum = node.fTargetPower;
        node.fTargetPower = 0.0f;
        node.nTargetCount = 0;
        node.bSendPacket = true;
        owner.OnSendShoot(nTargetID, sum, bHeadShot);
    }
}

void GearCore::FlushTarget(GearNode& node, IGearOwner* owner) {
    // Everything is copied out and cleared before the report, for the same reason. Without an
    // owner the withheld hits are dropped.
    const int target = node.nTargetID;
    const bool pending = node.nTargetCount > 0 && target >= -1;  // -2: no target yet
    const float sum = node.fTargetPower;
    const bool head = node.bTargetHeadShot;
    node.nTargetCount = 0;
    node.fTargetPower = 0.0f;
    node.bTargetHeadShot = false;
    node.bSendPacket = true;
    if (pending && owner) owner->OnSendShoot(target, sum, head);
}

void GearCore::ResetTarget() {
    GearNode* node = GetGearNode();
    if (!node) return;
    FlushTarget(*node, GetOwner());
    // Matches no target, so the next rifle hit counts as a first hit and is reported alone.
    node->nTargetID = -2;
}

void GearCore::OnReload() {
    GearNode* node = GetGearNode();
    if (!node) return;
    IGearOwner* owner = GetOwner();
    if (!owner) return;
    // A full magazine starts no reload. The reserve is not checked here; callers can ask HasAmmo.
    if (node->nCount >= node->nAmmo) return;
    node->bReload = true;
    owner->OnReload();
    // The owner may have swapped weapons, and SetMagazine works on the active one, so the timer
    // must be set on that same record.
    node = GetGearNode();
    if (node && node->pMagazineRender) {
        node->bMagazine = true;
        SetMagazine(false);
    }
}

bool GearCore::HasAmmo() const {
    const GearNode* node = GetGearNode();
    if (!node) return false;
    if (!m_bUser) return true;
    if (m_policy.hasAmmoCountsMagazine) return node->nCount > 0 || node->nMaxAmmo > 0;
    return node->nMaxAmmo > 0;
}

void GearCore::SetReload(bool bEnable) {
    GearNode* node = GetGearNode();
    if (!node) return;
    node->bReload = bEnable;
    // Ending the reload is what fills the magazine. Withheld hits are sent as well, so the next
    // burst starts a new batch.
    if (!bEnable) {
        UpdateAmmo();
        ResetTarget();
    }
}

bool GearCore::IsReload() const {
    const GearNode* node = GetGearNode();
    // An empty magazine gives false even while bReload is set.
    return node && node->nCount > 0 && node->bReload;
}

void GearCore::UpdateAmmo() {
    GearNode* node = GetGearNode();
    if (!node) return;
    if (node->nCount <= 0) {
        // The lower limit of 0 keeps a negative reserve, possible when a row's maximum is below
        // its magazine size, from making the count negative.
        const int take = std::max(std::min(node->nAmmo, node->nMaxAmmo), 0);
        node->nCount = take;
        node->nMaxAmmo -= take;
        return;
    }
    // Rounds left in the magazine are kept. With 12 of 30 loaded, a reserve of 50 gives 30 and
    // leaves 32, while a reserve of 10 gives 22 and leaves 0.
    const int need = node->nAmmo - node->nCount;
    if (need <= 0) return;
    if (node->nMaxAmmo >= need) {
        node->nCount = node->nAmmo;
        node->nMaxAmmo -= need;
    } else if (node->nMaxAmmo > 0) {
        node->nCount += node->nMaxAmmo;
        node->nMaxAmmo = 0;
    }
}

void GearCore::ResetGear() {
    // Fills the magazines without taking the rounds from the reserve.
    for (GearNode& node : mListGear) node.nCount = node.nAmmo;
}

// Reads magazine size and reserve from the table again but leaves the loaded rounds alone. A
// record whose row is missing keeps its numbers.
void GearCore::ResetAmmo() {
    for (GearNode& node : mListGear) {
        const GameData::WeaponNode* row = GameData::inst().GetItemByIndex(node.index);
        if (!row) continue;
        node.nAmmo = row->ammo;
        node.nMaxAmmo = row->maxammo - row->ammo;
    }
}

bool GearCore::IsSendPacket() const {
    const GearNode* node = GetGearNode();
    return node && node->bSendPacket;
}

void GearCore::SetMagazine(bool bEnable) {
    GearNode* node = GetGearNode();
    if (node && node->pMagazineRender) node->pMagazineRender->SetEnabled(bEnable);
}
