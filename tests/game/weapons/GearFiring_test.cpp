// Firing cycle of both carried-weapons twins: fire interval, ammunition,
// reload, accuracy loss and the batching of rifle hits.
#include "game/core/GameData.h"
#include "game/weapons/GearManager.h"
#include "game/weapons/GearManagerS.h"
#include "tests/game/weapons/GearTestRig.h"

#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Every TYPED_TEST runs once per twin with the same expected values. Tests with several cases
// build a World of their own per case, so that no timer or batch carries over. The member world
// needs this-> in a test, because the base class depends on the type parameter.
template <class Gear>
class GearFiring : public testing::Test {
protected:
    using Rig = GearRig<Gear>;
    eng::World world;
};
using Twins = testing::Types<GearManagerS, GearManager>;
TYPED_TEST_SUITE(GearFiring, Twins);

TYPED_TEST(GearFiring, FireIntervalBlocksTheNextShot) {
    struct Case {
        int slot;
        float interval;
    };
    // Intervals of 0.13 s (rifle), 0.1 s (minigun row) and 1.6 s (sniper rifle).
    for (const Case c : {Case{1, 0.13f}, Case{19, 0.1f}, Case{16, 1.6f}}) {
        SCOPED_TRACE(c.slot);
        eng::World world;
        typename TestFixture::Rig rig(world, c.slot);
        ASSERT_TRUE(rig.gear->IsEnable(true));
        // The arguments are target, power, head shot, and whether the soldier has already dealt
        // the damage itself. Target -1 is a miss.
        rig.gear->OnShoot(-1, 1.0f, false, false);
        EXPECT_FALSE(rig.gear->IsEnable(true));
        const float dt = 0.01f;
        int frames = 0;
        // The may-fire flag alone: a one-bullet magazine stays empty here.
        while (!rig.node().bEnable && frames < 1000) {
            world.Step(dt);
            ++frames;
            // The notice may come in the very frame that sets bEnable again, so the count is
            // checked just in the frames that are still blocked.
            if (!rig.node().bEnable) {
                EXPECT_EQ(rig.fake->shootExits, 0) << "shot end told early";
            }
        }
        // Ready again in the frame in which the interval has elapsed, and the soldier heard of it once.
        EXPECT_NEAR(frames * dt, c.interval, dt + 1e-4f);
        // With the check above this bounds the count from both sides: for the rifle 13 or 14
        // frames of 0.01 s pass, 12 do not. The 1e-4 absorbs rounding in the sums.
        EXPECT_GE(frames * dt + 1e-4f, c.interval);
        EXPECT_EQ(rig.fake->shootExits, 1);
        EXPECT_FLOAT_EQ(rig.node().fLiveTime, 0.0f);
        world.Step(1.0f);
        EXPECT_EQ(rig.fake->shootExits, 1);
    }
}

TYPED_TEST(GearFiring, EmptyMagazineRefusesOnlyTheLocalPlayer) {
    struct Case {
        bool user;
        bool enabledWhenEmpty;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.user);
        eng::World world;
        typename TestFixture::Rig rig(world, {.slot1 = 1, .user = c.user});
        rig.Empty();
        // The reload request made on emptying is withdrawn, and the 0.5 s below exceeds the 0.13 s
        // interval, so that the empty magazine is the one thing left that can refuse.
        rig.node().bReload = false;
        EXPECT_EQ(rig.node().nCount, 0);
        world.Step(0.5f);
        EXPECT_EQ(rig.gear->IsEnable(c.user), c.enabledWhenEmpty);
        EXPECT_EQ(rig.gear->IsEnable(!c.user), c.enabledWhenEmpty) << "the argument is not used";
    }
}

