#pragma once
// The stage loader of a campaign stage. When it is created it builds the
// stage the lobby asked for, in one pass: the rotation anchor, the prop group
// of the stage number, the props on the prop markers (shield blocks for those
// named "Shield_01"), the enemy group, and the campaign soldier on the player
// marker. The battle director takes the block list when the soldier registers.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace eng {
class GameObject;
class ShieldEffect;
class Transform;
}  // namespace eng

class WorldManager : public eng::Component, public eng::SceneSingleton<WorldManager> {
public:
    static constexpr std::string_view kPropGroupPath = "Models/Group/Prop/PropGroup_";
    static constexpr std::string_view kNPCGroupPath = "Models/Group/NPC/NPCGroup_";
    static constexpr int kStageCount = 80;

    // One shield block: a shield prop raised while the soldier is near it.
    struct BlockdNode {
        eng::Vec3 position{0};
        eng::Ref<eng::GameObject> node;
        eng::Ref<eng::ShieldEffect> fx;
        eng::Plane plane;
        bool enable = false;
    };
    // A fixed start of one stage number (position, then Euler angles).
    struct StartNode {
        eng::Vec3 position{0};
        eng::Vec3 angles{0};
    };

    // The vertical plane of a block at P whose prop's right vector is R: through
    // P, P + R + up and P - R + up, so its normal is the prop's forward.
    static eng::Plane BlockPlane(eng::Vec3 P, eng::Vec3 R);
    // A group path for a stage number: two digits at least ("_07", "_12", "_80").
    static std::string GroupPath(std::string_view prefix, int stage);
    // The prop template of a kind; unknown kinds take the first cover.
    static std::string_view PropPath(int kind);

    void OnCreate() override;

    // The block list itself (the director copies it once).
    std::vector<BlockdNode>& GetBlockList() { return mListBlock; }
    std::shared_ptr<eng::JsonAsset> LoadPropPool(int index);

    void Clear();
    void LoadLevel();
    void LoadPropGroup();
    void LoadPropLevel();
    void LoadNPCGroup();
    // Places the campaign soldier on every player marker and sets it up.
    void LoadPlayerInfo();

    // Kept for scene tools; the stage takes the soldier's place from the
    // player marker alone.
    void LoadPlayer();
    void SetPlayerPosition(float fPosX, float fPosY, float fPosZ);
    void SetPlayerAngle(float fRotX, float fRotY, float fRotZ);
    void UpdateLevel();
    void VisibleLevel(int index);
    static const std::array<StartNode, kStageCount>& StartTable();

    std::vector<eng::Ref<eng::GameObject>> m_listLevel;
    eng::Ref<eng::Transform> m_tranPlayer;
    eng::Ref<eng::Transform> m_tranRotation;
    std::shared_ptr<eng::JsonAsset> m_prefNPCGroup;
    int m_idxStage = 0;
    std::vector<int> mListLevelInfo;
    std::map<int, std::shared_ptr<eng::JsonAsset>> mListPropPool;
    std::vector<BlockdNode> mListBlock;
    // Off in test scenes that carry their own markers: no prop or enemy group.
    bool m_bStageGroups = true;
};
