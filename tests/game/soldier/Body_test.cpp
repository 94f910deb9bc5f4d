// Damage, knock-down with self-recovery and revive, death poses, respawn
// protection, the campaign's hits and death.
#include "BodyRig.h"

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/graph/Graph.h"
#include "engine/net/NetView.h"
#include "game/core/GameMode.h"
#include "game/core/GameStateS.h"
#include "game/effects/CameraManager.h"
#include "game/effects/SoundLogic.h"
#include "game/soldier/SoldierBodyRules.h"

// Drives soldiers through hits, knock-down, recovery, revive, death and respawn, and checks their
// health, animator, camera and what the recording fakes were told. A test sends damage in through
// OnDamage or calls OnDeath directly, lets frames of kDt run with Step or StepUntil, then reads
// the soldier and the fakes. The online tests use PlayerNode soldiers without a room, and the
// campaign test a placed PlayerNodeS with a sound bank and a stage end. GameMode and GameStateS
// are reached through inst() and not through the test's world, so the tests that change them set
// them again at the end.
ENG_COMPONENT(KillFeed) {}
ENG_COMPONENT(TeamRegistry) {}
ENG_COMPONENT(FakeLevel) {}
ENG_COMPONENT(HitDisplay) {}
ENG_COMPONENT(StatusRecord) {}

namespace {

using DAMAGETYPE = PlayerNode::DAMAGETYPE;

// The battle director's end of the stage.
struct StageEnd : eng::Component, INPCManager {
    // One entry per call, in call order, so a test can check both the flags and that the stage
    // ended just once.
    std::vector<std::pair<bool, bool>> finishes;
    void OnFinish(bool bClear, bool bTimeOut) override { finishes.emplace_back(bClear, bTimeOut); }
};

}  // namespace

// The unnamed namespace is closed around this line, so the macro expands at global scope like the
// ones above.
ENG_COMPONENT(StageEnd) {}

