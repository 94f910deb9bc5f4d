// Shooting: body-part damage, the shotgun region and its power, the campaign
// shot's damage and splash, the refusals, grenades and the online shot's
// own steps.
#include "CombatRig.h"

#include "engine/core/Math.h"
#include "game/core/SoldierMotion.h"
#include "game/soldier/SoldierCombat.h"
#include "game/soldier/SoldierPolicy.h"
#include "game/weapons/GearManager.h"

namespace {

using namespace SoldierCombat;

// Replaces whatever the set-up gave the soldier. The list is emptied first so that index 0, taken
// in hand at the end, is the weapon of slot1. The return type has to stay void, as ASSERT_TRUE
// needs it.
void Arm(SoldierCore& s, int slot1, int slot2 = 0) {
    GearCore* g = s.gear();
    ASSERT_TRUE(g);
    g->mListGear.clear();
    g->SetType(0, slot1, slot2);
    g->SetGearByIndex(0);
}
constexpr int kRifle = 1, kShotgun = 12, kSniper = 16;

// The online display as the soldier calls it.
struct FakeUXPlayer : eng::Component, IUXPlayer {
    // The soldier both reads and sets the held button through this one field, so a test can press
    // a button by writing it and see the soldier's own press by reading it. MAX means none is
    // held.
    int button = MAX;
    void Clear() override {}
    void SetDamage(float) override {}
    void OnSniper(bool) override {}
    void OnSniperTime(float) override {}
    void SetButtonType(int type) override { button = type; }
    int GetButtonType() const override { return button; }
    void OnVibration(float) override {}
};

class ShootTest : public CombatTest {
protected:
    // Waits for the weapon's fire interval.
    bool Ready(SoldierCore& s) { return StepUntil([&] { return s.IsGearEnable(); }); }
    // A campaign enemy named as the aim graph reports it.
    FakeNPC* Zombie(eng::Vec3 at) {
        eng::GameObject* go = world.CreateObject("Zombie");
        go->transform().SetPosition(at);
        return go->AddComponent<FakeNPC>();
    }
};

TEST_F(ShootTest, BodyDamageByHeightAboveTheFeetAndTheTargetsMotion) {
    // Pins how many motions of the table count as crouched cover. A motion added to the table that
    // changes this number also changes which hit heights count as head shots.
    EXPECT_EQ(std::count_if(SoldierMotion::kTable.begin(), SoldierMotion::kTable.end(),
                            [](const auto& e) { return IsCrouchedCoverMotion(e.hash); }),
              34);
    // A standing target takes 1.5 times the power from 1.4 m up and 0.7 times up to 0.5 m, so 40
    // becomes 60 or 28. A crouched one has its head from 0.87 m and no leg zone. The last row is
    // low cover by name but is not crouched: at 1.0 m it would otherwise be a head shot.
    struct Case { float h; int motion; float factor; bool head; };
    const Case cases[] = {
        {1.4f, SoldierMotion::Rifle_Idle, 1.5f, true},
        {1.39f, SoldierMotion::Rifle_Idle, 1, false},
        {0.51f, SoldierMotion::Rifle_Idle, 1, false},
        {0.5f, SoldierMotion::Rifle_Idle, 0.7f, false},
        {0.87f, SoldierMotion::CoverLo_CoverR, 1.5f, true},
        {0.86f, SoldierMotion::CoverLo_CoverR, 1, false},
        {0.3f, SoldierMotion::CoverLo_CoverR, 1, false},       // crouched: no leg reduction
        {0.3f, SoldierMotion::CoverHi_CoverL2Idle, 0.7f, false},  // a cover motion that stands
        {1.0f, SoldierMotion::CoverLo_Idle2CoverL, 1, false},
    };
    PlayerNode* shooter = world.CreateObject("soldier_1")->AddComponent<PlayerNode>();
    PlayerNode* target = world.CreateObject("soldier_1")->AddComponent<PlayerNode>();
    target->transform().SetPosition(eng::Vec3(3, 0, 8));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.h);
        target->m_idxMotion = c.motion;
        // The hit point is read from the shooter, while motion and feet come from the target. The
        // x and z values stay the same throughout, so only the height decides.
        shooter->m_vHitPoint = eng::Vec3(3, c.h, 7.7f);
        // The result packs two values: x is the damage and y is 1 for a head shot, otherwise 0.
        const eng::Vec2 r = shooter->GetBodyDamage(target, 40);
        EXPECT_FLOAT_EQ(r.x, 40 * c.factor);
        EXPECT_EQ(r.y, c.head ? 1 : 0);
    }
    // Measured from the target's feet.
    target->m_idxMotion = SoldierMotion::Rifle_Idle;
    target->transform().SetPosition(eng::Vec3(3, 2, 8));
    // With the feet at 2 m this is 1.45 m up and so the head; 3.3 m below is only 1.3 m up and
    // deals the plain 40. Taken from the ground, both would count as the head.
    shooter->m_vHitPoint = eng::Vec3(3, 3.45f, 7.7f);
    EXPECT_EQ(shooter->GetBodyDamage(target, 40).y, 1);
    shooter->m_vHitPoint = eng::Vec3(3, 3.3f, 7.7f);
    EXPECT_EQ(shooter->GetBodyDamage(target, 40), eng::Vec2(40, 0));
    EXPECT_TRUE(Logged("GetBodyDamage = "));
}

