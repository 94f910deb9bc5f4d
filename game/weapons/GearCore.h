#pragma once
// The carried weapons of a soldier, shared by both twins: the two records,
// their models on the hand and back bones, the swap and each weapon's firing
// cycle (fire interval, magazine and reserve, reload, accuracy loss and the
// batching of rifle hits). What differs between the twins is GearPolicy data.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/weapons/GearNode.h"
#include "game/weapons/GearPolicy.h"

#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class Transform;
class GameObject;
class Renderer;
}  // namespace eng

class IGearOwner;

class GearCore : public eng::Component {
public:
    using GearNode = ::GearNode;

    explicit GearCore(const GearPolicy& policy) : m_policy(policy) {}
    const GearPolicy& policy() const { return m_policy; }

    // ---- records, slots and swap ----
    void SetUser(bool bUser) { m_bUser = bUser; }
    // Slot values are weapon id + 1; 0 or less is empty. The class is not used.
    void SetType(int type, int slot1, int slot2);
    void SetGearByIndex(int index);
    void ChangeGear();
    int GetGearByIndex() const { return m_idxGear; }
    int GetGearType() const;
    int GetModelByIndex() const;
    float GetGearPower() const;
    float GetGearRecoil() const;
    float GetGearInterval() const;
    GearNode* GetGearNode();
    const GearNode* GetGearNode() const;
    int GetGearCount() const { return static_cast<int>(mListGear.size()); }
    const GearNode* GetGearNodeAt(int index) const;
    std::string GetWeaponName(int id) const { return std::string(GearModelName(id, m_policy.lastNamedModel)); }

    // ---- firing cycle ----
    bool IsEnable(bool bUser) const;
    float GetGearAccuracy() const;
    void OnAccuracy(float fPower);
    void OnShoot(int nTargetID, float power, bool bHeadShot, bool bFireFinish);
    void OnReload();
    bool HasAmmo() const;
    void SetReload(bool bEnable);
    bool IsReload() const;
    void ResetTarget();
    void ResetGear();
    void ResetAmmo();
    bool IsSendPacket() const;
    void SetMagazine(bool bEnable);
    void ShowCurrentGear() {}
    void ShowGearNode() {}
    // First renderer under a model whose object has this name.
    static eng::Renderer* FindNode(eng::GameObject* model, std::string_view name);

    // One frame of the active weapon's timers and accuracy regain.
    void ProcessingGear(float deltaTime);
    void OnUpdate() override;
    void OnDestroy() override;

    // Settings of the soldier's template.
    std::vector<eng::Ref<eng::Transform>> m_transBone;  // 0 hand, 1 back
    int m_idxClass = 0;                                 // the soldier's CLASSTYPE

    // State.
    std::deque<GearNode> mListGear;  // stable addresses: the HUD keeps the active record
    int m_idxGear = 0;
    bool m_bAccuracy = false;
    float m_fAccuracyTime = 0.0f;  // accuracy loss in points, 0..30
    bool m_bUser = true;

    static constexpr float kMaxAccuracyLoss = 30.0f;
    static constexpr float kAccuracyRegain = 100.0f;  // points per second
    static constexpr float kMagazineHidden = 1.0f;    // seconds
    static constexpr int kBatchSize = 3;              // same-target rifle hits per summed report

protected:
    // Upgrades of a new record (twins whose policy has them).
    virtual void UpdateItemLevel(GearNode& node) {}
    IGearOwner* GetOwner() const;

private:
    void AddWeaponType(int index);
    GearNode& AddWeapon(int type, int index, int nAmmo, int nMaxAmmo, float fPower, float fAccuracy, float fRecoil,
                        float fCritical, float fShootingTime, float fIntervalTime);
    void UpdateGear(int bone, GearNode& node);
    void UpdateTransform(int slot, int index);
    void ClearGear();
    void UpdateAmmo();
    void BatchRifleHit(GearNode& node, IGearOwner& owner, int nTargetID, float power, bool bHeadShot);
    void FlushTarget(GearNode& node, IGearOwner* owner);
    eng::Transform* Bone(int slot) const;

    const GearPolicy& m_policy;
};