namespace {

class LifeTest : public BodyTest {
protected:
    // Counts simulated time from frames, so the durations checked do not depend on how fast the
    // machine runs.
    float Seconds(int frames) const { return static_cast<float>(frames) * kDt; }
};

// The hit leaves 100 - 95 = 5 health. Two flags then separate the phases: m_bDownDirection clears
// when the soldier starts to rise, and IsDown() stays true until it stands.
TEST_F(LifeTest, KnockedDownSoldierRecoversFourPerSecondAndStandsUpWithThirty) {
    PlayerNode* s = Online(true);
    eng::Animator* a = s->m_Animator.get();
    const eng::Vec3 cam = s->m_VRCamera->localPosition();
    s->OnDamage(95, nullptr, DAMAGETYPE::WEAPON);
    EXPECT_FLOAT_EQ(s->m_fHP, 5);
    EXPECT_TRUE(s->IsDown());
    EXPECT_TRUE(a->GetBool("IsDown"));
    EXPECT_EQ(Motion(*s), PlayerNode::Monster_Hit_To_Down);
    EXPECT_EQ(a->speed(), 2);
    EXPECT_EQ(a->GetLayerWeight(SoldierCore::kMoveLayer), 0);

    // From the down idle, 25 health at 4 per second: 6.25 s.
    ASSERT_GE(StepUntil([&] { return s->m_idxMotion == PlayerNode::Monster_Down_Idle; }), 0);
    // One frame of recovery is 4 * 0.02 = 0.08 health, which may already have been added when the
    // down idle is first seen.
    EXPECT_NEAR(s->m_fHP, 5, 4 * kDt);
    // 6.25 s is about 313 frames, so 400 leaves room. A timeout returns -1, which becomes -0.02 s
    // and fails the next check.
    const int lying = StepUntil([&] { return !s->m_bDownDirection; }, 400);
    EXPECT_NEAR(Seconds(lying), 6.25f, 2 * kDt);
    EXPECT_FLOAT_EQ(s->m_fHP, 30);
    // Going down lowered the view by a metre.
    EXPECT_NEAR(s->m_VRCamera->localPosition().y, cam.y - 1, 1e-4f);
    EXPECT_NEAR(s->m_VRCamera->localPosition().z, cam.z + 0.2f, 1e-4f);
    EXPECT_FALSE(a->GetBool("IsDown"));
    // Rising still counts as down; only the second wait below sees this flag clear.
    EXPECT_TRUE(s->IsDown());
    EXPECT_EQ(a->speed(), 2.5f);

    // Getting up takes 2 s more.
    const int rising = StepUntil([&] { return !s->IsDown(); }, 200);
    EXPECT_NEAR(Seconds(rising), 2.0f, 2 * kDt);
    EXPECT_EQ(a->speed(), 1);
    EXPECT_EQ(s->m_AniState, SoldierCore::ANISTATE::FINISH);
    EXPECT_FALSE(s->IsDeath());
}

TEST_F(LifeTest, ARevivedSoldierStandsUpWithThirtyNotFifty) {
    PlayerNode* s = Online(true);
    s->OnDamage(95, nullptr, DAMAGETYPE::WEAPON);
    ASSERT_GE(StepUntil([&] { return s->m_idxMotion == PlayerNode::Monster_Down_Idle; }), 0);
    Step(10, kDt);
    s->OnReviveFinish(3);
    // The 50 is set inside the call itself and lasts until the next frame, when the soldier begins
    // to stand up and has 30, as after self-recovery.
    EXPECT_FLOAT_EQ(s->m_fHP, 50);
    Step(1, kDt);
    EXPECT_FLOAT_EQ(s->m_fHP, 30);
    EXPECT_FALSE(s->m_bDownDirection);
    // A second revive at 50 or more changes nothing.
    s->m_fHP = 60;
    s->OnReviveFinish(3);
    EXPECT_FLOAT_EQ(s->m_fHP, 60);
}

// Each row gets a soldier of its own, so no pose, flag or health carries over from the row before.
TEST_F(LifeTest, HealthLeftDecidesKnockDownAndDeathInOneCall) {
    KillFeed* feed = Feed();
    struct Case {
        const char* what;
        float hp, damage;
        PlayerNode::WATERSTATE water;
        bool wentDown, dead;
        float hpAfter;
        int pose;  // -1: any drawn pose
    };
    const Case cases[] = {
        {"25 at 30: down with 5", 30, 25, PlayerNode::WATERSTATE::NONE, true, false, 5, -1},
        {"30 at 30: dead, never down (0 is not above 0)", 30, 30, PlayerNode::WATERSTATE::NONE, false, true, 0, -1},
        {"29.5 at 30: down at 0.5, then dead in the same call", 30, 29.5f, PlayerNode::WATERSTATE::NONE, true, true, 0,
         SoldierBodyRules::kPoseDown},
        {"falling toward water: never down", 30, 25, PlayerNode::WATERSTATE::FALL, false, false, 5, -1},
        {"in the water below 1: dead at once with the water pose", 30, 29.5f, PlayerNode::WATERSTATE::WATER, false,
         true, 0, SoldierBodyRules::kPoseWater},
    };
    // Grows by 3 for each row, which keeps the soldiers 3 m apart.
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerNode* s = Online(true, eng::Vec3(x += 3, 0, 0));
        s->m_fHP = c.hp;
        s->m_WaterState = c.water;
        // Without this, a row that must not go down would still find the line logged by an earlier
        // row.
        world.log().ClearCaptured();
        s->OnDamage(c.damage, nullptr, DAMAGETYPE::WEAPON);
        // The log is the evidence for a knock-down that ends in death within the same call,
        // because IsDown() is already false again by then.
        EXPECT_EQ(Logged("OnDown = True"), c.wentDown);
        EXPECT_EQ(s->IsDeath(), c.dead);
        // For 30 - 29.5 the remaining 0.5 is not kept: a death leaves exactly 0.
        EXPECT_FLOAT_EQ(s->m_fHP, c.hpAfter);
        if (c.dead) {
            EXPECT_FALSE(s->IsDown());   // a death ends the knock-down at once
            const int pose = static_cast<int>(s->m_Animator->GetFloat("DeathType"));
            if (c.pose >= 0) {
                EXPECT_EQ(pose, c.pose);
            } else {
                // The pose of these rows is drawn, so only its upper limit can be checked.
                EXPECT_LE(pose, 5);
            }
            EXPECT_EQ(Motion(*s), PlayerNode::KB_HighKO_R);
            // The feed is shared by the rows and not emptied between them, so the last line is the
            // one that belongs to this death.
            ASSERT_FALSE(feed->lines.empty());
            EXPECT_EQ(feed->lines.back().target, s);
        }
    }
}