TEST_F(ShootTest, ShotgunRegionIsAWedgeOnlineAndACorridorInTheCampaign) {
    eng::GameObject* gun = world.CreateObject("Gun");  // at the origin facing +z: B = (0, 0, -1)
    // Angle and distance are taken from the back point B, not from the gun. 40 degrees at 5 m
    // gives about x = 3.21 and z = 2.83, which is 3.83 m past B.
    auto around = [](float deg, float dist) {
        const float r = deg * eng::kDeg2Rad;
        return eng::Vec3(std::sin(r) * dist, 0, -1 + std::cos(r) * dist);
    };
    // The online wedge goes by the angle at B: 0.9 m aside at 1 m is about 42 degrees and inside,
    // 1.2 m aside is about 50 and outside. The campaign corridor goes by the distance aside and
    // widens slowly: between 1.2 and 1.3 m at 1 m past B, between 3.2 and 3.3 m at 9 m.
    struct Case { const char* what; eng::Vec3 at; bool online, campaign; };
    const Case cases[] = {
        {"straight ahead", {0, 0, 4}, true, true},
        {"40 degrees off at 5 m", around(40, 5), true, false},
        {"40 degrees off to the left", around(-40, 5), true, false},
        {"50 degrees off", around(50, 5), false, false},
        {"behind the gun's back point", {0, 0, -1.5f}, false, false},
        {"1.2 m aside, 1 m past B", {1.2f, 0, 0}, false, true},
        {"1.3 m aside, 1 m past B", {1.3f, 0, 0}, false, false},
        {"0.9 m aside, 1 m past B", {-0.9f, 0, 0}, true, true},
        {"3.2 m aside, 9 m past B", {3.2f, 0, 8}, true, true},
        {"3.3 m aside, 9 m past B", {3.3f, 0, 8}, true, false},
        {"beside B, inside the corridor's mouth", {0.9f, 0, -0.9f}, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(InShotgunRegion(gun->transform(), c.at, kOnlineSoldier), c.online);
        EXPECT_EQ(InShotgunRegion(gun->transform(), c.at, kCampaignSoldier), c.campaign);
    }
    // Tells on which side of the gun's forward line a point lies; positive x is the right for a
    // gun facing +z.
    EXPECT_TRUE(ShotgunRight(gun->transform(), eng::Vec3(1, 0, 3)));
    EXPECT_FALSE(ShotgunRight(gun->transform(), eng::Vec3(-1, 0, 3)));

    // Online the blast stays between one and two times the power: 125 at 5 m, 175 at 3 m, 200 at
    // half a metre. In the campaign it is (6 - d) / 6 of 2.5 times the power inside 6 m, so 3 m
    // gives 125 but 5 m only about 41.7. From 6 m on both leave the power as it is.
    struct Power { float d, power; float online, campaign; };
    for (const Power& p : {Power{5, 100, 125, 100 * 2.5f / 6}, Power{0.5f, 100, 200, 5.5f / 6 * 250},
                           Power{3, 100, 175, 125}, Power{10, 100, 100, 100}, Power{6, 40, 40, 40}}) {
        SCOPED_TRACE(p.d);
        EXPECT_FLOAT_EQ(ShotgunPower(p.d, p.power, kOnlineSoldier), p.online);
        EXPECT_FLOAT_EQ(ShotgunPower(p.d, p.power, kCampaignSoldier), p.campaign);
    }
}

TEST_F(ShootTest, OnlineShotgunFindsTheNearestOpponentInsideTheWedge) {
    auto* registry = world.CreateObject("Scripts")->AddComponent<FakePlayerManager>();
    PlayerNode* s = Online(true);
    PlayerNode* opponent = Online(false, eng::Vec3(0, 0, 4), 180);
    ASSERT_TRUE(s && opponent);
    Arm(*s, kShotgun);
    Step(3, kDt);  // the gun points where the camera aims: ahead
    EXPECT_FALSE(s->OnShotgunAttack(50, nullptr, "")) << "no opponent in reach";
    // The soldier takes its opponent from the registry, so the same call that failed above can
    // succeed once one is reported near.
    registry->near = opponent;
    s->SetAimPosition(eng::Vec3(0, 1.2f, 4));
    EXPECT_TRUE(s->OnShotgunAttack(50, opponent, "soldier_1")) << "the rays find the opponent";
    // The distance that sets the power starts at the back point behind the gun, not at the
    // soldier. The added power is checked through the log, as the call returns only whether it
    // hit.
    const float d = eng::Distance(ShotgunBack(*s->gunPivot()), opponent->GetPosition());
    EXPECT_TRUE(Logged("fAddPower = " + std::to_string(ShotgunPower(d, 50, kOnlineSoldier))));
    // A cover box nearer than the opponent stops the blast.
    s->SetAimPosition(eng::Vec3(0, 1.2f, 2));
    EXPECT_FALSE(s->OnShotgunAttack(50, nullptr, "CoverBox"));
    // 50 degrees off the gun's forward direction, seen from one metre behind the gun.
    const eng::Transform& gun = *s->gunPivot();
    auto off = [&](float deg) {
        const float r = deg * eng::kDeg2Rad;
        // The point is built in the gun's own axes, since the gun has turned towards the aim
        // point, and is then put on the ground.
        eng::Vec3 p = ShotgunBack(gun) + 4.0f * (std::sin(r) * gun.right() + std::cos(r) * gun.forward());
        p.y = 0;
        return p;
    };
    // 50 degrees is outside the wedge on either side, so the opponent is refused although the
    // registry still reports it near.
    opponent->transform().SetPosition(off(50));
    EXPECT_FALSE(s->OnShotgunAttack(50, nullptr, ""));
    opponent->transform().SetPosition(off(-50));
    EXPECT_FALSE(s->OnShotgunAttack(50, nullptr, ""));
}

TEST_F(ShootTest, CampaignAimedShotDealsTwiceTheRawPowerWhateverTheRolls) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    FakeNPC* enemy = Zombie(eng::Vec3(0, 0, 8));
    // The two weapons share the damage rule but differ in nMaxRand, 0 for the sniper rifle and 5
    // for the rifle.
    for (int slot : {kRifle, kSniper}) {
        SCOPED_TRACE(slot);
        Arm(*s, slot);
        enemy->hits.clear();
        const float power = s->GetGearNode()->fPower;
        for (int shot = 0; shot < 4; ++shot) {
            // A shot inside the fire interval would be refused. Waiting steps the world, so target
            // and hit point are set after it, with nothing running between them and the shot.
            ASSERT_TRUE(Ready(*s));
            s->m_pAimObject = &enemy->gameObject();
            // The heights climb from 1.2 to 1.5 m, past the 1.4 m where an online head shot
            // starts. The damage must stay at twice the power, as campaign shots know no body
            // parts.
            s->m_vHitPoint = eng::Vec3(0, 1.2f + 0.1f * static_cast<float>(shot), 8);
            const int before = s->GetGearNode()->nCount;
            s->OnShoot(true, false);
            EXPECT_EQ(s->GetGearNode()->nCount, before - 1);
        }
        ASSERT_EQ(enemy->hits.size(), 4u);
        for (std::size_t i = 0; i < enemy->hits.size(); ++i) {
            EXPECT_FLOAT_EQ(enemy->hits[i].damage, 2 * power);
            EXPECT_FLOAT_EQ(enemy->hits[i].hitY, 1.2f + 0.1f * static_cast<float>(i));
            EXPECT_EQ(enemy->hits[i].nMaxRand, slot == kSniper ? 0 : 5);
        }
    }
    // A knocked-out enemy is no target.
    enemy->ko = true;
    enemy->hits.clear();
    ASSERT_TRUE(Ready(*s));
    s->m_pAimObject = &enemy->gameObject();
    s->OnShoot(true, false);
    EXPECT_TRUE(enemy->hits.empty());
}

