// The enemy: damage with head shots and fury, the flinch roll, the waits of
// enemies starting on the ground or the ceiling, falls, speeds, escapes,
// attacks, rifle fire, cover, death and dissolve.
#include "CampaignFixture.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/render/Renderer.h"
#include "game/campaign/DestroyEntity.h"
#include "game/effects/FXManager.h"

namespace {

// Checks enemies made from their shipped templates, in two ways. Tests of a single enemy create it
// with a soldier to chase, put it in a state and then call OnDamage or ProcessingSpeed directly or
// step frames. Tests of kill and escape counts place markers, create a director, give it the
// soldier and step, after which the enemies are read from its mListNPC. Animation, waits, falls
// and dissolves advance only with Step, so their checks allow for a frame or more of rounding.
class EnemyTest : public CampaignTest {
protected:
    int CountObjects(const std::string& name) {
        int n = 0;
        world.ForEachObject([&](eng::GameObject& go) { n += go.name() == name; });
        return n;
    }
};

TEST_F(EnemyTest, DamageCountsHeadShotsAndHalvesForFuryByThreshold) {
    struct Case { const char* what; bool fury; int threshold; float above; float damage; };
    // A head shot multiplies by 2.5 and fury halves, but only at threshold 5 here, not at 0 or -1.
    // The furious head shot goes through both: 10 * 2.5 / 2 = 12.5.
    const Case cases[] = {
        {"body", false, 5, 1.0f, 10},
        {"head at 1.5 m", false, 5, 1.5f, 25},
        {"just below the head", false, 5, 1.49f, 10},
        {"furious, threshold 0", true, 0, 1.0f, 10},
        {"furious, threshold 5", true, 5, 1.0f, 5},
        {"furious head shot, threshold 5", true, 5, 1.6f, 12.5f},
        {"furious, threshold -1", true, -1, 1.0f, 10},
    };
    PlayerNodeS* soldier = Soldier();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The enemy stands at y = 2 and the hit height is raised by the same 2. Head height is
        // thus measured from the feet: by world height the body hit at 3.0 would count as a head
        // shot.
        NPCNodeS* n = Enemy(NPCManager::ZOMBIE_01, {0, 2, 5}, soldier);
        n->SetState(NPCNodeS::IDLE, true);  // below WALK: no flinch roll
        n->SetHP(1000);
        n->SetFury(c.fury);
        n->OnDamage(10, 2 + c.above, c.threshold);
        EXPECT_FLOAT_EQ(1000 - n->GetHP(), c.damage);
    }
}

TEST_F(EnemyTest, TheFlinchRollBeatsTheThresholdAndBossesStayInStep) {
    PlayerNodeS* soldier = Soldier();
    // A fixed seed makes the thousand rolls below the same on every run, so the bounds cannot fail
    // by chance from one run to the next.
    world.Service<eng::Random>().Seed(99);
    struct Case { int threshold; int lo, hi; };
    // The bounds fit a roll of 0 to 9 that must exceed the threshold. Above 5 lie four values in
    // ten, so about 400 flinches in 1000; -1 is beaten every time and 9 never.
    const Case cases[] = {{5, 340, 460}, {-1, 1000, 1000}, {9, 0, 0}};
    for (const Case& c : cases) {
        NPCNodeS* n = Enemy(NPCManager::ZOMBIE_01, {0, 0, 5}, soldier);
        // Enough health for a thousand hits; a death would end the flinching and spoil the count.
        n->SetHP(1e9f);
        int flinches = 0;
        for (int k = 0; k < 1000; ++k) {
            // The field is written directly because a flinch leaves the enemy in HIT, and every
            // roll must start from WALK without the effects of SetState.
            n->m_NPCState = NPCNodeS::WALK;
            n->OnDamage(1, 0, c.threshold);
            flinches += n->GetState() == NPCNodeS::HIT;
        }
        EXPECT_GE(flinches, c.lo) << c.threshold;
        EXPECT_LE(flinches, c.hi) << c.threshold;
    }
    // A boss passes through HIT without its hit animation; its attack waits.
    NPCNodeS* boss = Enemy(NPCManager::BOSS_01, {0, 0, 5}, soldier);
    boss->SetHP(100);
    Step();
    boss->m_NPCState = NPCNodeS::WALK;
    boss->SetState(NPCNodeS::ATTACK, false);
    EXPECT_TRUE(boss->IsAttack());
    Step();
    // Threshold -1 makes the flinch certain, so this step does not depend on the seed.
    boss->OnDamage(1, 0, -1);
    EXPECT_EQ(boss->GetState(), NPCNodeS::HIT);
    EXPECT_TRUE(boss->IsAttack());
    EXPECT_NE(boss->m_Animator->GetCurrentAnimatorStateInfo(0).fullPathHash, NPCNodeS::Zombie_Walk_F_3_KnockBack_Walk);
}

