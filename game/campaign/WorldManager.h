#pragma once
// The stage loader of a campaign stage. It holds the stage's shield blocks,
// which the battle director takes when the soldier registers, and places the
// campaign soldier on the player marker when it is created. The prop and
// enemy groups of each stage number come with the stage scenes.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Resources.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"

#include <map>
#include <memory>
#include <vector>

namespace eng {
class GameObject;
class ShieldEffect;
class Transform;
}  // namespace eng

class WorldManager : public eng::Component, public eng::SceneSingleton<WorldManager> {
public:
    // One shield block: a shield prop raised while the soldier is near it.
    struct BlockdNode {
        eng::Vec3 position{0};
        eng::Ref<eng::GameObject> node;
        eng::Ref<eng::ShieldEffect> fx;
        eng::Plane plane;
        bool enable = false;
    };
    // The vertical plane of a block at P whose prop's right vector is R: through
    // P, P + R + up and P - R + up, so its normal is the prop's forward.
    static eng::Plane BlockPlane(eng::Vec3 P, eng::Vec3 R);

    void OnCreate() override;

    // The block list itself (the director copies it once).
    std::vector<BlockdNode>& GetBlockList() { return mListBlock; }
    // Places the campaign soldier on every player marker and sets it up.
    void LoadPlayerInfo();

    std::vector<eng::Ref<eng::GameObject>> m_listLevel;
    eng::Ref<eng::Transform> m_tranPlayer;
    eng::Ref<eng::Transform> m_tranRotation;
    std::shared_ptr<eng::JsonAsset> m_prefNPCGroup;
    int m_idxStage = 0;
    std::vector<int> mListLevelInfo;
    std::map<int, std::shared_ptr<eng::JsonAsset>> mListPropPool;
    std::vector<BlockdNode> mListBlock;
};