// The first half checks the pure rules with fixed draws; the second half checks which state of a
// real soldier overrides them. The rows there expect one exact pose each, so chance plays no part.
TEST_F(LifeTest, DeathPoseByKindKillerWeaponAndWhereTheSoldierDied) {
    struct Draw { int draw, type, weapon, pose; };
    const Draw draws[] = {
        {3, 0, 0, 3},  // an ordinary death keeps the draw
        {3, 2, 0, 6},  // melee with weapon number 0
        {3, 2, 1, 4},  // with 1 or 3
        {0, 2, 3, 4},
        {3, 2, 2, 3},  // with 2: the draw
        {1, 1, 0, 1},  // the head shot is decided after the draw
    };
    for (const Draw& d : draws)
        EXPECT_EQ(SoldierBodyRules::DrawDeathPose(d.draw, d.type, d.weapon), d.pose) << d.draw << "/" << d.type << "/" << d.weapon;
    // The limit belongs to the upper kind: 499.9 still gives 1, and 500 itself gives 2.
    EXPECT_EQ(SoldierBodyRules::DeathKind(499.9f), 1);
    EXPECT_EQ(SoldierBodyRules::DeathKind(500), 2);

    struct Case {
        const char* what;
        DAMAGETYPE type;
        bool cover, down;
        PlayerNode::WATERSTATE water;
        int pose;
    };
    // The rows fix the order of precedence. Being under water (7) wins over both the knock-down
    // and the head shot, and cover (5) wins over the head shot (2).
    const Case cases[] = {
        {"head shot", DAMAGETYPE::HEADSHOT, false, false, PlayerNode::WATERSTATE::NONE, 2},
        {"in cover, even a head shot", DAMAGETYPE::HEADSHOT, true, false, PlayerNode::WATERSTATE::NONE, 5},
        {"knocked down", DAMAGETYPE::GRENADE, false, true, PlayerNode::WATERSTATE::NONE, 5},
        {"under water, even knocked down", DAMAGETYPE::HEADSHOT, false, true, PlayerNode::WATERSTATE::WATERUNDER, 7},
        {"falling is not in the water", DAMAGETYPE::HEADSHOT, false, false, PlayerNode::WATERSTATE::FALL, 2},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerNode* s = Online(true, eng::Vec3(x += 3, 0, 0));
        PlayerNode* killer = Online(false, eng::Vec3(x, 0, 5));
        // The knock-down is made first, while the water state still has its initial value.
        if (c.down) s->OnDown(true, false);
        s->m_bCover = c.cover;
        s->m_WaterState = c.water;
        s->OnDeath(killer, 1, c.type);
        EXPECT_EQ(static_cast<int>(s->m_Animator->GetFloat("DeathType")), c.pose);
        EXPECT_FALSE(s->IsDown());
        if (c.water == PlayerNode::WATERSTATE::WATERUNDER) {
            EXPECT_FALSE(s->m_Animator->GetBool("IsUnderWater"));
        }
    }
}

