// Records, slots, models and the swap of both carried-weapons twins.
#include "game/core/GameData.h"
#include "game/core/UserDataS.h"
#include "game/weapons/GearManager.h"
#include "game/weapons/GearManagerS.h"
#include "game/weapons/GearPlacement.h"
#include "tests/game/weapons/GearTestRig.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Campaign = GearRig<GearManagerS>;
using Online = GearRig<GearManager>;

// The ids in record order; on a fresh rig index 0 is the weapon in hand.
template <class Rig>
std::vector<int> CarriedIds(Rig& rig) {
    std::vector<int> ids;
    for (int i = 0; i < rig.gear->GetGearCount(); ++i) ids.push_back(rig.gear->GetGearNodeAt(i)->index);
    return ids;
}

// An empty slot or an id without a row adds no record, so a filled second slot moves up to index
// 0. If no record results, weapon 0 is added, so that the soldier is not left unarmed. Both twins
// are held to the same results.
TEST(GearSlots, SlotValuesAreWeaponIdPlusOne) {
    struct Case {
        int slot1, slot2;
        std::vector<int> ids;
    };
    const Case cases[] = {
        {0, 0, {0}},         // two empty slots: weapon 0
        {-4, 0, {0}},        // 0 or less is empty
        {0, 5, {4}},         // the second slot alone lands at index 0
        {3, 3, {2, 2}},      // the same weapon twice
        {16, 8, {15, 7}},
        {19, 0, {18}},       // the last row
        {19, 20, {18}},      // an id without a row adds nothing
        {20, 0, {0}},        // a slot that gave nothing still arms weapon 0
        {1000, 1000, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot1 << ", " << c.slot2);
        eng::World w1;
        Campaign campaign(w1, c.slot1, c.slot2);
        EXPECT_EQ(CarriedIds(campaign), c.ids);
        eng::World w2;
        Online online(w2, c.slot1, c.slot2);
        EXPECT_EQ(CarriedIds(online), c.ids);
    }
}

// Both records hang at the same time, one in the hand and one on the back, so the same weapon
// needs two objects.
TEST(GearSlots, SameWeaponTwiceGetsTwoModels) {
    eng::World world;
    Campaign rig(world, 3, 3);
    auto* a = rig.gear->GetGearNodeAt(0)->pGear.get();
    auto* b = rig.gear->GetGearNodeAt(1)->pGear.get();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
}

TEST(GearModels, NamesByTwin) {
    struct Case {
        int id;
        const char* campaign;
        const char* online;
    };
    // Ids without a model name of their own fall back to prefAR4, below 0 as well as past the end.
    // The online twin also treats 18 that way.
    const Case cases[] = {
        {0, "prefAR4", "prefAR4"},       {1, "prefKA47", "prefKA47"},       {9, "prefAP5SD", "prefAP5SD"},
        {11, "prefITHAKI37", "prefITHAKI37"}, {15, "prefM21", "prefM21"},   {17, "prefS96", "prefS96"},
        {18, "prefMinigun", "prefAR4"},  {19, "prefAR4", "prefAR4"},        {-1, "prefAR4", "prefAR4"},
        {1000, "prefAR4", "prefAR4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(GearManagerS::GetWeaponName(c.id), c.campaign);
        EXPECT_EQ(GearManager::GetWeaponName(c.id), c.online);
    }
}

TEST(GearModels, EveryWeaponHasATemplateAndTheKindsLookDifferent) {
    eng::World world;
    // The log is captured before the first model is made, because the last check searches it for
    // messages about a material.
    world.log().SetCapture(true);
    std::vector<std::size_t> parts;
    for (int id = 0; id <= 18; ++id) {
        SCOPED_TRACE(id);
        const std::string name = GearManagerS::GetWeaponName(id);
        eng::GameObject* model = world.Instantiate("Models/Gear/" + name);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->name(), name);
        const auto renderers = model->GetComponentsInChildren<eng::MeshRenderer>(true);
        EXPECT_GE(renderers.size(), 4u);
        for (auto* r : renderers) EXPECT_NE(r->sharedMaterial(), nullptr) << r->gameObject().name();
        parts.push_back(renderers.size());
    }
    // Kinds are told apart by their parts: a shotgun has a pump, a sniper rifle a scope, the minigun six barrels.
    auto has = [&](const char* model, const char* part) {
        eng::GameObject* go = world.Instantiate(std::string("Models/Gear/") + model);
        return go && go->transform().Find(part) != nullptr;
    };
    EXPECT_TRUE(has("prefRem870", "Pump"));
    EXPECT_FALSE(has("prefAR4", "Pump"));
    EXPECT_TRUE(has("prefSVD", "Scope"));
    EXPECT_FALSE(has("prefAP5", "Scope"));
    EXPECT_TRUE(has("prefMinigun", "Barrel6"));
    EXPECT_TRUE(has("prefAP5", "Magazine"));
    EXPECT_TRUE(has("prefKAVal", "Silencer"));
    EXPECT_FALSE(world.log().Contains("Material"));
}