TYPED_TEST(GearFiring, SpendingAndReloadRequestAtEmpty) {
    eng::World world;
    typename TestFixture::Rig rig(world, 1, 16);  // magazine 20; sniper rifle magazine 1
    // No frame runs between the shots: OnShoot spends a bullet without asking whether the interval
    // has passed. That question is left to the caller, through IsEnable.
    for (int shot = 1; shot <= 19; ++shot) rig.gear->OnShoot(-1, 1.0f, false, false);
    EXPECT_EQ(rig.node().nCount, 1);
    EXPECT_EQ(rig.fake->reloads, 0);
    EXPECT_FALSE(rig.node().bReload);
    rig.gear->OnShoot(-1, 1.0f, false, false);  // the last bullet asks for a reload in the same call
    EXPECT_EQ(rig.node().nCount, 0);
    EXPECT_EQ(rig.fake->reloads, 1);
    EXPECT_TRUE(rig.node().bReload);
    // bReload on the record means that a reload was requested; the manager's IsReload also wants
    // bullets left in the magazine.
    EXPECT_FALSE(rig.gear->IsReload()) << "an empty magazine is no reload to resume";
    rig.gear->OnShoot(-1, 1.0f, false, false);  // every shot on an empty magazine asks again
    EXPECT_EQ(rig.node().nCount, 0) << "never below 0";
    EXPECT_EQ(rig.fake->reloads, 2);

    // The sniper rifle holds a single bullet, so its first shot empties it and makes the third
    // request counted here.
    rig.gear->ChangeGear();
    rig.gear->OnShoot(-1, 1.0f, false, false);
    EXPECT_EQ(rig.node().nCount, 0);
    EXPECT_EQ(rig.fake->reloads, 3);

    // A full magazine asks for nothing.
    eng::World w2;
    typename TestFixture::Rig full(w2, 1);
    full.gear->OnReload();
    EXPECT_EQ(full.fake->reloads, 0);
    EXPECT_FALSE(full.node().bReload);
}

TYPED_TEST(GearFiring, WithoutSoldierAShotOnlySpends) {
    eng::World world;
    typename TestFixture::Rig rig(world, {.slot1 = 16, .owner = false});
    // The one bullet is spent, but with no soldier to ask, the record is not marked for reloading.
    rig.gear->OnShoot(3, 10.0f, false, false);
    EXPECT_EQ(rig.node().nCount, 0);
    EXPECT_FALSE(rig.node().bReload);
    EXPECT_FALSE(rig.gear->IsEnable(false));
}

TYPED_TEST(GearFiring, ReloadMovesReserveIntoTheMagazine) {
    struct Case {
        int count, ammo, reserve;
        int countAfter, reserveAfter;
    };
    // A reload moves the smaller of the gap and the reserve. With 10 of 30 and 15 in reserve the
    // gap is 20, so 15 go over and the magazine ends at 25. With 5 of 20 and 100 in reserve 15 go
    // over and 85 stay.
    const Case cases[] = {
        {10, 30, 15, 25, 0},  {0, 20, 100, 20, 80}, {0, 20, 5, 5, 0},   {5, 20, 100, 20, 85},
        {20, 20, 10, 20, 10}, {0, 20, 0, 0, 0},     {19, 20, 1, 20, 0}, {3, 8, 2, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << "/" << c.ammo << " reserve " << c.reserve);
        eng::World world;
        typename TestFixture::Rig rig(world, 1);
        auto& n = rig.node();
        n.nCount = c.count;
        n.nAmmo = c.ammo;
        n.nMaxAmmo = c.reserve;
        rig.gear->OnReload();
        // The request looks at the magazine and not at the reserve, so 0 of 20 with nothing in
        // reserve is still marked.
        EXPECT_EQ(n.bReload, c.count < c.ammo);
        EXPECT_EQ(rig.gear->IsReload(), c.count < c.ammo && c.count > 0);
        // The bullets move here, when the reload ends, and not at the request.
        rig.gear->SetReload(false);
        EXPECT_EQ(n.nCount, c.countAfter);
        EXPECT_EQ(n.nMaxAmmo, c.reserveAfter);
        EXPECT_FALSE(n.bReload);
        EXPECT_FALSE(rig.gear->IsReload());
    }
}