// The local soldier dies through OnDamage, the copy through a direct OnDeath. Comparing the
// counters after each shows which effects belong to the local player alone.
TEST_F(LifeTest, TheLocalDeathStartsTheCountdownOrEndsASurvivalMatchAndEveryCopyWritesTheFeed) {
    KillFeed* feed = Feed();
    TeamRegistry* registry = Registry();
    struct Case { GameMode::GAMEMODE mode; int failed, results; };
    for (const Case c : {Case{GameMode::TEAMBATTLE, 1, 0}, Case{GameMode::SURVIVAL, 0, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameMode::inst().SetGameMode(c.mode);
        // The fakes serve both modes, so their counts start again from zero for each.
        feed->failed = feed->results = 0;
        feed->lines.clear();
        registry->ranks = 0;
        PlayerNode* s = Online(true);
        // The killer stands toward +x while the soldier faces +z, so turning to it ends at a yaw
        // of 90 degrees.
        PlayerNode* killer = Online(false, eng::Vec3(5, 0, 0));
        // 150 exceeds the full 100, so the soldier dies without being knocked down first.
        s->OnDamage(150, killer, DAMAGETYPE::MELEE);
        EXPECT_TRUE(s->IsDeath());
        EXPECT_EQ(feed->failed, c.failed);
        EXPECT_EQ(feed->results, c.results);
        ASSERT_EQ(feed->lines.size(), 1u);
        EXPECT_EQ(feed->lines[0].actor, killer);
        EXPECT_EQ(feed->lines[0].type, static_cast<int>(DAMAGETYPE::MELEE));
        EXPECT_EQ(feed->lines[0].index, killer->GetModelByIndex());
        EXPECT_EQ(registry->ranks, 1);
        // The soldier turned toward its killer.
        EXPECT_NEAR(s->transform().eulerAngles().y, 90, 0.5f);

        // A copy's death is the same line without the countdown.
        PlayerNode* copy = Online(false, eng::Vec3(4, 0, 0));
        copy->OnDeath(killer, 1, DAMAGETYPE::WEAPON);
        EXPECT_EQ(feed->lines.size(), 2u);
        // The 1 comes from the local death above; the copy's death adds neither a countdown nor a
        // result in either mode.
        EXPECT_EQ(feed->failed + feed->results, 1);
        EXPECT_EQ(registry->ranks, 2);
    }
    // The mode would otherwise stay SURVIVAL for whichever test runs next in this process.
    GameMode::inst().SetGameMode(GameMode::NONE);
}

TEST_F(LifeTest, HitDirectionAndCameraEffectByKindAndAmount) {
    struct Case { DAMAGETYPE type; float damage; bool hole; };
    // The weapon rows sit on both sides of the limit: 30 still leaves a hole and 30.5 gives the
    // camera effect instead. The other kinds use 5, well below it, to show that their amount does
    // not matter.
    const Case cases[] = {
        {DAMAGETYPE::WEAPON, 30, true},     {DAMAGETYPE::WEAPON, 30.5f, false}, {DAMAGETYPE::MELEE, 5, false},
        {DAMAGETYPE::GRENADE, 5, false},    {DAMAGETYPE::HEADSHOT, 5, false},   {DAMAGETYPE::DROWN, 5, false},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        PlayerNode* s = Online(true, eng::Vec3(x += 3, 0, 0));
        auto* cam = s->m_VRCamera->gameObject().AddComponent<CameraManager>();
        s->m_pCameraManager = cam;
        PlayerNode* attacker = Online(false, eng::Vec3(x + 4, 0, 0));
        Step(1, kDt);
        s->OnDamage(c.damage, attacker, c.type);
        EXPECT_EQ(!cam->mListBroken.empty(), c.hole);
        // Each hit gives one of the two and not the other, so the same flag is checked both ways.
        EXPECT_EQ(cam->m_bCameraFX, !c.hole);
        ASSERT_EQ(Display(s)->damage.size(), 1u);
        // Drowning shows direction 0 although another soldier is passed in. For the other kinds
        // the angle runs from the soldier's forward to the offset toward that other soldier.
        const float expected = c.type == DAMAGETYPE::DROWN
                                   ? 0.0f
                                   : PlayerNode::ContAngle(s->transform().forward(),
                                                           attacker->GetPosition() - s->GetPosition());
        EXPECT_FLOAT_EQ(Display(s)->damage[0], expected);
    }
}

TEST_F(LifeTest, RespawnResetsTheSoldierAndProtectsItForFiveSeconds) {
    PlayerNode* s = Online(true);
    s->OnDeath(s, 0, DAMAGETYPE::HEADSHOT);
    ASSERT_TRUE(s->IsDeath());
    // Any value other than 50 would do; it makes the reset by the respawn visible.
    s->mainCamera()->fieldOfView = 70;
    s->Respwan();
    EXPECT_FALSE(s->IsDeath());
    EXPECT_FLOAT_EQ(s->m_fHP, 100);
    EXPECT_TRUE(s->m_bRespwan);
    EXPECT_EQ(s->mainCamera()->fieldOfView, 50);
    EXPECT_EQ(s->m_VRCamera->localPosition(), eng::Vec3(0, 0, 0.2f));

    // 249 frames are 4.98 s, just inside the five seconds. The two frames further down bring it to
    // 5.02 s, just past them.
    Step(249, kDt);
    s->OnDamage(80, s, DAMAGETYPE::GRENADE);
    EXPECT_FLOAT_EQ(s->m_fHP, 100) << "no damage while protected";
    Step(2, kDt);
    EXPECT_FALSE(s->m_bRespwan);
    // The same hit as before, now without protection: 100 - 80 = 20. It is the soldier's own
    // grenade, so that hurts its thrower too.
    s->OnDamage(80, s, DAMAGETYPE::GRENADE);
    EXPECT_FLOAT_EQ(s->m_fHP, 20);
}

// Half a second is 25 frames, so the test looks after 24, when the revive must still run, and
// after 26, when it must be over.
TEST_F(LifeTest, ReviveTakesHalfASecondOnTheCandidateItWasStartedOn) {
    PlayerNode* reviver = Online(true);
    PlayerNode* downed = Online(false, eng::Vec3(0, 0, 2));
    PlayerNode* other = Online(false, eng::Vec3(2, 0, 0));
    // Fixed ids are needed because a running revive is remembered by the candidate's view id and
    // not by a pointer.
    downed->view()->SetSceneViewId(7);
    other->view()->SetSceneViewId(8);
    // The flag is set directly instead of through OnDown. It has to be true, since a candidate
    // that is no longer down gets dropped.
    downed->m_bDown = other->m_bDown = true;

    reviver->OnReviveNode(downed);
    reviver->OnReviveNode(other);        // a candidate is held already
    reviver->OnReviveNodeEmpty(other);   // not the candidate: kept
    EXPECT_TRUE(reviver->IsRevive());
    EXPECT_EQ(reviver->m_pReviveNode.get(), downed);

    reviver->OnRevive();
    EXPECT_EQ(reviver->m_idxRevive, 7);
    // IsRevive() tells that a candidate is held and a revive could start, so it turns false once
    // one runs. The animator's "IsRevive" has the opposite sense: it is true while the revive is
    // running.
    EXPECT_FALSE(reviver->IsRevive());
    EXPECT_TRUE(reviver->m_Animator->GetBool("IsRevive"));
    reviver->OnReviveNode(other);        // no candidate while a revive runs
    EXPECT_FALSE(reviver->IsRevive());
    Step(24, kDt);
    EXPECT_EQ(reviver->m_idxRevive, 7);
    Step(2, kDt);
    // -1 means that no revive is running.
    EXPECT_EQ(reviver->m_idxRevive, -1);
    EXPECT_FALSE(reviver->m_Animator->GetBool("IsRevive"));
    EXPECT_TRUE(Logged("OnSendRevive 2 = 7"));

    // A candidate that stands up or dies is dropped.
    reviver->OnReviveNode(other);
    other->m_bDown = false;
    // The candidate is checked during the frame, so the drop shows only after a step.
    Step(1, kDt);
    EXPECT_FALSE(reviver->IsRevive());
    other->m_bDown = true;
    reviver->OnReviveNode(other);
    // m_bDown stays true here, so the death alone must cause the drop.
    other->m_bDeath = true;
    Step(1, kDt);
    EXPECT_FALSE(reviver->IsRevive());
}

class CampaignLifeTest : public LifeTest {
protected:
    CampaignLifeTest() {
        world.Service<eng::Audio>();
        bank = world.CreateObject("Sound")->AddComponent<SoundLogic>();
        end = world.CreateObject("NPCManager")->AddComponent<StageEnd>();
        // Hits count only in this state, so it has to be set before the first one.
        GameStateS::inst().SetGameState(GameStateS::PLAYING);
    }
    // The game state outlives the fixture, and without this the next test would start in play.
    ~CampaignLifeTest() override { GameStateS::inst().SetGameState(GameStateS::CONNECT); }
    // Counts the voices on the source of that bank entry. Tests compare the count before and after
    // a hit, so voices left from earlier hits do no harm.
    int Voices(int entry) const { return static_cast<int>(bank->Source(entry)->voices().size()); }
    SoundLogic* bank;
    StageEnd* end;
};

TEST_F(CampaignLifeTest, HitsReactFromTwentyAtMostOncePerSecondAndTheDeathFailsTheStage) {
    PlayerNodeS* s = Campaign();
    Step(20, kDt);
    struct Hit { const char* what; float damage; int sounds; bool reaction; };
    // The third hit still costs health although it is silent: 100 - 19.9 - 20 - 20 = 40.1. Its
    // reaction flag is true because the second hit's reaction is still running.
    const Hit hits[] = {
        {"19.9: one sound, no reaction", 19.9f, 1, false},
        {"20: the reaction and the sound twice", 20, 2, true},
        {"within a second of a reaction: nothing", 20, 0, true},
    };
    float hp = 100;
    for (const Hit& h : hits) {
        SCOPED_TRACE(h.what);
        const int before = Voices(SoldierBodyRules::kHitSound);
        s->OnDamage(nullptr, h.damage);
        hp -= h.damage;
        EXPECT_FLOAT_EQ(s->m_fHP, hp);
        EXPECT_EQ(Voices(SoldierBodyRules::kHitSound) - before, h.sounds);
        EXPECT_EQ(s->m_bHit, h.reaction);
        Step(1, kDt);
    }
    EXPECT_EQ(Motion(*s), PlayerNodeS::KB_Hit_m_HighFront_Med);
    // With the two frames already run since the reaction began, this makes 52 frames or 1.04 s,
    // just over the second.
    Step(50, kDt);
    EXPECT_FALSE(s->m_bHit);

    // Outside play nothing lands.
    GameStateS::inst().SetGameState(GameStateS::RESULT);
    s->OnDamage(nullptr, 50);
    EXPECT_FLOAT_EQ(s->m_fHP, hp);
    GameStateS::inst().SetGameState(GameStateS::PLAYING);

    // The health is not clamped, but the display's ratio is.
    s->OnDamage(nullptr, 100);
    EXPECT_TRUE(s->IsDeath());
    // 40.1 - 100 leaves about -59.9.
    EXPECT_LT(s->m_fHP, 0);
    EXPECT_EQ(s->GetHPRatio(), 0);
    EXPECT_EQ(s->m_Animator->GetFloat("DeathType"), 0);
    EXPECT_EQ(Motion(*s), PlayerNodeS::KB_HighKO_R);
    EXPECT_EQ(Voices(SoldierBodyRules::kDeathSound), 1);
    ASSERT_EQ(end->finishes.size(), 1u);
    // The stage ended neither cleared nor by running out of time.
    EXPECT_EQ(end->finishes[0], std::make_pair(false, false));
    s->OnDeath();
    EXPECT_EQ(end->finishes.size(), 1u) << "the death runs once";
}

}  // namespace