TEST_F(ShootTest, CampaignShotgunHitsTheAimedEnemyThenTheOthersAtHalvingPower) {
    auto* director = world.CreateObject("Scripts")->AddComponent<FakeNPCManager>();
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    Arm(*s, kShotgun);
    FakeNPC* aimed = Zombie(eng::Vec3(0, 0, 3));
    FakeNPC* second = Zombie(eng::Vec3(0.5f, 0, 4));
    FakeNPC* third = Zombie(eng::Vec3(-0.5f, 0, 5));
    FakeNPC* far = Zombie(eng::Vec3(0, 0, 6.5f));
    // The candidates for the splash, in the order they are hit. The last is 6.5 m away and shows
    // that the soldier checks the reach itself.
    director->splash = {second, third, far};
    s->m_bCrossHair = true;  // the fallback when no ray finds a zombie's name
    // The aimed enemy gets the full 100, the next one starts from 50 and the third from 25; each
    // value then goes through the distance rule.
    s->OnShotgunAttackByRange(aimed, 100);
    const eng::Vec3 B = ShotgunBack(*s->gunPivot());
    const int w = s->GetModelByIndex();
    // Twice the power, as for an aimed campaign shot, after ShotgunPower has weighed the distance
    // from the gun's back point.
    auto expected = [&](FakeNPC* e, float power) {
        return 2 * ShotgunPower(eng::Distance(B, e->GetPosition()), power, kCampaignSoldier);
    };
    ASSERT_EQ(aimed->hits.size(), 1u);
    EXPECT_FLOAT_EQ(aimed->hits[0].damage, expected(aimed, 100));
    // The shotgun's nMaxRand shrinks with the model number of the weapon, from 15 down.
    EXPECT_EQ(aimed->hits[0].nMaxRand, 15 - w);
    ASSERT_EQ(second->hits.size(), 1u);
    EXPECT_FLOAT_EQ(second->hits[0].damage, expected(second, 50));
    ASSERT_EQ(third->hits.size(), 1u);
    EXPECT_FLOAT_EQ(third->hits[0].damage, expected(third, 25));
    EXPECT_TRUE(far->hits.empty()) << "beyond 6 m of the soldier";
    // A null target is a plain miss and returns false.
    EXPECT_FALSE(s->OnShotgunAttack(nullptr, 100));

    // Through the shot: the shotgun deals only its blast.
    aimed->hits.clear();
    // Without splash candidates only the aimed enemy can be hit. A single hit then proves that the
    // ordinary bullet damage is not dealt on top of the blast.
    director->splash.clear();
    ASSERT_TRUE(Ready(*s));
    s->m_pAimObject = &aimed->gameObject();
    s->m_bCrossHair = true;
    s->OnShoot(true, false);
    EXPECT_EQ(aimed->hits.size(), 1u);
}

