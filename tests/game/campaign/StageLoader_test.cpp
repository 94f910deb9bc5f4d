// The stage loader: which groups a stage number brings in, the props it puts
// on the prop markers and the shield blocks it builds from them, the rotation
// anchor, and the shooting mode reading only the first wave of a real group.
#include "CampaignFixture.h"

#include "engine/core/Math.h"
#include "engine/render/Effects.h"
#include "game/campaign/PropAgent.h"
#include "game/campaign/WorldManager.h"
#include "game/soldier/PlayerAgent.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <string>

namespace {

class StageLoader : public CampaignTest {
protected:
    // A loader whose fields are set before it is created (an inactive object
    // holds its components back until it is switched on).
    WorldManager* Loader(int stage, bool groups, eng::Transform* anchor = nullptr) {
        UserManager::inst().SetStage(stage);
        eng::GameObject* go = world.CreateObject("Scripts");
        go->SetActive(false);
        auto* wm = go->AddComponent<WorldManager>();
        wm->m_bStageGroups = groups;
        wm->m_tranRotation = anchor;
        go->SetActive(true);
        return wm;
    }
    eng::GameObject* PropMarker(const std::string& name, int kind, eng::Vec3 at, float yaw = 0) {
        eng::GameObject* go = world.CreateObject(name);
        go->SetTag("Prop");
        go->transform().SetPosition(at);
        go->transform().SetEulerAngles({0, yaw, 0});
        go->AddComponent<PropAgent>()->m_PropType = static_cast<PropAgent::PROPTYPE>(kind);
        return go;
    }
    std::vector<eng::GameObject*> Named(const std::string& name) {
        std::vector<eng::GameObject*> out;
        world.VisitObjects(false, [&](eng::GameObject& go) {
            if (go.name() == name) out.push_back(&go);
            return true;
        });
        return out;
    }
};

TEST_F(StageLoader, GroupPathsTakeTwoDigits) {
    struct Case {
        int stage;
        const char* prop;
        const char* npc;
    };
    for (const Case& c : {Case{0, "Models/Group/Prop/PropGroup_00", "Models/Group/NPC/NPCGroup_00"},
                          Case{7, "Models/Group/Prop/PropGroup_07", "Models/Group/NPC/NPCGroup_07"},
                          Case{9, "Models/Group/Prop/PropGroup_09", "Models/Group/NPC/NPCGroup_09"},
                          Case{10, "Models/Group/Prop/PropGroup_10", "Models/Group/NPC/NPCGroup_10"},
                          Case{12, "Models/Group/Prop/PropGroup_12", "Models/Group/NPC/NPCGroup_12"},
                          Case{80, "Models/Group/Prop/PropGroup_80", "Models/Group/NPC/NPCGroup_80"}}) {
        EXPECT_EQ(WorldManager::GroupPath(WorldManager::kPropGroupPath, c.stage), c.prop);
        EXPECT_EQ(WorldManager::GroupPath(WorldManager::kNPCGroupPath, c.stage), c.npc);
    }
}

TEST_F(StageLoader, TheStageNumberBringsItsGroupsAndAMissingOneIsSkipped) {
    for (int stage : {0, 7, 10, 80}) {
        SCOPED_TRACE(stage);
        eng::World w(Options());
        w.MakeCurrent();
        w.log().SetCapture(true);
        eng::UseMemoryPrefs(w);
        UserManager::inst().SetStage(stage);
        w.CreateObject("Scripts")->AddComponent<WorldManager>();
        const std::string nn = (stage < 10 ? "0" : "") + std::to_string(stage);
        EXPECT_TRUE(w.Find("PropGroup_" + nn)) << "prop group placed";
        EXPECT_TRUE(w.Find("NPCGroup_" + nn)) << "enemy group placed";
        EXPECT_TRUE(w.log().Contains("LoadPropGroup = Models/Group/Prop/PropGroup_" + nn));
        EXPECT_TRUE(w.log().Contains("LoadNPCGroup = Models/Group/NPC/NPCGroup_" + nn));
        // Every prop marker of the group got its prop.
        int markers = 0;
        for (eng::GameObject* go : w.FindAllWithTag("Prop")) markers += go->GetComponent<PropAgent>() ? 1 : 0;
        EXPECT_TRUE(w.log().Contains("props count = " + std::to_string(w.FindAllWithTag("Prop").size())));
        EXPECT_GT(markers, 0);
        world.MakeCurrent();
    }
    // Past the last stage there is no group: the stage goes on without one.
    WorldManager* wm = Loader(99, true);
    EXPECT_FALSE(world.Find("PropGroup_99"));
    EXPECT_FALSE(wm->m_prefNPCGroup);
    EXPECT_TRUE(Logged("LoadNPCGroup = Models/Group/NPC/NPCGroup_99"));
    EXPECT_TRUE(wm->GetBlockList().empty());
}

TEST_F(StageLoader, PropMarkersGetTheirPropsAndShieldNamesMakeBlocks) {
    for (int i = 0; i < 3; ++i) PropMarker("Cover", PropAgent::COVER_02, {3.0f * static_cast<float>(i), 1.1f, 4}, 30.0f * i);
    PropMarker("Odd", 5, {-4, 0.5f, 2});
    eng::GameObject* shield = PropMarker("Shield_01", PropAgent::SHIELD_01, {0, 0, 10}, 90);
    PropMarker("Shield_02", PropAgent::SHIELD_01, {6, 0, 10});
    PropMarker("Shield_01", PropAgent::COVER_01, {-6, 0.5f, 10});
    eng::GameObject* bare = world.CreateObject("NoAgent");
    bare->SetTag("Prop");

    WorldManager* wm = Loader(5, false);
    EXPECT_TRUE(Logged("props count = 8"));
    EXPECT_FALSE(world.Find("PropGroup_05")) << "groups off";

    // Three of a kind come from one load of the template, each on its marker.
    const auto covers = Named("PropCover_02");
    ASSERT_EQ(covers.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        const eng::Transform& t = covers[static_cast<std::size_t>(i)]->transform();
        EXPECT_NEAR(t.position().x, 3.0f * static_cast<float>(i), 1e-4f);
        EXPECT_NEAR(t.eulerAngles().y, 30.0f * static_cast<float>(i), 1e-3f);
    }
    ASSERT_EQ(wm->mListPropPool.size(), 4u);  // shield, cover 1, cover 2, and kind 5
    EXPECT_EQ(wm->mListPropPool.at(5)->path(), "Models/Prop/PropCover_01") << "an unknown kind takes the first cover";
    EXPECT_EQ(Named("PropCover_01").size(), 2u);
    EXPECT_EQ(Named("PropShield_01").size(), 2u);
    EXPECT_EQ(world.FindAllWithTag("Prop").size(), 8u) << "the markers stay";

    // The name decides the block, the template decides whether it can rise.
    auto& blocks = wm->GetBlockList();
    ASSERT_EQ(blocks.size(), 2u);
    const WorldManager::BlockdNode& b = blocks[0];
    EXPECT_FALSE(b.enable);
    EXPECT_TRUE(b.fx) << "the shield template carries the shield effect";
    EXPECT_NEAR(glm::length(b.position - shield->transform().position()), 0, 1e-4f);
    // Turned 90 degrees the shield faces +x: the plane measures along x.
    EXPECT_NEAR(b.plane.GetDistanceToPoint({3, 5, 10}), 3, 1e-3f);
    EXPECT_NEAR(b.plane.GetDistanceToPoint({-2, 0, 40}), -2, 1e-3f);
    EXPECT_FALSE(blocks[1].fx) << "a cover named Shield_01 has no shield to raise";
    EXPECT_TRUE(blocks[1].node);
}

TEST_F(StageLoader, TheRotationAnchorTurnsForThreeStages) {
    struct Case {
        int stage;
        float yaw;
    };
    for (const Case& c : {Case{33, 180}, Case{34, 180}, Case{35, 0}, Case{36, 90}, Case{1, 90}}) {
        SCOPED_TRACE(c.stage);
        eng::GameObject* anchor = world.CreateObject("SkyRig");
        anchor->transform().SetEulerAngles({0, 90, 0});
        Loader(c.stage, false, &anchor->transform());
        EXPECT_NEAR(eng::DeltaAngle(anchor->transform().eulerAngles().y, c.yaw), 0, 1e-3f);
    }
    // No anchor: nothing to turn.
    EXPECT_NO_FATAL_FAILURE(Loader(34, false, nullptr));
}

TEST_F(StageLoader, TheShootingModeReadsOnlyTheFirstWaveOfTheGroup) {
    // The lobby stores the reached stage in the shooting mode; the loader
    // brings that stage's group and the director keeps wave 0 of it.
    Ground();
    eng::GameObject* marker = world.CreateObject("Player");
    marker->SetTag("Player");
    marker->AddComponent<PlayerAgent>();
    Director();
    GameModeS::inst().SetGameMode(GameModeS::SHOT);
    UserDataS::inst().SetCharStageByIndex(0, 45);
    Loader(45, true);
    NPCManager* d = NPCManager::inst();
    ASSERT_TRUE(d && d->m_UserPlayer) << "the soldier registered";
    int wave0 = 0, all = 0;
    for (eng::GameObject* go : world.FindAllWithTag("Respawn"))
        if (auto* a = go->GetComponent<NPCAgent>()) {
            ++all;
            wave0 += a->GetWave() == 0;
        }
    EXPECT_GT(all, wave0);
    EXPECT_EQ(d->m_nNPCMaxCount, wave0);
    EXPECT_EQ(d->mListWave.size(), 1u);
}

}  // namespace
