/*
 * Keeps a current side and a fraction along it, and derives the cover anchor from these two.
 * OnCreate builds the sides and must run first; CheckPlane then chooses side and fraction,
 * OnFixedStep slides the fraction while a walk type is set, and GetPlanePosition and
 * GetPlaneNormal read the result. Side numbers follow the ring around the box and also index the
 * cull and aim lists.
 */
#pragma once
// A cover point: a scene component on a box-shaped piece of cover. It builds
// four cover sides from its mesh's bounding box, answers the soldier's side
// search and slides the cover anchor along the current side.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Types.h"

#include <array>
#include <vector>

class CoverNode : public eng::Component {
public:
    enum class COVERTYPE { HIGH = 0, LOW = 1 };
    enum class VAULTTYPE { NONE = 0, LOW = 1, HIGH = 2 };
    enum class WALKTYPE { NONE = 0, RIGHT = 1, LEFT = 2 };

    // One side in world space, computed when it is added and not updated if the object moves
    // later.
    struct PlaneNode {
        int index = 0;
        eng::Vec3 vStart{0}, vEnd{0};
        eng::Vec3 vPosition{0};
        eng::Vec3 vNormal{0};
        eng::Plane pPlane;
        float fDistance = 0;  // 2.5 / side length
        // Limits for the anchor's fraction along the side; ResetAlpha adapts them to the length.
        float fMinAlpha = 0.1f, fMaxAlpha = 0.9f;
    };

    void OnCreate() override;
    void OnFixedStep() override;

    bool CheckPlane(eng::Vec3 vPosition, eng::Vec3 vDirection);
    eng::Vec3 GetPlanePosition() const;
    eng::Vec3 GetPlaneNormal() const;
    float GetAlpha() const { return m_fAlpha; }
    COVERTYPE GetCoverType() const { return m_CoverType; }
    VAULTTYPE GetVaultType() const { return m_VaultType; }
    bool IsVault() const { return m_bVault; }
    bool IsLimit() const { return m_bLimit; }
    void SetLimit(bool bEnable, bool bRight) { m_bLimit = bEnable; }
    void SetWalkType(WALKTYPE type) { m_WalkType = type; }
    bool IsCullPlane(int index) const;
    bool IsAimPlane(int index) const;
    bool IsLimitAimPlane() const;
    int GetNearPlaneByIndex(bool bRight) const;
    float GetHeight() const { return m_fHeight; }
    void UpdateAlpha(bool bRight);
    static float ContAngle(eng::Vec3 fwd, eng::Vec3 targetDir);
    static int AngleDir(eng::Vec3 fwd, eng::Vec3 targetDir, eng::Vec3 up);
    static eng::Vec3 GetNormal(eng::Vec3 vStart, eng::Vec3 vEnd);
    void AddPlane(eng::Vec3 vStart, eng::Vec3 vEnd, eng::Vec3 vNormal);
    void ResetAlpha(PlaneNode& node);

    // Scene values.
    COVERTYPE m_CoverType = COVERTYPE::HIGH;
    VAULTTYPE m_VaultType = VAULTTYPE::NONE;
    // Stays in force until it is changed: each fixed step slides the anchor while it is RIGHT or
    // LEFT.
    WALKTYPE m_WalkType = WALKTYPE::NONE;
    bool m_bVault = false;
    // One entry per side index; a missing entry counts as false. CheckPlane skips the sides marked
    // here.
    std::vector<bool> m_listCull;
    std::vector<bool> m_listAim;
    // State.
    std::vector<PlaneNode> m_listPlane;
    int m_idxPlane = 0;
    // 0 is the current side's vStart and 1 its vEnd.
    float m_fAlpha = 0.5f;
    bool m_bLimit = false;
    bool m_bRight = true;
    // OnCreate fills only the first four, the bottom corners.
    std::array<eng::Vec3, 8> gizmoPoints{};
    float m_fHeight = 0;
};