TEST_F(ShootTest, TheSharedRefusals) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    FakeNPC* enemy = Zombie(eng::Vec3(0, 0, 8));
    // The lambdas capture nothing, so each converts to a plain function pointer. A case can
    // therefore change only the soldier it is handed.
    struct Case { const char* what; void (*set)(SoldierCore&); };
    const Case cases[] = {
        {"in cover without aiming", [](SoldierCore& x) { x.m_bCover = true; }},
        {"reloading", [](SoldierCore& x) { x.m_bReload = true; }},
        {"sprinting", [](SoldierCore& x) { x.m_bSprint = true; }},
        {"switching weapons", [](SoldierCore& x) { x.m_bGear = true; }},
        {"before the exchange", [](SoldierCore& x) { x.m_bGearChange = true; }},
        {"rolling", [](SoldierCore& x) { x.m_idxMotion = SoldierMotion::Rolling; }},
        {"throwing", [](SoldierCore& x) { x.m_idxMotion = SoldierMotion::Rifle_Grenade_Throw_Single2; }},
        {"striking", [](SoldierCore& x) { x.m_idxMotion = SoldierMotion::Rifle_Melee_Hard; }},
        {"the magazine empty", [](SoldierCore& x) { x.GetGearNode()->nCount = 0; }},
    };
    // The interval is waited out before the loop, so a refusal below comes from the state under
    // test and not from the fire rate.
    ASSERT_TRUE(Ready(*s));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int count = s->GetGearNode()->nAmmo;
        // Every case starts with a full magazine, so a spent bullet shows as a count below nAmmo.
        s->GetGearNode()->nCount = count;
        c.set(*s);
        s->m_pAimObject = &enemy->gameObject();
        s->OnShoot(true, false);
        // The empty magazine is recognised by being the last element, because its count is 0 on
        // purpose and cannot equal the full one. New cases have to go before it.
        if (&c != &cases[std::size(cases) - 1]) {
            EXPECT_EQ(s->GetGearNode()->nCount, count) << "no bullet spent";
        }
        EXPECT_TRUE(enemy->hits.empty());
        // The same soldier serves all cases, so a new case that sets another field needs it
        // cleared here too, or the next case is refused for the wrong reason.
        s->m_bCover = s->m_bReload = s->m_bSprint = s->m_bGear = s->m_bGearChange = false;
        s->m_idxMotion = 0;
    }
    // A grenade in cover without aiming likewise.
    s->m_bCover = true;
    s->OnShoot(true, true);
    EXPECT_EQ(s->GetGrenadeCount(), 1);
}

