/*
 * Pins the lookups of GameData with worked numbers: levels and progress from experience, weapon
 * rows and scaled damage, store packs, badges, resource paths and attached pictures. The last two
 * tests drive the reward flash, which plays its frames and then fades out. An eng::World is
 * created before GameData::inst() is called, because the data belongs to the current world. Rows
 * added or a flash started in one test therefore do not reach the next.
 */
#include "game/core/GameData.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GameData, LevelAndRatioByExperience) {
    eng::World world;
    auto& data = GameData::inst();
    struct Case {
        int exp;
        int level;
        float ratio;
        float next;
    };
    // The ratio is progress inside the current level, not towards the cap. At 2000 the level runs
    // from 1200 to 2700, giving 800 / 1500. At 300000 it runs from 294400 to 312000, giving 5600 /
    // 17600. From 312000 on, level, ratio and next threshold all stay at their last values.
    const Case cases[] = {
        {0, 0, 0.0f, 1200.0f},
        {600, 0, 0.5f, 1200.0f},
        {1199, 0, 1199.0f / 1200.0f, 1200.0f},
        {1200, 1, 0.0f, 2700.0f},
        {2000, 1, 800.0f / 1500.0f, 2700.0f},
        {300000, 39, 5600.0f / 17600.0f, 312000.0f},
        {311999, 39, 17599.0f / 17600.0f, 312000.0f},
        {312000, 40, 1.0f, 312000.0f},
        {400000, 40, 1.0f, 312000.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exp);
        EXPECT_EQ(data.GetLevelByExp(c.exp), c.level);
        EXPECT_FLOAT_EQ(data.GetRatioByExp(c.exp), c.ratio);
        EXPECT_FLOAT_EQ(data.GetMaxExpByExp(c.exp), c.next);
    }
    EXPECT_EQ(data.GetMaxExp(), 312000);
    EXPECT_EQ(data.GetMaxLevel(), 40);
    // At the cap this lookup gives 0, while GetMaxExpByExp keeps answering 312000. Below the cap
    // both give the next threshold.
    EXPECT_EQ(data.GetMaxByExp(312000), 0);
    EXPECT_EQ(data.GetMaxByExp(1200), 2700);
}

TEST(GameData, ItemLevelLookups) {
    eng::World world;
    auto& data = GameData::inst();
    struct Case {
        int exp;
        int level;
        int max;
        float ratio;
    };
    // At 3000 the level spans 2700 to 3250, so the ratio is 300 / 550. The last level, 10, covers
    // 3250 up to 3849 with the ratio held at 1. At 3850 no level matches: level and maximum drop
    // to 0 and the ratio becomes 38.5, which is 3850 over 100.
    const Case cases[] = {
        {0, 0, 100, 0.0f},       {50, 0, 100, 0.5f},          {100, 1, 250, 0.0f},
        {3000, 9, 3250, 300.0f / 550.0f}, {3250, 10, 3850, 1.0f}, {3850, 0, 0, 38.5f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exp);
        EXPECT_EQ(data.GetItemLevelByExp(c.exp), c.level);
        EXPECT_EQ(data.GetItemMaxByExp(c.exp), c.max);
        EXPECT_FLOAT_EQ(data.GetItemRatioByExp(c.exp), c.ratio);
    }
}