TYPED_TEST(GearFiring, AccuracyLossAndRegain) {
    eng::World& world = this->world;
    typename TestFixture::Rig rig(world, 1);
    const float base = rig.node().fAccuracy;
    // This frame matters for its length: OnAccuracy multiplies its argument by the time of the
    // last frame.
    world.Step(1.0f / 30.0f);
    rig.gear->OnAccuracy(600.0f);  // 600 x 1/30 s = 20 points
    EXPECT_NEAR(rig.gear->m_fAccuracyTime, 20.0f, 1e-4f);
    EXPECT_FLOAT_EQ(rig.node().fFinalAccuracy, base) << "applied by the next frame";
    // The loss shrinks by 100 points a second, so 0.1 s leaves 10 of the 20, and this frame writes
    // base minus 10 into fFinalAccuracy.
    world.Step(0.1f);  // regains 10
    EXPECT_NEAR(rig.node().fFinalAccuracy, base - 10.0f, 1e-3f);
    rig.gear->OnAccuracy(600.0f);  // 600 x 0.1 s = 60, capped at 30
    EXPECT_FLOAT_EQ(rig.gear->m_fAccuracyTime, 30.0f);
    // Two frames give back 20 of the 30 points and the third the last 10; then m_bAccuracy falls
    // and the base value is back.
    for (int i = 0; i < 2; ++i) world.Step(0.1f);
    EXPECT_NEAR(rig.node().fFinalAccuracy, base - 10.0f, 1e-3f);
    world.Step(0.1f);  // 30 points back in 0.3 s
    EXPECT_FALSE(rig.gear->m_bAccuracy);
    EXPECT_FLOAT_EQ(rig.gear->m_fAccuracyTime, 0.0f);
    EXPECT_FLOAT_EQ(rig.node().fFinalAccuracy, base);
}