TEST_F(EnemyTest, ADeadEnemyIgnoresFurtherHitsAndCountsOnce) {
    PlayerNodeS* soldier = Soldier();
    // With a second enemy alive, the expected count of 1 stands for one kill and not for a cleared
    // wave.
    Marker(0);
    Marker(0);
    NPCManager* d = Director();
    d->SetUserNode(soldier);
    Step(2);
    NPCNodeS* n = Enemies(*d).at(0);
    n->OnDamage(1e6f, 0, 5);
    // Without a guard for the dead this second lethal hit would raise m_nNPCCount to 2.
    n->OnDamage(1e6f, 0, 5);
    EXPECT_EQ(d->m_nNPCCount, 1);
    EXPECT_EQ(n->GetState(), NPCNodeS::DEATH);
    EXPECT_FALSE(n->m_bNavigation);
    // The count, the state and m_bNavigation change inside OnDamage; the collider and the dissolve
    // component are looked at a frame later.
    Step();
    EXPECT_EQ(n->m_CapsuleCollider.get(), nullptr);
    EXPECT_NE(n->GetComponent<DestroyEntity>(), nullptr);
}

TEST_F(EnemyTest, GroundAndCeilingEnemiesRiseAfterTheirWait) {
    struct Case { NPCNodeS::NPCSTATE state; float wait; float startY; float yawTurn; };
    const Case cases[] = {{NPCNodeS::GROUND, 2.4f, 0.0f, -35}, {NPCNodeS::CELLING, 3.5f, 4.0f, -35}};
    Ground();
    // At 30 m the soldier is out of striking range, so a risen enemy is still in WALK when it is
    // checked.
    PlayerNodeS* soldier = Soldier({0, 0, -30});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        // Both enemies share one world, so they stand 10 m apart, well inside the ground box,
        // which reaches 30 m each way.
        NPCNodeS* n = Enemy(NPCManager::ZOMBIE_01, {c.state == NPCNodeS::GROUND ? 5.0f : -5.0f, c.startY, 0}, soldier);
        n->transform().SetEulerAngles({0, 90, 0});
        n->SetState(c.state, true);
        // The two steps bracket the wait: for GROUND the state still holds at 2.3 s and has become
        // WALK by 2.5 s.
        StepSeconds(c.wait - 0.1f);
        EXPECT_EQ(n->GetState(), c.state);
        StepSeconds(0.2f);
        EXPECT_EQ(n->GetState(), NPCNodeS::WALK);
        EXPECT_NEAR(n->GetPosition().y, 0, 0.05f);
        // The rise turns the body by -35 degrees, so a start at 90 ends at 55.
        EXPECT_NEAR(n->transform().eulerAngles().y, 90 + c.yawTurn, 0.5f);
    }
}

TEST_F(EnemyTest, WithoutGroundBelowACeilingEnemyStaysWhereItIs) {
    PlayerNodeS* soldier = Soldier({0, 0, -30});
    NPCNodeS* n = Enemy(NPCManager::ZOMBIE_01, {0, 4, 0}, soldier);
    n->SetState(NPCNodeS::CELLING, true);
    // 3.7 s is past the 3.5 s wait of a ceiling enemy. No ground box was made, so no landing
    // height is found and m_fLandY keeps its marker value.
    StepSeconds(3.7f);
    EXPECT_EQ(n->m_fLandY, NPCNodeS::kUnknownLand);
    EXPECT_NEAR(n->GetPosition().y, 4, 0.05f);
}