TEST(GearRecords, KindAndModelOfTheMinigunRowByTwin) {
    eng::World w1;
    Campaign campaign(w1, 19);
    // Slot 19 is weapon 18. Both twins read the same row; the kind and the model depend on the
    // manager.
    EXPECT_EQ(campaign.node().type, GearManagerS::MINIGUN);
    EXPECT_EQ(campaign.gear->GetGearType(), GearManagerS::MINIGUN);
    EXPECT_EQ(campaign.node().pGear->name(), "prefMinigun");
    eng::World w2;
    Online online(w2, 19);
    EXPECT_EQ(online.node().type, GearManager::RIFLE);
    EXPECT_EQ(online.node().pGear->name(), "prefAR4");
}

TEST(GearRecords, ValuesFromTheRowByTwinAndClass) {
    struct Case {
        bool campaign;
        int id;
        int idxClass;
        int type;
        float accuracy;
        int reserve;
        float critical;
        float shootingTime;
    };
    using namespace gear_class;
    // Two rows worked out: weapon 0 has 100 bullets and a magazine of 20, so the campaign keeps
    // 100 in reserve and online 80. Weapon 18 has 150 and a magazine of 150, so online nothing is
    // left in reserve. The critical value is 0 in the online cases, while the campaign takes it
    // from the row.
    const Case cases[] = {
        // rifle: +3 accuracy for ASSAULT only
        {true, 0, kAssault, GearManagerS::RIFLE, 76, 100, 10, 0},
        {true, 0, kEngineer, GearManagerS::RIFLE, 73, 100, 10, 0},
        {false, 0, kAssault, GearManager::RIFLE, 76, 80, 0, 0},
        {false, 0, kRecon, GearManager::RIFLE, 73, 80, 0, 0},
        // sniper rifle: +5 accuracy for RECON only
        {true, 15, kRecon, GearManagerS::SNIPER, 89, 20, 10, 0.5f},
        {false, 15, kAssault, GearManager::SNIPER, 84, 19, 0, 0.5f},
        {true, 7, kAssault, GearManagerS::SMG, 73, 150, 12, 0},
        {false, 11, kAssault, GearManager::SHOTGUN, 86, 25, 0, 0.5f},
        // the minigun row: its own kind in the campaign, a rifle (with the ASSAULT bonus) online
        {true, 18, kAssault, GearManagerS::MINIGUN, 76, 150, 10, 0},
        {false, 18, kAssault, GearManager::RIFLE, 79, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.campaign ? "campaign " : "online ") << c.id << " class " << c.idxClass);
        eng::World world;
        const GameData::WeaponNode row = *GameData::inst().GetItemByIndex(c.id);
        const GearNode* node = nullptr;
        const GearCore* gear = nullptr;
        // The two rigs are different types, so one of two optionals is filled. They are declared
        // outside the branches so that the rig still exists when node and gear are read below.
        std::optional<Campaign> campaign;
        std::optional<Online> online;
        if (c.campaign) {
            campaign.emplace(world, Campaign::Options{c.id + 1, 0, c.idxClass});
            node = campaign->gear->GetGearNode();
            gear = campaign->gear;
        } else {
            online.emplace(world, Online::Options{c.id + 1, 0, c.idxClass});
            node = online->gear->GetGearNode();
            gear = online->gear;
        }
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->type, c.type);
        EXPECT_EQ(node->index, c.id);
        EXPECT_EQ(node->nCount, row.ammo);
        EXPECT_EQ(node->nAmmo, row.ammo);
        EXPECT_EQ(node->nMaxAmmo, c.reserve);
        EXPECT_FLOAT_EQ(node->fAccuracy, c.accuracy);
        EXPECT_FLOAT_EQ(node->fFinalAccuracy, c.accuracy);
        EXPECT_FLOAT_EQ(node->fRecoil, static_cast<float>(row.recoil));
        EXPECT_FLOAT_EQ(node->fCritical, c.critical);
        EXPECT_FLOAT_EQ(node->fShootingTime, c.shootingTime);
        EXPECT_TRUE(node->bEnable);
        EXPECT_TRUE(node->bShooting);
        EXPECT_FALSE(node->bReload);
        EXPECT_TRUE(node->bSendPacket);
        EXPECT_EQ(node->nTargetID, -2);
        // Rows of level 1 without upgrades: power 0.8 x damage, interval refire / 1000.
        if (row.level == 1 || !c.campaign) {
            // In the campaign the power also grows with the row's level, so this plain form holds
            // there for level 1 alone. The upgrade test covers the higher rows.
            EXPECT_FLOAT_EQ(node->fPower, 0.8f * static_cast<float>(row.damage));
        }
        // refire is in milliseconds: 130 gives the 0.13 s of weapon 0.
        EXPECT_FLOAT_EQ(node->fIntervalTime, 0.001f * static_cast<float>(row.refire));
        EXPECT_FLOAT_EQ(gear->GetGearPower(), node->fPower);
        EXPECT_FLOAT_EQ(gear->GetGearRecoil(), node->fRecoil);
        EXPECT_EQ(gear->GetModelByIndex(), c.id);
    }
}