TEST(GameData, WeaponRowsAndDamageByLevel) {
    eng::World world;
    auto& data = GameData::inst();
    ASSERT_EQ(data.GetWeaponPoolCount(), 19);
    struct Case {
        int id;
        const char* name;
        int type, damage, accuracy, refire, ammo, maxammo, gold, cash, level;
        float scaled;
    };
    // The last column is damage times (level + 1) / 2. LA74U has damage 17 at level 6, so 17 * 3.5
    // = 59.5; a level 1 weapon keeps its base damage, as B4A1 does with 13.
    const Case cases[] = {
        {0, "B4A1", 0, 13, 73, 130, 20, 100, 400, 50, 1, 13.0f},
        {3, "LA74U", 0, 17, 71, 135, 15, 90, 2400, 360, 6, 59.5f},
        {5, "AR85", 0, 14, 72, 135, 25, 125, 6400, 960, 16, 119.0f},
        {7, "AP5", 1, 16, 73, 130, 30, 150, 3200, 480, 8, 72.0f},
        {11, "ITHAKI37", 2, 75, 86, 1410, 5, 30, 4000, 600, 10, 412.5f},
        {15, "M21", 3, 80, 84, 1600, 1, 20, 8000, 1200, 20, 840.0f},
        {17, "S96", 3, 82, 90, 1590, 2, 25, 15200, 2280, 38, 1599.0f},
        {18, "MINIGUN", 4, 50, 76, 100, 150, 150, 20000, 3000, 40, 1025.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto* row = data.GetItemByIndex(c.id);
        // An assertion rather than an expectation, because the lines below dereference row and a
        // null would crash the whole run.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->index, c.id);
        EXPECT_EQ(row->name, c.name);
        EXPECT_EQ(row->type, c.type);
        EXPECT_EQ(row->damage, c.damage);
        EXPECT_EQ(row->accuracy, c.accuracy);
        EXPECT_EQ(row->refire, c.refire);
        EXPECT_EQ(row->ammo, c.ammo);
        EXPECT_EQ(row->maxammo, c.maxammo);
        EXPECT_EQ(row->gold, c.gold);
        EXPECT_EQ(row->cash, c.cash);
        EXPECT_EQ(row->level, c.level);
        EXPECT_EQ(row->buytype, 0);
        EXPECT_FLOAT_EQ(data.GetItemDamageByIndex(c.id), c.scaled);
    }
    // The ids run from 0 to 18, so 19 is the first one past the end. An unknown id gives a null
    // row and zero damage instead of failing.
    for (int id : {-1, 19, 50}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(data.GetItemByIndex(id), nullptr);
        EXPECT_FLOAT_EQ(data.GetItemDamageByIndex(id), 0.0f);
    }
    // Row levels are not in id order: every lookup goes by id.
    for (int id = 0; id < 19; ++id) EXPECT_EQ(data.GetItemByIndex(id)->index, id);
}

TEST(GameData, StorePacks) {
    eng::World world;
    auto& data = GameData::inst();
    EXPECT_EQ(data.GetStoreGoldPoolCount(), 8);
    EXPECT_EQ(data.GetStoreGemPoolCount(), 8);
    const auto* gold0 = data.GetStoreGoldPoolByIndex(0);
    ASSERT_NE(gold0, nullptr);
    EXPECT_EQ(gold0->cost, 1000);
    EXPECT_EQ(gold0->price, "10");
    EXPECT_EQ(gold0->script, "100 Gold");
    EXPECT_EQ(gold0->type, 0);
    const auto* gem0 = data.GetStoreGemPoolByIndex(0);
    ASSERT_NE(gem0, nullptr);
    // The price is display text and the cost is a number, which is how a pack can read FREE and
    // still carry a cost of 10.
    EXPECT_EQ(gem0->price, "FREE");
    EXPECT_EQ(gem0->cost, 10);
    EXPECT_EQ(gem0->iap, "Gem Package #01");
    EXPECT_EQ(data.GetStoreGemPoolByIndex(7)->price, "$99.99");
    EXPECT_EQ(data.GetStoreGoldPoolByIndex(7)->cost, 200000);
    for (int i : {-1, 8}) {
        EXPECT_EQ(data.GetStoreGoldPoolByIndex(i), nullptr);
        EXPECT_EQ(data.GetStoreGemPoolByIndex(i), nullptr);
    }
    // A pack of another type is dropped.
    data.AddStoreInfo(9, "x", 2, 1, "1", "", "");
    EXPECT_EQ(data.GetStoreGoldPoolCount(), 8);
    EXPECT_EQ(data.GetStoreGemPoolCount(), 8);
}

TEST(GameData, BadgesAndFixedPicturesOutOfRange) {
    eng::World world;
    auto& data = GameData::inst();
    struct Case {
        int level, badge;
    };
    // The cases sit on the edges: a new badge starts at levels 5, 10 and 15, level 20 still has
    // badge 3, and 21 drops back to 0 like a negative level.
    for (auto [level, badge] : {Case{-3, 0}, Case{4, 0}, Case{5, 1}, Case{9, 1}, Case{10, 2}, Case{14, 2},
                                Case{15, 3}, Case{20, 3}, Case{21, 0}}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(data.GetLevelImageIndex(level), badge);
    }
    // Missing pictures stay empty; out-of-range indexes give nothing too.
    EXPECT_EQ(data.GetImageByGame(-1), nullptr);
    EXPECT_EQ(data.GetImageByGame(7), nullptr);
    EXPECT_EQ(data.GetCharPoolCount(), 0);
    EXPECT_EQ(data.GetTrainingByIndex(0), nullptr);
    // Indexes count from zero but picture names count from 01 with two digits, so index 0 maps to
    // 01 and index 19 to 20.
    EXPECT_EQ(GameData::WeaponImagePath(0), "UI/Item/ui_item_wp_01");
    EXPECT_EQ(GameData::WeaponImagePath(19), "UI/Item/ui_item_wp_20");
    EXPECT_EQ(GameData::RewardFXPath(0), "UI/Reward/Tressilund_Impact 01");
    EXPECT_EQ(GameData::RewardFXPath(18), "UI/Reward/Tressilund_Impact 19");
}

TEST(GameData, PicturesPresentAreAttachedToRowsAndSprites) {
    eng::World world;
    // Registered before the first inst() call in this world, so the picture is available when the
    // rows are built.
    world.resources().Add(GameData::WeaponImagePath(2), std::make_shared<eng::Texture2D>(64, 32));
    auto& data = GameData::inst();
    const auto* row = data.GetItemByIndex(2);
    ASSERT_NE(row->image, nullptr);
    EXPECT_EQ(row->sprite.texture, row->image);
    // The sprite covers the whole 64 by 32 texture, with its pivot in the middle.
    EXPECT_EQ(row->sprite.rect, eng::Rect(0, 0, 64, 32));
    EXPECT_FLOAT_EQ(row->sprite.pivot.x, 0.5f);
    EXPECT_FLOAT_EQ(row->sprite.pixelsPerUnit, 100.0f);
    // Slots past the loaded pictures stay empty, and so does the sprite.
    data.AddWeaponInfo(25, "X", 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(data.GetItemByIndex(25)->image, nullptr);
    EXPECT_EQ(data.GetItemByIndex(25)->sprite.texture, nullptr);
}

TEST(GameData, RewardFlashStepsOncePerFrameThenFades) {
    struct Case {
        float dt;
        int framesToLast;
    };
    // A flash frame lasts about 1/30 second. Calls of 1/30 advance one frame each and reach frame
    // 16 in 16 calls; calls of 1/60 need two per frame, so 32.
    for (auto [dt, framesToLast] : {Case{1.0f / 30.0f, 16}, Case{1.0f / 60.0f, 32}}) {
        SCOPED_TRACE(dt);
        eng::World world;
        auto& data = GameData::inst();
        EXPECT_FALSE(data.IsRewardFX());
        EXPECT_FLOAT_EQ(data.GetFXFade(), 1.0f);
        data.OnRewardFX();
        int frames = 0;
        // The limit of 100 turns a flash that never advances into a failed check rather than an
        // endless loop.
        while (data.GetRewardFXFrame() < 16 && frames < 100) {
            data.ProcessingRewardFX(dt);
            ++frames;
        }
        EXPECT_EQ(frames, framesToLast);
        EXPECT_TRUE(data.IsRewardFX());
        float faded = 0.0f;
        // The flash stays active on its last frame while the fade goes from 1 to 0 over about half
        // a second. Time is added in whole calls, hence the tolerance of two of them below.
        while (data.IsRewardFX() && faded < 2.0f) {
            data.ProcessingRewardFX(dt);
            faded += dt;
        }
        EXPECT_FALSE(data.IsRewardFX());
        EXPECT_EQ(data.GetRewardFXFrame(), 16);
        EXPECT_FLOAT_EQ(data.GetFXFade(), 0.0f);
        EXPECT_NEAR(faded, 0.5f, 2 * dt);
        EXPECT_EQ(data.GetImageByRewardFX(19), nullptr);
        // A new start restarts it.
        data.OnRewardFX();
        EXPECT_TRUE(data.IsRewardFX());
        EXPECT_EQ(data.GetRewardFXFrame(), 0);
        EXPECT_FLOAT_EQ(data.GetFXFade(), 1.0f);
    }
}

TEST(GameData, RewardFlashReadsTheWorldFrameTime) {
    eng::World world;
    auto& data = GameData::inst();
    data.OnRewardFX();
    // Update takes no time argument and reads the delta from this step. 0.05 is longer than one
    // 1/30 second frame, yet a single Update moves the flash by just one.
    world.Step(0.05f);
    data.Update();
    EXPECT_EQ(data.GetRewardFXFrame(), 1);
}

}  // namespace