TEST_F(EnemyTest, AClimbingEnemyMountsFallsLandsAndWalks) {
    Ground();
    PlayerNodeS* soldier = Soldier({0, 0, -30});
    NPCNodeS* n = Enemy(NPCManager::ZOMBIE_01, {0, 0, 0}, soldier);
    n->SetState(NPCNodeS::CLIMB, true);
    bool mounted = false, fell = false, landed = false;
    // At most 400 frames, or 8 s, in case WALK is never reached. The state is sampled after each
    // frame, so the flags prove that each stage was visited but not in which order.
    for (int k = 0; k < 400 && n->GetState() != NPCNodeS::WALK; ++k) {
        Step();
        mounted |= n->GetState() == NPCNodeS::MOUNT;
        fell |= n->GetState() == NPCNodeS::FALL;
        landed |= n->GetState() == NPCNodeS::LAND;
    }
    EXPECT_TRUE(mounted);
    EXPECT_TRUE(fell);
    EXPECT_TRUE(landed);
    EXPECT_EQ(n->GetState(), NPCNodeS::WALK);
    EXPECT_NEAR(n->GetPosition().y, 0, 0.05f);
}

TEST_F(EnemyTest, WalkingSpeedsFollowTheWalkIndexDuringTheWalkLoop) {
    struct Case { int walk; bool inPlace; float speed; };
    // Index 9 lies outside the table and falls back to the 0.2 of index 0. For in-place walks, 0
    // and 1 give 1.5 while 2 and 4 give 3.0.
    const Case cases[] = {{0, false, 0.2f}, {1, false, 0.6f}, {2, false, 1.3f}, {3, false, 2.8f}, {4, false, 3.6f},
                          {5, false, 4.0f}, {9, false, 0.2f}, {0, true, 1.5f}, {1, true, 1.5f}, {2, true, 3.0f},
                          {4, true, 3.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(NPCNodeS::WalkSpeed(c.walk, c.inPlace), c.speed) << c.walk;

    PlayerNodeS* soldier = Soldier({0, 0, 30});
    NPCNodeS* zombie = Enemy(NPCManager::ZOMBIE_01, {0, 0, 0}, soldier);
    zombie->SetWalkByIndex(4, true);
    zombie->SetState(NPCNodeS::WALK, true);
    // The motion is set by hand and ProcessingSpeed called without a Step, so the result does not
    // depend on where the animator is.
    zombie->m_idxMotion = NPCNodeS::Zombie_Walk_F_3_Loop_IPC;
    zombie->ProcessingSpeed();
    EXPECT_FLOAT_EQ(zombie->m_fSpeed, 3.6f);
    // The state is still WALK: the motion alone brings the speed down from 3.6 to 0.2.
    zombie->m_idxMotion = NPCNodeS::Attack_1;
    zombie->ProcessingSpeed();
    EXPECT_FLOAT_EQ(zombie->m_fSpeed, 0.2f);

    NPCNodeS* rifle = Enemy(NPCManager::SOLDIER_01, {3, 0, 0}, soldier);
    Step();
    ASSERT_TRUE(rifle->m_bSoldier);
    rifle->SetState(NPCNodeS::WALK, true);
    rifle->m_idxMotion = NPCNodeS::Zombie_Walk_F_3_Loop_IPC;
    rifle->ProcessingSpeed();
    EXPECT_FLOAT_EQ(rifle->m_fSpeed, 0.5f);
    // Outside the walk loop a rifle soldier stops altogether, where a zombie keeps creeping at
    // 0.2.
    rifle->m_idxMotion = 0;
    rifle->ProcessingSpeed();
    EXPECT_FLOAT_EQ(rifle->m_fSpeed, 0.0f);
}

TEST_F(EnemyTest, BesideAnEndZoneEnemiesEscapeWithoutDying) {
    PlayerNodeS* soldier = Soldier({0, 0, -20});
    // The end zone at z = 5 is 1.5 m from the first marker and 7 m from the second, so only the
    // first enemy escapes.
    world.CreateObject("EndZone")->transform().SetPosition({0, 0, 5});
    Marker(0, NPCManager::ZOMBIE_01, {0, 0, 6.5f});
    Marker(0, NPCManager::ZOMBIE_01, {0, 0, 12});
    NPCManager* d = Director();
    d->SetUserNode(soldier);
    Step(3);
    NPCNodeS* near = d->mListNPC.at(0).node.get();
    NPCNodeS* far = d->mListNPC.at(1).node.get();
    // An escape sets the KO flag but skips death: the collider stays, and the enemy counts in
    // m_nNPCRun instead of m_nNPCCount.
    EXPECT_TRUE(near->IsKO());
    EXPECT_NE(near->GetState(), NPCNodeS::DEATH);
    EXPECT_NE(near->m_CapsuleCollider.get(), nullptr);
    EXPECT_EQ(d->m_nNPCRun, 1);
    EXPECT_EQ(d->m_nNPCCount, 0);
    EXPECT_FALSE(far->IsKO());
    EXPECT_NEAR(far->GetTargetDistance(), 7, 0.1f);  // to the end zone, not the soldier
}

TEST_F(EnemyTest, ReenteringTheCurrentStateDoesNothingUnlessForced) {
    PlayerNodeS* soldier = Soldier({0, 0, 20});
    NPCNodeS* n = Enemy(NPCManager::ZOMBIE_01, {0, 0, 0}, soldier);
    n->SetState(NPCNodeS::WALK, true);
    // Entering WALK clears m_bAttack, so the flag tells whether the entry code ran.
    n->m_bAttack = true;
    n->SetState(NPCNodeS::WALK, false);
    EXPECT_TRUE(n->m_bAttack);
    n->SetState(NPCNodeS::WALK, true);
    EXPECT_FALSE(n->m_bAttack);
}

TEST_F(EnemyTest, AZombieBesideTheSoldierStrikesAndWalksOnAfterTheAttack) {
    PlayerNodeS* soldier = Soldier({0, 0, 1.0f});
    NPCNodeS* n = Enemy(NPCManager::ZOMBIE_01, {0, 0, 0}, soldier);
    n->SetState(NPCNodeS::WALK, true);
    Step(2);
    EXPECT_EQ(n->GetState(), NPCNodeS::ATTACK);
    EXPECT_TRUE(Logged("RandAttack!"));
    StepSeconds(0.3f);
    EXPECT_TRUE(Logged("ATTACK = 1/"));
    StepSeconds(1.0f);
    EXPECT_TRUE(Logged("Finish!"));
}

TEST_F(EnemyTest, TheBlastCorridorStartsBehindAndIsFourMetresWide) {
    struct Case { eng::Vec3 p; bool inside; };
    // The sides are half open: -2.0 is inside and 2.0 is outside, which makes the width exactly 4
    // m. Behind the origin the limit lies between 0.9 and 1.1 m, and a height of 5 m does not
    // exclude a point.
    const Case cases[] = {
        {{0, 0, 5}, true},     {{0, 0, -0.9f}, true}, {{0, 0, -1.1f}, false}, {{1.9f, 0, 3}, true},
        {{-2.0f, 0, 3}, true}, {{2.0f, 0, 3}, false}, {{-2.1f, 0, 3}, false}, {{0, 5, 8.9f}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NPCNodeS::InBlastCorridor({0, 0, 0}, {0, 0, 1}, {1, 0, 0}, c.p), c.inside)
            << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST_F(EnemyTest, AMonstersDeathFlamesGoOnAfterItsBodyIsGone) {
    world.CreateObject("Scripts")->AddComponent<FXManager>();
    PlayerNodeS* soldier = Soldier({0, 0, 30});
    Marker(0, NPCManager::MONSTER_01, {0, 0, 0});
    Marker(0);
    NPCManager* d = Director();
    d->SetUserNode(soldier);
    Step(3);
    NPCNodeS* monster = d->mListNPC.at(0).node.get();
    ASSERT_NE(monster->m_pConeFX.get(), nullptr);
    Kill(monster);
    // The body goes at once, without its dissolve. Flames run by a component on the monster would
    // end here, so all six must be driven from elsewhere.
    world.DestroyNow(&monster->gameObject());
    StepSeconds(0.7f);
    EXPECT_EQ(CountObjects("FX_HitFire_01"), 6);
}

TEST_F(EnemyTest, TheBodyDissolvesFromTwoSecondsAndGoesAtSix) {
    PlayerNodeS* soldier = Soldier({0, 0, 30});
    NPCNodeS* n = Enemy(NPCManager::ZOMBIE_01, {0, 0, 0}, soldier);
    eng::GameObject* body = &n->gameObject();
    // The reference turns null once the object is destroyed, so the last check never touches the
    // raw pointer.
    eng::Ref<eng::GameObject> ref(body);
    n->SetHP(10);
    Step();
    Kill(n);
    Step();
    auto* fade = body->GetComponent<DestroyEntity>();
    ASSERT_NE(fade, nullptr);
    StepSeconds(1.9f);
    EXPECT_FLOAT_EQ(fade->SliceAmount(), 0);
    // About 4 s after death: (4 - 2) / (6 - 2) gives the expected 0.5, and the tolerance takes up
    // the rounding to whole frames.
    StepSeconds(2.1f);
    EXPECT_NEAR(fade->SliceAmount(), 0.5f, 0.02f);
    for (eng::Renderer* r : body->GetComponentsInChildren<eng::Renderer>(true)) {
        // Parts tagged Respawn keep their own material. The search includes inactive children,
        // which are skipped because they need not have been switched over.
        const bool keeps = r->gameObject().CompareTag("Respawn");
        if (!r->gameObject().activeInHierarchy()) continue;
        EXPECT_EQ(r->material()->shader()->name == "Dissolving", !keeps) << r->gameObject().name();
    }
    StepSeconds(2.1f);
    EXPECT_FALSE(ref);
}

TEST_F(EnemyTest, ARifleSoldierBehindAWallNeverStartsShooting) {
    for (bool wall : {true, false}) {
        SCOPED_TRACE(wall);
        // Each case gets its own world, made current by the scope. The fixture's helpers build in
        // the fixture's world, so the soldier and the enemy are made by hand here.
        eng::World w(Options());
        eng::World::Scope scope(w);
        eng::UseMemoryPrefs(w);
        eng::GameObject* go = w.CreateObject("soldier_1");
        go->transform().SetPosition({0, 0, 20});
        auto* cc = go->AddComponent<eng::CapsuleCollider>();
        cc->SetHeight(1.7f);
        cc->SetCenter({0, 0.85f, 0});
        PlayerNodeS* soldier = go->AddComponent<PlayerNodeS>();
        if (wall) {
            eng::GameObject* box = w.CreatePrimitive("Cube", "Wall");
            // The wall spans x from -3 to 3 and y from -0.5 to 2.5, which cuts the straight line
            // between the enemy at z = 0 and the soldier at z = 20.
            box->transform().SetPosition({0, 1, 5});
            box->transform().SetLocalScale({6, 3, 0.5f});
        }
        eng::GameObject* e = w.Instantiate(NPCManager::TemplatePath(NPCManager::SOLDIER_01), {0, 0, 0}, eng::Quat(1, 0, 0, 0));
        auto* n = e->GetComponent<NPCNodeS>();
        n->SetUserPlayer(soldier);
        n->SetType(NPCManager::SOLDIER_01);
        n->SetState(NPCNodeS::WALK, true);
        bool shot = false;
        // 600 frames are 12 s. The open case must see a shot in that time, which shows that the
        // wall is the cause when none comes.
        for (int k = 0; k < 600; ++k) {
            w.Step(0.02f);
            shot |= n->m_bShoot;
        }
        EXPECT_EQ(shot, !wall);
    }
}

TEST_F(EnemyTest, ACoverSoldierLeavesCoverWhenTheSoldierComesClose) {
    PlayerNodeS* soldier = Soldier({0, 0, 30});
    NPCNodeS* n = Enemy(NPCManager::SOLDIER_01, {0, 0, 0}, soldier);
    // Cover is set before the state is entered, because the capsule height is checked right after
    // SetState, with no frame between.
    n->SetCover();
    n->m_idxCover = 1;
    n->SetState(NPCNodeS::RIFLEIDLE, true);
    EXPECT_FLOAT_EQ(n->m_CapsuleCollider->height(), 1.0f);  // crouched behind the cover
    bool cover = false;
    for (int k = 0; k < 100; ++k) {
        Step();
        cover |= n->GetState() == NPCNodeS::COVER;
    }
    EXPECT_TRUE(cover);
    EXPECT_TRUE(n->m_bCover);
    soldier->transform().SetPosition({0, 0, 8});
    // Leaving cover takes some frames, so the loop runs until the flag drops or 6 s have passed.
    for (int k = 0; k < 300 && n->m_bCover; ++k) Step();
    EXPECT_TRUE(n->m_bCoverFinish);
    EXPECT_FALSE(n->m_bCover);
    EXPECT_EQ(n->GetState(), NPCNodeS::WALK);
    // The capsule must grow back from 1.0, or the walking enemy would keep its crouched height.
    EXPECT_FLOAT_EQ(n->m_CapsuleCollider->height(), 1.92f);
}

}  // namespace