TYPED_TEST(GearFiring, AccuracyRollLiesBetweenEffectiveAccuracyAndHundred) {
    typename TestFixture::Rig rig(this->world, 1);
    rig.node().fFinalAccuracy = 60.0f;
    // The bounds start reversed, so the first roll replaces both. If the rolls spread evenly over
    // the 40 points, 500 of them practically cannot miss the lowest or the highest 5.
    float lo = 100.0f, hi = 0.0f;
    for (int i = 0; i < 500; ++i) {
        const float a = rig.gear->GetGearAccuracy();
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    EXPECT_GE(lo, 60.0f);
    EXPECT_LE(hi, 100.0f);
    EXPECT_LT(lo, 65.0f);
    EXPECT_GT(hi, 95.0f);
}

TYPED_TEST(GearFiring, MagazineModelHiddenForOneSecondAfterAReloadRequest) {
    eng::World& world = this->world;
    typename TestFixture::Rig rig(world, 1);
    eng::Renderer* magazine = rig.node().pMagazineRender.get();
    ASSERT_NE(magazine, nullptr);
    rig.Empty();
    EXPECT_TRUE(rig.node().bMagazine);
    EXPECT_FALSE(magazine->enabled());
    // This makes 0.9 s, still hidden; the next 0.15 s bring the total to 1.05 s, past the one
    // second.
    for (int i = 0; i < 3; ++i) world.Step(0.3f);
    EXPECT_FALSE(magazine->enabled());
    world.Step(0.15f);
    EXPECT_TRUE(magazine->enabled());
    EXPECT_FALSE(rig.node().bMagazine);
}

// ---- twin differences in ammunition ----

TEST(GearAmmo, HasAmmoByTwin) {
    struct Case {
        int count, reserve;
        bool user;
        bool campaign, online;
    };
    // The campaign twin counts 20 in the magazine and none in reserve as no ammunition, while the
    // online twin accepts either store. Weapons that are not the local player's have ammunition in
    // both twins, even at 0 and 0.
    const Case cases[] = {
        {20, 0, true, false, true},  // campaign: the reserve alone decides
        {0, 0, true, false, false},  {0, 5, true, true, true},   {20, 5, true, true, true},
        {0, 0, false, true, true},   // not the local player's weapons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " + " << c.reserve << (c.user ? " local" : " remote"));
        eng::World world;
        GearRig<GearManagerS> campaign(world, {.slot1 = 1, .user = c.user});
        GearRig<GearManager> online(world, {.slot1 = 1, .user = c.user});
        for (GearNode* n : {&campaign.node(), &online.node()}) {
            n->nCount = c.count;
            n->nMaxAmmo = c.reserve;
        }
        EXPECT_EQ(campaign.gear->HasAmmo(), c.campaign);
        EXPECT_EQ(online.gear->HasAmmo(), c.online);
    }
}

TEST(GearAmmo, RespawnRefillsFromTheRows) {
    eng::World world;
    GearRig<GearManager> rig(world, 1, 12);
    for (int i = 0; i < 5; ++i) rig.gear->OnShoot(-1, 1.0f, false, false);
    rig.gear->SetReload(false);
    rig.gear->ChangeGear();
    rig.gear->OnShoot(-1, 1.0f, false, false);
    rig.gear->ResetGear();
    rig.gear->ResetAmmo();
    for (int i = 0; i < 2; ++i) {
        const GearNode& n = *rig.gear->GetGearNodeAt(i);
        const GameData::WeaponNode& row = *GameData::inst().GetItemByIndex(n.index);
        EXPECT_EQ(n.nCount, row.ammo);
        EXPECT_EQ(n.nAmmo, row.ammo);
        // Online the loaded magazine comes out of maxammo: the 100 of weapon 0 give 20 loaded and
        // 80 in reserve.
        EXPECT_EQ(n.nMaxAmmo, row.maxammo - row.ammo);
    }
}

// ---- hit batching ----

struct Hit {
    int target;
    float power;
    bool head = false;
};
using Report = FakeSoldier::Report;

// Fires the hits with the interval let run between them (as held fire does).
template <class Rig>
void FireHits(Rig& rig, const std::vector<Hit>& hits) {
    for (const Hit& h : hits) {
        rig.node().nCount = rig.node().nAmmo;  // keep clear of reloads
        rig.gear->OnShoot(h.target, h.power, h.head, false);
        rig.world.Step(0.2f);
    }
}

// What each target (and, under -1, the misses) was dealt.
std::map<int, float> DealtByTarget(const std::vector<Hit>& hits) {
    std::map<int, float> sums;
    for (const Hit& h : hits) sums[h.target] += h.power;
    return sums;
}

TYPED_TEST(GearFiring, RifleHitsAreReportedInBatchesToTheirOwnTarget) {
    struct Case {
        const char* name;
        std::vector<Hit> hits;
        bool flush;  // the batch is cleared at the end (reload end)
        std::vector<Report> reports;
    };
    const int A = 11, B = 22;
    // The powers are powers of two, so a reported sum tells which hits it holds: 14 is 2 + 4 + 8
    // and 112 is 16 + 32 + 64. The first hit on a target goes out alone and the next ones in
    // threes. A change of target first sends what is pending, even a single hit, then the new
    // target's hit.
    const std::vector<Case> cases = {
        {"one target: first alone, then sums of three",
         {{A, 1}, {A, 2}, {A, 4}, {A, 8}, {A, 16}, {A, 32}, {A, 64}},
         false,
         {{A, 1, false}, {A, 14, false}, {A, 112, false}}},
        {"a pending sum is sent when the batch is cleared",
         {{A, 1}, {A, 2}, {A, 4}},
         true,
         {{A, 1, false}, {A, 6, false}}},
        {"target change: the old target's sum first, then the new target at once",
         {{A, 1}, {A, 2}, {B, 4}, {B, 8}, {B, 16}, {B, 32}},
         false,
         {{A, 1, false}, {A, 2, false}, {B, 4, false}, {B, 56, false}}},
        {"back and forth between targets",
         {{A, 1}, {B, 2}, {A, 4}, {A, 8}, {B, 16}, {B, 32}},
         true,
         {{A, 1, false}, {B, 2, false}, {A, 4, false}, {A, 8, false}, {B, 16, false}, {B, 32, false}}},
        {"a miss is batched like a target",
         {{A, 1}, {A, 2}, {-1, 4}, {-1, 8}, {A, 16}, {A, 32}},
         true,
         {{A, 1, false}, {A, 2, false}, {-1, 4, false}, {-1, 8, false}, {A, 16, false}, {A, 32, false}}},
        {"only misses: first alone, then sums of three",
         {{-1, 1}, {-1, 2}, {-1, 4}, {-1, 8}, {-1, 16}},
         true,
         {{-1, 1, false}, {-1, 14, false}, {-1, 16, false}}},
        {"head-shot flag of a sum is its last hit's",
         {{A, 1, true}, {A, 2, true}, {A, 4, true}, {A, 8, false}, {A, 16, false}, {A, 32, false}, {A, 64, true},
          {B, 128, false}},
         false,
         {{A, 1, true}, {A, 14, false}, {A, 112, true}, {B, 128, false}}},
        {"head-shot flag of a sum sent at a target change",
         {{A, 1}, {A, 2, true}, {B, 4}},
         false,
         {{A, 1, false}, {A, 2, true}, {B, 4, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng::World world;
        typename TestFixture::Rig rig(world, 1);  // a rifle
        FireHits(rig, c.hits);
        // Ending a reload also sends the pending sum; without it, hits left over would be missing
        // from the totals compared below.
        if (c.flush) rig.gear->SetReload(false);
        EXPECT_EQ(rig.fake->reports, c.reports);
        if (c.flush) {
            EXPECT_EQ(rig.fake->SumByTarget(), DealtByTarget(c.hits)) << "damage lost or misplaced";
            // After clearing, bSendPacket lets the next hit go out at once and no target is held.
            // -2 marks that, since -1 is taken by a miss.
            EXPECT_TRUE(rig.node().bSendPacket);
            EXPECT_EQ(rig.node().nTargetID, -2);
        }
    }
}

TYPED_TEST(GearFiring, BatchingKeepsEveryHitOverLongMixedSequences) {
    eng::World world;
    typename TestFixture::Rig rig(world, 1);
    std::vector<Hit> hits;
    // Runs of one to seven hits, with misses and returns to earlier targets between them. Each hit
    // gets a different power, so that a hit lost or booked to the wrong target changes the sums.
    const int targets[] = {5, 5, 5, 9, 9, -1, 5, 5, 5, 5, 5, 9, -1, -1, 9, 9, 9, 9, 5, 7, 7, 7, 7, 7, 7, 7};
    float power = 1.0f;
    for (int t : targets) {
        hits.push_back({t, power});
        power += 1.0f;
    }
    FireHits(rig, hits);
    rig.gear->ResetTarget();
    EXPECT_EQ(rig.fake->SumByTarget(), DealtByTarget(hits));
    for (const Report& r : rig.fake->reports) EXPECT_GE(r.target, -1) << "a report without a shot";
}

TYPED_TEST(GearFiring, WithheldHitsGoOutWhenTheWeaponIsPutAway) {
    eng::World world;
    typename TestFixture::Rig rig(world, 1, 2);
    FireHits(rig, {{4, 1}, {4, 2}});
    EXPECT_FALSE(rig.node().bSendPacket);
    // The first hit went out and the second is withheld, so the swap has to send it. Afterwards
    // the old record is read by index, since node() then gives the new weapon.
    rig.gear->ChangeGear();
    EXPECT_EQ(rig.fake->reports, (std::vector<Report>{{4, 1, false}, {4, 2, false}}));
    EXPECT_TRUE(rig.gear->GetGearNodeAt(0)->bSendPacket);
}

TYPED_TEST(GearFiring, OtherKindsReportEveryHitAtOnce) {
    for (int slot : {8, 12, 16}) {  // submachine gun, shotgun, sniper rifle
        SCOPED_TRACE(slot);
        eng::World world;
        typename TestFixture::Rig rig(world, slot);
        const std::vector<Hit> hits{{3, 10, true}, {3, 20}, {-1, 30}, {4, 40}};
        // These kinds skip the batch, so the powers come back unsummed and in order, and the
        // record's batch fields keep their starting values.
        FireHits(rig, hits);
        EXPECT_EQ(rig.fake->reports,
                  (std::vector<Report>{{3, 10, true}, {3, 20, false}, {-1, 30, false}, {4, 40, false}}));
        EXPECT_EQ(rig.node().nTargetID, -2) << "the batch is untouched";
        EXPECT_EQ(rig.node().nTargetCount, 0);
    }
}

TYPED_TEST(GearFiring, ShotsTheSoldierDealtItselfAreNotReported) {
    // One slot of the batched kind and one that reports at once; on both paths the bullet is still
    // spent.
    for (int slot : {1, 12}) {
        SCOPED_TRACE(slot);
        eng::World world;
        typename TestFixture::Rig rig(world, slot);
        rig.gear->OnShoot(3, 50.0f, false, true);
        EXPECT_TRUE(rig.fake->reports.empty());
        EXPECT_EQ(rig.node().nCount, rig.node().nAmmo - 1);
    }
}

}  // namespace
