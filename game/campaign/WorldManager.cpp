/*
 * Builds the stage in OnCreate from the number held by UserManager. That number picks the anchor's
 * rotation and the two group templates; the prop markers then become real props, and those named
 * as shields also fill mListBlock. Templates for single props are shared through mListPropPool. A
 * missing anchor or template skips its own step and lets the rest of the build go on. The start
 * table and level switching at the end are separate from this pass and work on the same stage
 * number and scene references.
 */
#include "game/campaign/WorldManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Effects.h"
#include "game/campaign/PropAgent.h"
#include "game/core/UserManager.h"
#include "game/soldier/SoldierPlacement.h"

#include <string>

ENG_COMPONENT(WorldManager) {
    r.Field("m_listLevel", &WorldManager::m_listLevel);
    r.Field("m_tranPlayer", &WorldManager::m_tranPlayer);
    r.Field("m_tranRotation", &WorldManager::m_tranRotation);
    r.Field("m_bStageGroups", &WorldManager::m_bStageGroups);
}

eng::Plane WorldManager::BlockPlane(eng::Vec3 P, eng::Vec3 R) {
    const eng::Vec3 U(0, 1, 0);
    // With P at the origin and R = (1, 0, 0) the points are (0, 0, 0), (1, 1, 0) and (-1, 1, 0),
    // which span the plane z = 0. R must not be vertical, or the three points fall on one line.
    // Swapping the last two points would flip the normal.
    return eng::Plane(P, P + R + U, P - R + U);
}

std::string WorldManager::GroupPath(std::string_view prefix, int stage) {
    const std::string number = std::to_string(stage);
    return std::string(prefix) + (stage <= 9 ? "0" : "") + number;
}

std::string_view WorldManager::PropPath(int kind) {
    switch (kind) {
        case PropAgent::SHIELD_01: return "Models/Prop/PropShield_01";
        case PropAgent::COVER_02: return "Models/Prop/PropCover_02";
        default: return "Models/Prop/PropCover_01";
    }
}

// Each step finds in the scene what the steps before it placed there.
void WorldManager::OnCreate() {
    // Must come first: it fetches the stage number that LoadLevel and both group loaders use.
    Clear();
    LoadLevel();
    LoadPropGroup();
    LoadPropLevel();
    LoadNPCGroup();
    LoadPlayerInfo();
}

void WorldManager::Clear() {
    mListLevelInfo.clear();
    m_idxStage = UserManager::inst().GetStage();
}

void WorldManager::LoadLevel() {
    eng::Transform* anchor = m_tranRotation.get();
    if (!anchor) return;
    // Stages other than 33, 34 and 35 keep the rotation the anchor has in the scene.
    if (m_idxStage == 33 || m_idxStage == 34)
        anchor->SetEulerAngles({0, 180, 0});
    else if (m_idxStage == 35)
        anchor->SetEulerAngles({0, 0, 0});
}

void WorldManager::LoadPropGroup() {
    if (!m_bStageGroups) return;
    const std::string path = GroupPath(kPropGroupPath, m_idxStage);
    eng::Log("LoadPropGroup = " + path);
    // Loading first tests that the template exists; without it the stage simply has no prop group.
    if (world().resources().Load<eng::JsonAsset>(path)) world().Instantiate(path, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
}

void WorldManager::LoadPropLevel() {
    // The list is taken once before the loop, after the prop group has been placed, so markers
    // inside the group are included and props made by the loop are not added to it.
    const std::vector<eng::GameObject*> props = world().FindAllWithTag("Prop");
    eng::Log("props count = " + std::to_string(props.size()));
    for (eng::GameObject* marker : props) {
        auto* agent = marker->GetComponent<PropAgent>();
        if (!agent) continue;
        const std::shared_ptr<eng::JsonAsset> tpl = LoadPropPool(agent->GetType());
        if (!tpl) continue;
        const eng::Transform& at = marker->transform();
        eng::GameObject* prop = world().Instantiate(tpl->path(), at.position(), at.rotation());
        // The marker's name, not the agent's type, decides whether the prop becomes a block. Other
        // props are placed and need no further record.
        if (!prop || marker->name() != "Shield_01") continue;
        BlockdNode block;
        block.position = at.position();
        block.node = prop;
        block.fx = prop->GetComponentInChildren<eng::ShieldEffect>(true);
        block.plane = BlockPlane(block.position, prop->transform().right());
        mListBlock.push_back(block);
    }
}

std::shared_ptr<eng::JsonAsset> WorldManager::LoadPropPool(int index) {
    // The key is the kind and not the path, so two unknown kinds get an entry each although both
    // use the first cover.
    if (auto it = mListPropPool.find(index); it != mListPropPool.end()) return it->second;
    auto tpl = world().resources().Load<eng::JsonAsset>(PropPath(index));
    // A failed load is not kept, so the next marker of that kind tries again.
    if (tpl) mListPropPool[index] = tpl;
    return tpl;
}

void WorldManager::LoadNPCGroup() {
    if (!m_bStageGroups) return;
    const std::string path = GroupPath(kNPCGroupPath, m_idxStage);
    eng::Log("LoadNPCGroup = " + path);
    // The template is kept in the member, which becomes null when the load fails.
    m_prefNPCGroup = world().resources().Load<eng::JsonAsset>(path);
    if (m_prefNPCGroup) world().Instantiate(path, eng::Vec3(0), eng::Quat(1, 0, 0, 0));
}

void WorldManager::LoadPlayerInfo() {
    const auto placed = PlaceCampaignSoldiers(world());
    eng::Log("player count = " + std::to_string(placed.size()));
}

// ---- operations the stage does not use ------------------------------------------

const std::array<WorldManager::StartNode, WorldManager::kStageCount>& WorldManager::StartTable() {
    // Every stage scene starts the soldier at the origin facing +z.
    static const std::array<StartNode, kStageCount> table = [] {
        // Built on the first call and shared afterwards, so the returned reference stays valid.
        std::array<StartNode, kStageCount> t{};
        for (StartNode& n : t) n = StartNode{{0, 0, 0}, {0, 0, 0}};
        return t;
    }();
    return table;
}

void WorldManager::LoadPlayer() {
    // Stages count from 1 and the table from 0: stage 1 reads entry 0 and stage 80 reads entry 79.
    // Stages 0 and 81 leave the player where it is.
    const int i = m_idxStage - 1;
    if (i < 0 || i >= kStageCount) return;
    const StartNode& n = StartTable()[static_cast<std::size_t>(i)];
    SetPlayerPosition(n.position.x, n.position.y, n.position.z);
    SetPlayerAngle(n.angles.x, n.angles.y, n.angles.z);
}

void WorldManager::SetPlayerPosition(float fPosX, float fPosY, float fPosZ) {
    if (eng::Transform* t = m_tranPlayer.get()) t->SetPosition({fPosX, fPosY, fPosZ});
}

void WorldManager::SetPlayerAngle(float fRotX, float fRotY, float fRotZ) {
    if (eng::Transform* t = m_tranPlayer.get()) t->SetEulerAngles({fRotX, fRotY, fRotZ});
}

void WorldManager::UpdateLevel() {
    for (int index : mListLevelInfo) VisibleLevel(index);
}

void WorldManager::VisibleLevel(int index) {
    if (index < 0 || index >= static_cast<int>(m_listLevel.size())) return;
    // Levels are switched on here and not off; a bad index or an empty reference is ignored.
    if (eng::GameObject* go = m_listLevel[static_cast<std::size_t>(index)].get()) go->SetActive(true);
}