TEST_F(ShootTest, GrenadesGoToTheDirectorOnceALife) {
    auto* director = world.CreateObject("Scripts")->AddComponent<FakeNPCManager>();
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    const int bullets = s->GetGearNode()->nCount;
    s->OnShoot(true, true);
    EXPECT_EQ(s->GetGrenadeCount(), 0);
    EXPECT_TRUE(s->IsGrenade());
    ASSERT_EQ(director->shells.size(), 1u);
    EXPECT_EQ(director->shells[0], std::make_pair(0, 200.0f)) << "level 0: 0 x 200 + 200";
    EXPECT_EQ(s->GetGearNode()->nCount, bullets) << "no bullet spent";
    // Gives the first throw time to end, so the second one is refused for the empty count and not
    // because a throw is still running.
    Step(70, kDt);
    s->OnShoot(true, true);
    EXPECT_EQ(director->shells.size(), 1u) << "none left";
    EXPECT_EQ(s->GetGrenadeCount(), 0);
    // A shot's hit report without the grenade flag does nothing.
    s->OnSendShoot(-1, 50, false);
    EXPECT_EQ(director->shells.size(), 1u);
}

TEST_F(ShootTest, OnlineShotSpendsABulletWidensTheSpreadAndEndsTheScope) {
    PlayerNode* s = Online(true);
    ASSERT_TRUE(s);
    Arm(*s, kRifle);
    ASSERT_TRUE(Ready(*s));
    // An online soldier does not shoot before OnActive. The full magazine shows that this call had
    // no effect.
    s->OnShoot(true, false);
    EXPECT_EQ(s->GetGearNode()->nCount, s->GetGearNode()->nAmmo) << "not active yet";
    s->OnActive();
    s->m_WaterState = PlayerNode::WATERSTATE::WATERUNDER;
    s->OnShoot(true, false);
    EXPECT_EQ(s->GetGearNode()->nCount, s->GetGearNode()->nAmmo) << "under water";
    s->m_WaterState = PlayerNode::WATERSTATE::NONE;
    s->OnShoot(true, false);
    EXPECT_EQ(s->GetGearNode()->nCount, s->GetGearNode()->nAmmo - 1);
    EXPECT_TRUE(s->animator()->GetBool("IsShoot"));
    // The spread is tracked on the weapon set as a time that grows with firing; running raises the
    // same value through UpdateAccuracy.
    EXPECT_GT(s->gear()->m_fAccuracyTime, 0) << "each shot widens the spread";
    s->OnShootFinish();
    EXPECT_FALSE(s->animator()->GetBool("IsShoot"));

    Arm(*s, kSniper);
    ASSERT_TRUE(Ready(*s));
    // The scope must be up before the shot, or the check that the shot ends it would prove
    // nothing.
    s->OnAim(true, false);
    ASSERT_TRUE(s->IsAim());
    s->OnShoot(true, false);
    EXPECT_FALSE(s->IsAim()) << "every sniper shot ends the scope view";
    EXPECT_FALSE(s->animator()->GetBool("IsShoot")) << "ended at once";

    // Grenades: refused in cover unless over it (the sniper's single round
    // started a reload, which refuses too).
    EXPECT_TRUE(s->IsReload());
    s->m_bReload = false;
    s->m_bCover = true;
    s->m_bAim = true;
    // In cover, aiming round the side still refuses the throw and keeps the one grenade; aiming
    // over the top lets the same call through.
    s->m_AimType = SoldierCore::AIMTYPE::SIDE;
    s->OnShoot(true, true);
    EXPECT_EQ(s->GetGrenadeCount(), 1);
    s->m_AimType = SoldierCore::AIMTYPE::TOP;
    s->OnShoot(true, true);
    EXPECT_EQ(s->GetGrenadeCount(), 0);

    // A remote copy replays: a bullet of its magazine, no refusals but activity.
    PlayerNode* copy = Online(false, eng::Vec3(4, 0, 0));
    ASSERT_TRUE(copy);
    Arm(*copy, kRifle);
    copy->OnActive();
    // This flag would stop a local shot. The copy only repeats what its owner already did, so the
    // bullet must still be spent.
    copy->m_bReload = true;
    // The first argument is false for a replayed shot and true for the player's own.
    copy->OnShoot(false, false);
    EXPECT_EQ(copy->GetGearNode()->nCount, copy->GetGearNode()->nAmmo - 1);
    EXPECT_TRUE(Logged("SetEffectByMotion = soldier_1"));
}