TEST(GearRecords, OnlineLogsEachNewRecord) {
    eng::World world;
    world.log().SetCapture(true);
    Online online(world, 4, 12);
    // Slots 4 and 12 are weapons 3 and 11; the log names ids and not slots.
    EXPECT_TRUE(world.log().Contains("AddWeapon = 3"));
    EXPECT_TRUE(world.log().Contains("AddWeapon = 11"));
    EXPECT_TRUE(world.log().Contains("SetGearByIndex = 0"));
    eng::World w2;
    w2.log().SetCapture(true);
    Campaign campaign(w2, 4, 12);
    EXPECT_FALSE(w2.log().Contains("AddWeapon = "));
}

TEST(GearRecords, ModelScaleByTwin) {
    eng::World w1;
    Campaign campaign(w1, 1);
    EXPECT_FLOAT_EQ(campaign.node().pGear->transform().localScale().x, 0.9f);
    eng::World w2;
    Online online(w2, 1);
    EXPECT_FLOAT_EQ(online.node().pGear->transform().localScale().x, 1.0f);
}

// Campaign upgrades: each level is half a point; power levels scale with the row level.
TEST(GearUpgrades, CampaignAppliesTheProfileLevels) {
    struct Case {
        int id;
        std::vector<int> levels;  // power, accuracy, fire rate, critical
    };
    const Case cases[] = {
        {0, {0, 0, 0, 0}},
        {0, {2, 4, 6, 8}},
        {4, {10, 10, 10, 10}},   // row level 12
        {17, {3, 0, 1, 5}},      // row level 38
        {18, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        eng::World world;
        world.log().SetCapture(true);
        // The levels are entered before the rig is built, so that they are there when the records
        // are filled.
        auto& user = UserDataS::inst();
        user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
        user.AddCharWeapon(0, c.id, 1, c.levels, 0, 0);
        const GameData::WeaponNode row = *GameData::inst().GetItemByIndex(c.id);
        const float L = static_cast<float>(row.level);
        const float damage = static_cast<float>(row.damage);
        // Levels {2, 4, 6, 8} give 1, 2, 3 and 4 points.
        const float plus[4] = {0.5f * c.levels[0], 0.5f * c.levels[1], 0.5f * c.levels[2], 0.5f * c.levels[3]};

        Campaign campaign(world, c.id + 1);
        const GearNode& n = campaign.node();
        // The damage grows by half of itself per row level above 1, and the upgrade points are
        // multiplied by the row level. For the row of level 12 with 10 power levels that is 0.8 x
        // (6.5 x damage + 5 x 12).
        EXPECT_FLOAT_EQ(n.fPower, 0.8f * (damage * (1.0f + 0.5f * (L - 1.0f)) + plus[0] * L));
        // The rig's default class has the 3-point bonus for rifles, taken here as rows of type 0
        // or above 4. The upgrade points come on top of it.
        const float accuracy = static_cast<float>(row.accuracy) + (row.type == 0 || row.type > 4 ? 3.0f : 0.0f);
        EXPECT_FLOAT_EQ(n.fAccuracy, accuracy + plus[1]);
        EXPECT_FLOAT_EQ(n.fFinalAccuracy, accuracy + plus[1]);
        // The interval shrinks by one millisecond per level, so ten levels take 10 ms off. The
        // subtraction of small values rounds, hence the fixed tolerance.
        EXPECT_NEAR(n.fIntervalTime, 0.001f * static_cast<float>(row.refire) - 0.001f * c.levels[2], 1e-6f);
        EXPECT_FLOAT_EQ(n.fCritical, static_cast<float>(row.critical) + plus[3]);
        EXPECT_FLOAT_EQ(campaign.gear->GetGearCritical(), n.fCritical);
        EXPECT_TRUE(world.log().Contains("UpdateItemLevel = "));
        EXPECT_TRUE(world.log().Contains("Plus Value = "));

        // The online twin knows no upgrades.
        Online online(world, c.id + 1);
        // The profile and the row are the same, yet neither the upgrades nor the row's level enter
        // the online power.
        EXPECT_FLOAT_EQ(online.node().fPower, 0.8f * damage);
        EXPECT_FLOAT_EQ(online.node().fCritical, 0.0f);
    }
}

TEST(GearUpgrades, WeaponNotOwnedByTheCharacterInPlayGetsNone) {
    eng::World world;
    auto& user = UserDataS::inst();
    user.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    user.AddChar(1, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    user.AddCharWeapon(1, 2, 1, {10, 10, 10, 10}, 0, 0);  // owned by another character
    Campaign campaign(world, 3);
    const GameData::WeaponNode row = *GameData::inst().GetItemByIndex(2);
    // Slot 3 is weapon 2. Had the ten levels been taken, the critical value would be 5 points
    // higher, so a match with the bare row shows that the other character's upgrades were left
    // out.
    EXPECT_FLOAT_EQ(campaign.node().fCritical, static_cast<float>(row.critical));
    EXPECT_FLOAT_EQ(campaign.node().fPower, GameData::inst().GetItemDamageByIndex(2) * 0.8f);
}

// ---- swap and placement ----

template <class Rig>
void ExpectOn(Rig& rig, int record, eng::Transform* bone, eng::Vec3 position) {
    // The parent is compared as a pointer, so hanging under another bone of the same name would
    // not pass. The tolerance of 1e-5 is well below the 0.004 that separates the x of the campaign
    // and ENGINEER back rows.
    const eng::Transform& t = rig.gear->GetGearNodeAt(record)->pGear->transform();
    EXPECT_EQ(t.parent(), bone);
    EXPECT_NEAR(t.localPosition().x, position.x, 1e-5f);
    EXPECT_NEAR(t.localPosition().y, position.y, 1e-5f);
    EXPECT_NEAR(t.localPosition().z, position.z, 1e-5f);
}

// Where the two models sit before and after a swap, from the tuned rows.
TEST(GearSwap, ModelsChangeBonesAndComeBack) {
    // Expected local positions under the hand bone. A weapon without a row of its own takes the
    // plain one, hand.
    const eng::Vec3 hand{-0.138f, -0.089f, 0.019f}, handShort{-0.089f, -0.078f, -0.008f},
        handM21{-0.157f, -0.022f, -0.037f}, handEngineer{-0.088f, -0.009f, 0.099f};
    const eng::Vec3 backCampaign{-0.244f, -0.09f, -0.273f}, backM21{-0.145f, -0.122f, -0.196f},
        backEngineer{-0.24f, -0.127f, -0.293f};
    struct Case {
        bool campaign;
        int slot1, slot2, idxClass;
        eng::Vec3 hand0, back1;  // record 0 in the hand, record 1 on the back
        eng::Vec3 back0, hand1;  // after the swap
    };
    // In the first case weapon 0 starts in the plain hand row and weapon 15 in its own back row;
    // after the swap 0 lies in the campaign back row and 15 in its own hand row.
    const Case cases[] = {
        // Weapons 0 and 15 (the M21, with its own rows).
        {true, 1, 16, gear_class::kAssault, hand, backM21, backCampaign, handM21},
        // Online soldiers other than ENGINEER carry on the ENGINEER back rows.
        {false, 1, 16, gear_class::kAssault, hand, backM21, backEngineer, handM21},
        // ENGINEER rows for weapons 9 and 12 on both bones.
        {true, 10, 13, gear_class::kEngineer, handEngineer, backEngineer, backEngineer, handEngineer},
        // Weapon 1's short stock; weapon 18 is past the table and takes weapon 0's hand row.
        {false, 2, 19, gear_class::kRecon, handShort, backEngineer, backEngineer, hand},
    };
    // A generic lambda, since the rigs of the two twins are different types and go through the
    // same steps.
    auto run = [](auto& rig, const Case& c) {
        const int id0 = rig.gear->GetGearNodeAt(0)->index;
        const int id1 = rig.gear->GetGearNodeAt(1)->index;
        EXPECT_EQ(id0, c.slot1 - 1);
        EXPECT_EQ(id1, c.slot2 - 1);
        ExpectOn(rig, 0, rig.hand, c.hand0);
        ExpectOn(rig, 1, rig.back, c.back1);
        rig.gear->ChangeGear();
        EXPECT_EQ(rig.gear->GetGearByIndex(), 1);
        EXPECT_EQ(rig.gear->GetModelByIndex(), id1);
        ExpectOn(rig, 0, rig.back, c.back0);
        ExpectOn(rig, 1, rig.hand, c.hand1);
        // The second swap must restore the starting positions: they are set from the rows and do
        // not build up from swap to swap.
        rig.gear->ChangeGear();
        EXPECT_EQ(rig.gear->GetGearByIndex(), 0);
        ExpectOn(rig, 0, rig.hand, c.hand0);
        ExpectOn(rig, 1, rig.back, c.back1);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slot1 << "/" << c.slot2 << " class " << c.idxClass);
        eng::World world;
        if (c.campaign) {
            Campaign rig(world, Campaign::Options{c.slot1, c.slot2, c.idxClass});
            run(rig, c);
        } else {
            Online rig(world, Online::Options{c.slot1, c.slot2, c.idxClass});
            run(rig, c);
        }
    }
}

TEST(GearSwap, PlacementRowsDifferWhereTheyShould) {
    using namespace gear_class;
    const GearPose hand0 = GearPoseByModel(kGearHandBone, 0, kAssault, GearBackRows::Campaign);
    EXPECT_FLOAT_EQ(hand0.position.x, -0.138f);
    EXPECT_FLOAT_EQ(GearPoseByModel(kGearHandBone, 15, kAssault, GearBackRows::Campaign).euler.x, -109.72f);
    EXPECT_FLOAT_EQ(GearPoseByModel(kGearHandBone, 0, kEngineer, GearBackRows::Campaign).position.z, 0.099f);
    // Online soldiers other than ENGINEER take the ENGINEER back rows.
    EXPECT_FLOAT_EQ(GearPoseByModel(kGearBackBone, 0, kAssault, GearBackRows::Campaign).position.x, -0.244f);
    // Weapon and class are the same as in the check before; just the row set differs, which moves
    // x from -0.244 to -0.24.
    EXPECT_FLOAT_EQ(GearPoseByModel(kGearBackBone, 0, kAssault, GearBackRows::Engineer).position.x, -0.24f);
    // Ids past the table use id 0's hand row.
    EXPECT_FLOAT_EQ(GearPoseByModel(kGearHandBone, 18, kAssault, GearBackRows::Engineer).position.x, -0.138f);
    // The lookup by kind can come back empty, so a caller has to test the result before use. The
    // lookup by model returns a pose directly.
    EXPECT_FALSE(GearPoseByKind(kGearHandBone, gear_kind::kMinigun, kAssault).has_value());
}

TEST(GearSwap, SingleRecordStaysActiveButFiringIsReEnabled) {
    eng::World world;
    Online rig(world, 1);
    rig.gear->OnShoot(-1, 1.0f, false, false);
    EXPECT_FALSE(rig.gear->IsEnable(true));
    // With one record there is nothing to swap to, so the index stays 0. Firing is possible again
    // although no frame has run, so the swap lifts what was left of the 0.13 s interval.
    rig.gear->ChangeGear();
    EXPECT_EQ(rig.gear->GetGearByIndex(), 0);
    EXPECT_TRUE(rig.gear->IsEnable(true));
    rig.gear->SetGearByIndex(7);  // no such record
    EXPECT_EQ(rig.gear->GetGearByIndex(), 0);
}

TEST(GearSwap, WithoutSoldierModelsAreNotHung) {
    eng::World world;
    Online rig(world, Online::Options{1, 2, 0, /*owner*/ false});
    ASSERT_NE(rig.node().pGear.get(), nullptr);
    // The model is made all the same, as the check above shows, but without a soldier it is not
    // put under the hand bone.
    EXPECT_NE(rig.node().pGear->transform().parent(), rig.hand);
}

// A manager whose slots were not set has no records, and its getters give defaults: a null node,
// RIFLE as the kind, 0 for numbers and false for questions. This RIFLE or model 0 looks like a
// real weapon 0, so a caller that must tell them apart has to check GetGearNode for null.
TEST(GearSwap, GettersWithoutRecords) {
    eng::World world;
    auto* go = world.CreateObject("bare");
    auto* gear = go->AddComponent<GearManagerS>();
    EXPECT_EQ(gear->GetGearNode(), nullptr);
    EXPECT_EQ(gear->GetGearType(), GearManagerS::RIFLE);
    EXPECT_EQ(gear->GetChangeGearType(), GearManagerS::RIFLE);
    EXPECT_EQ(gear->GetModelByIndex(), 0);
    EXPECT_FLOAT_EQ(gear->GetGearPower(), 0.0f);
    EXPECT_FLOAT_EQ(gear->GetGearCritical(), 0.0f);
    EXPECT_FLOAT_EQ(gear->GetGearAccuracy(), 0.0f);
    EXPECT_FALSE(gear->IsEnable(true));
    EXPECT_FALSE(gear->HasAmmo());
    EXPECT_FALSE(gear->IsReload());
    // Nothing is compared from here on: the calls and one frame just have to get through with an
    // empty list.
    gear->OnShoot(1, 1.0f, false, false);
    gear->OnReload();
    gear->SetReload(false);
    gear->ResetTarget();
    world.Step(0.1f);
}

TEST(GearSwap, ChangeGearTypeNamesTheOtherWeapon) {
    eng::World world;
    Campaign rig(world, 12, 19);
    EXPECT_EQ(rig.gear->GetGearType(), GearManagerS::SHOTGUN);
    // GetChangeGearType gives the kind of the weapon that a swap would bring to hand, here weapon
    // 18 while 11 is held; after the swap the two answers trade places.
    EXPECT_EQ(rig.gear->GetChangeGearType(), GearManagerS::MINIGUN);
    rig.gear->ChangeGear();
    EXPECT_EQ(rig.gear->GetGearType(), GearManagerS::MINIGUN);
    EXPECT_EQ(rig.gear->GetChangeGearType(), GearManagerS::SHOTGUN);
}

}  // namespace
