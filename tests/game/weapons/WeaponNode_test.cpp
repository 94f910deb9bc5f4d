// A character model placed in a scene, dressed from the online profile.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Layers.h"
#include "engine/render/Renderer.h"
#include "game/core/UserData.h"
#include "game/core/UserManager.h"
#include "game/weapons/EquipNode.h"
#include "game/weapons/WeaponNode.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// The model with its two anchors and the node that dresses it on its first
// frame, after the online profile's character `type` got slot values (weapon
// id + 1, 0 meaning empty); no values: the profile holds no record.
struct Dressed {
    Dressed(int type, std::optional<std::pair<int, int>> slots) {
        if (slots) {
            auto& online = UserData::inst();
            online.initialize();
            online.AddChar(type, 0, 0, 0, 0, 0, 0, 0, 0);
            online.GetItemSlotByIndex(type, 0)->index = slots->first;
            online.GetItemSlotByIndex(type, 1)->index = slots->second;
        }
        UserManager::inst().SetType(type);
        eng::GameObject* model = world.CreateObject("Soldier");
        equip = model->AddComponent<EquipNode>();
        for (const char* a : {"Primary", "Secondary"})
            equip->m_transBone.emplace_back(&world.CreateObject(a, &model->transform())->transform());
        node = world.CreateObject("Dresser")->AddComponent<WeaponNode>();
        node->m_EquipNodeData = equip;
        world.Step(0.02f);
    }
    // Every renderer of pool model id is on, or every one is off.
    bool Shown(int id) const {
        bool on = true;
        for (eng::Renderer* r : node->mListWeapon.at(id)->GetComponentsInChildren<eng::Renderer>(true))
            on = on && r->enabled();
        return on;
    }
    eng::Transform* Anchor(int slot) const { return equip->GetEquipTransform(slot); }
    eng::Transform* ParentOf(int id) const { return node->mListWeapon.at(id)->transform().parent(); }

    eng::World world;
    EquipNode* equip = nullptr;
    WeaponNode* node = nullptr;
};

TEST(WeaponNode, OnlineSlotValuesAreWeaponIdsPlusOne) {
    struct Case {
        std::optional<std::pair<int, int>> slots;
        int first, second;  // weapon ids shown on the anchors; -1: nothing
    };
    const Case cases[] = {
        {std::pair{5, 3}, 4, 2},
        {std::pair{1, 0}, 0, -1},
        {std::pair{0, 7}, -1, 6},  // slot 0 stays empty when slot 1 holds a weapon
        {std::pair{0, 0}, 0, -1},  // neither: weapon 0
        {std::pair{-4, 0}, 0, -1},  // 0 or less is empty
        {std::nullopt, 0, -1},      // the profile as the game leaves it: empty
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slots ? std::to_string(c.slots->first) + "/" + std::to_string(c.slots->second) : "no record");
        Dressed d(0, c.slots);
        ASSERT_EQ(d.node->mListWeapon.size(), 19u);
        EXPECT_EQ(d.node->mListSlot[0], c.first < 0 ? WeaponDisplayCore::kEmpty : c.first);
        EXPECT_EQ(d.node->mListSlot[1], c.second < 0 ? WeaponDisplayCore::kEmpty : c.second);
        for (int id = 0; id < 19; ++id)
            EXPECT_EQ(d.Shown(id), id == c.first || id == c.second) << id;
        if (c.first >= 0) {
            EXPECT_EQ(d.ParentOf(c.first), d.Anchor(0));
        }
        if (c.second >= 0) {
            EXPECT_EQ(d.ParentOf(c.second), d.Anchor(1));
        }
    }
}

TEST(WeaponNode, TheCharacterInPlayIsDressedAndTheModelsMoveToTheUILayer) {
    Dressed d(2, std::pair{9, 9});
    EXPECT_TRUE(d.Shown(8));
    EXPECT_EQ(d.ParentOf(8), d.Anchor(0));
    ASSERT_TRUE(d.node->m_pOldWeapon);  // the same weapon twice: a second model
    EXPECT_EQ(d.node->m_pOldWeapon->transform().parent(), d.Anchor(1));
    const int ui = eng::LayerMask::NameToLayer("UI");
    for (int id : {0, 8})
        for (eng::Renderer* r : d.node->mListWeapon[id]->GetComponentsInChildren<eng::Renderer>(true))
            EXPECT_EQ(r->gameObject().layer(), ui) << id;
    for (eng::Renderer* r : d.node->m_pOldWeapon->GetComponentsInChildren<eng::Renderer>(true))
        EXPECT_EQ(r->gameObject().layer(), ui);
}

}  // namespace