TEST_F(ShootTest, AutoFireFollowsTheCrosshairAndRunningWidensTheSpread) {
    PlayerNode* s = Online(true);
    ASSERT_TRUE(s);
    auto* hud = s->gameObject().AddComponent<FakeUXPlayer>();
    s->m_pUXPlayer = hud;
    // The crosshair is on a target from the start, so the first check proves that the auto-fire
    // option alone holds the press back.
    s->m_bCrossHair = true;
    s->UpdateAutoShoot();
    EXPECT_EQ(hud->button, IUXPlayer::MAX) << "auto-fire is off";
    s->m_bAutoshoot = true;
    s->UpdateAutoShoot();
    EXPECT_EQ(hud->button, IUXPlayer::FIRE);
    s->m_bCrossHair = false;
    s->UpdateAutoShoot();
    EXPECT_EQ(hud->button, IUXPlayer::MAX);
    // Auto-fire releases only its own FIRE press. Clearing the button whenever the crosshair is
    // empty would cut off a grenade the player is holding.
    hud->button = IUXPlayer::GRENADE;
    s->UpdateAutoShoot();
    EXPECT_EQ(hud->button, IUXPlayer::GRENADE) << "another held button stays";

    Arm(*s, kRifle);
    s->m_idxMotion = PlayerNode::Rifle_Idle;
    s->UpdateAccuracy();
    EXPECT_FLOAT_EQ(s->gear()->m_fAccuracyTime, 0);
    s->m_idxMotion = PlayerNode::Rifle_RunFwdLoop;
    s->UpdateAccuracy();
    EXPECT_GT(s->gear()->m_fAccuracyTime, 0);

    // The end of a shot's interval restarts the batching unless fire is held.
    GearNode* node = s->GetGearNode();
    // A made-up target id, so it shows whether OnShootExit keeps the running batch or puts the id
    // back to its start value of -2.
    node->nTargetID = 7;
    hud->button = IUXPlayer::FIRE;
    s->OnShootExit();
    EXPECT_EQ(node->nTargetID, 7);
    hud->button = IUXPlayer::MAX;
    s->OnShootExit();
    EXPECT_EQ(node->nTargetID, -2);
}

TEST_F(ShootTest, WhatAPeersCallMayCarry) {
    PlayerNode* s = Online(false);
    ASSERT_TRUE(s);
    struct Case { int slot1, slot2; float bound; };
    // The three powers come to 10.4, 15.2 and 65.6. With the head-shot factor of 1.5 the
    // submachine gun is bounded at 22.8 and the sniper rifle at 98.4; the rifle, whose calls may
    // sum three shots, at 46.8.
    const float rifle = 0.8f * 13, smg = 0.8f * 19, sniper = 0.8f * 82;
    const Case cases[] = {
        {kRifle, 0, 3 * 1.5f * rifle},               // a batched sum of three head shots
        {11, 0, 1.5f * smg},                         // weapon 10, a submachine gun
        {kShotgun + 1, 0, 200},                      // weapon 12: a capped blast
        {18, 0, 1.5f * sniper},                      // weapon 17
        {kRifle, 18, 1.5f * sniper},                 // the stronger of the two
    };
    // Slots count from one here, so slot 11 is weapon 10 and kShotgun + 1 is weapon 12.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot1);
        Arm(*s, c.slot1, c.slot2);
        // The bound covers every carried weapon, not just the one in hand: in the last row the
        // rifle is held, yet the sniper rifle's 98.4 applies because it is above the rifle's 46.8.
        EXPECT_FLOAT_EQ(ShotPowerBound(*s->gear()), c.bound);
    }
    // Takes no weapon set, so the bound for a strike is the same whatever the soldier carries.
    EXPECT_FLOAT_EQ(MeleePowerBound(), 30);
}

}  // namespace
