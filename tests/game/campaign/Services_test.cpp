// The director's services: grenades, shield blocks, bonus texts and pause.
#include "CampaignFixture.h"

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "game/campaign/WorldManager.h"
#include "game/core/GameSettingS.h"
#include "game/effects/CameraManagerS.h"
#include "game/effects/FXManager.h"

#include <cmath>

namespace {

// Puts a soldier and one enemy straight into the director's lists, so each service can be checked
// through the enemy's health, the director's lists and the log.
class ServicesTest : public CampaignTest {
protected:
    // A director with a soldier at the origin and one tough enemy.
    NPCManager* Setup(eng::Vec3 enemyAt) {
        soldier = Soldier();
        NPCManager* d = Director();
        // Each call makes a new soldier, director and enemy and points the fixture at them, so a
        // test may call Setup again for a fresh target.
        d->m_UserPlayer = soldier;
        NPCManager::AgentNode a;
        a.vPosition = enemyAt;
        a.state = NPCNodeS::IDLE;
        d->AddNPC(a);
        // The node belongs to the director's list; this is only a plain pointer to it.
        enemy = d->mListNPC.at(0).node.get();
        // Enough health to outlive every blast here, so the loss in health equals the damage
        // dealt.
        enemy->SetHP(1000);
        return d;
    }
    PlayerNodeS* soldier = nullptr;
    NPCNodeS* enemy = nullptr;
};

TEST_F(ServicesTest, AnExplosionHurtsByDistanceAndShakesTheNearCamera) {
    struct Case { float distance; float damage; };
    // Damage falls in a straight line to nothing at 7 m: at 3.5 m it is 100 * (1 - 3.5 / 7) = 50,
    // at 6.3 m it is 10. At 9 m it must stay at 0 and not turn negative, which would heal.
    const Case cases[] = {{0, 100}, {3.5f, 50}, {6.3f, 10}, {7.0f, 0}, {9, 0}};
    for (const Case& c : cases) {
        NPCManager* d = Setup({0, 0, 0});
        // At the height of the enemy's feet: no head shot.
        d->OnExplosion({c.distance, 0, 0}, 100);
        EXPECT_NEAR(1000 - enemy->GetHP(), c.damage, 1e-3f) << c.distance;
    }
    NPCManager* d = Setup({0, 0, 0});
    eng::GameObject* cam = world.CreateObject("GameCamera");
    cam->AddComponent<eng::Camera>();
    auto* effects = cam->AddComponent<CameraManagerS>();
    soldier->SetCameraManager(effects);
    Step();
    // The shake limit is strict: a blast at exactly 50 m leaves the camera still, one at 49 m
    // shakes it.
    d->OnExplosion({50, 0, 0}, 100);
    EXPECT_FALSE(effects->isShaking());
    d->OnExplosion({49, 0, 0}, 100);
    EXPECT_TRUE(effects->isShaking());
}

TEST_F(ServicesTest, GrenadesLaunchAfterTheirThrowAndExplodeThreeSecondsLater) {
    // Without an effect spawner the grenade explodes where it was launched:
    // 1.5 m above the soldier, so this enemy stands 3.5 m from it.
    NPCManager* d = Setup({std::sqrt(3.5f * 3.5f - 1.0f), 0.5f, 0});
    d->AddShell(0, 100);
    StepSeconds(0.2f);
    d->AddShell(0, 100);
    // Now 0.58 s after the first throw, just short of its launch at about 0.6 s; the next step
    // takes it to 0.62 s.
    StepSeconds(0.38f);
    EXPECT_FALSE(d->mListShell.front().bShoot);
    StepSeconds(0.04f);
    EXPECT_TRUE(d->mListShell.front().bShoot);
    StepSeconds(2.94f);  // 3.56 s
    EXPECT_FLOAT_EQ(enemy->GetHP(), 1000);
    // 3.66 s: the first grenade has gone off and left the list, while the second, thrown 0.2 s
    // later, is still waiting.
    StepSeconds(0.1f);
    EXPECT_NEAR(enemy->GetHP(), 950, 0.5f);
    EXPECT_EQ(d->mListShell.size(), 1u);
    // 3.86 s, past the second grenade's end at about 3.8 s, so a further 50 health is gone.
    StepSeconds(0.2f);
    EXPECT_NEAR(enemy->GetHP(), 900, 0.5f);
    EXPECT_TRUE(d->mListShell.empty());
}

TEST_F(ServicesTest, AGrenadeWhoseObjectWentEarlyStillExplodesWhereItWasLastSeen) {
    // With the effect manager present the grenade gets an object of its own, which is what this
    // test takes away.
    world.CreateObject("Scripts")->AddComponent<FXManager>();
    Ground();
    NPCManager* d = Setup({0, 0, 0.5f});
    d->AddShell(0, 100);
    StepSeconds(0.7f);
    ASSERT_TRUE(d->mListShell.front().bShoot);
    eng::Transform* grenade = d->mListShell.front().transNode.get();
    ASSERT_NE(grenade, nullptr);
    // Destroyed in flight, so the director can no longer ask the object where it is and has to use
    // the last position it noted.
    world.DestroyNow(&grenade->gameObject());
    StepSeconds(3.0f);
    EXPECT_TRUE(d->mListShell.empty());
    // Where the grenade was last seen depends on its flight, so only some damage is required, not
    // an exact amount.
    EXPECT_LT(enemy->GetHP(), 1000);
}

TEST_F(ServicesTest, AShieldRisesWithinSevenMetresInFrontAndAnywhereBehind) {
    // The second argument is the prop's right-hand direction; the plane's normal comes out as its
    // forward, so right +x gives +z.
    const eng::Plane plane = WorldManager::BlockPlane({0, 0, 0}, {1, 0, 0});
    EXPECT_NEAR(plane.normal.z, 1, 1e-5f);
    struct Case { float z; bool on; };
    // The distance is signed, so every point behind the shield is negative and passes the 7 m
    // test, even at -20. The sideways offset of 3 does not count.
    const Case cases[] = {{6.9f, true}, {7.1f, false}, {-20, true}, {0, true}};
    for (const Case& c : cases) EXPECT_EQ(plane.GetDistanceToPoint({3, 0, c.z}) < 7.0f, c.on) << c.z;
    // A turned shield faces its prop's forward.
    const eng::Plane turned = WorldManager::BlockPlane({5, 0, 5}, {0, 0, -1});
    EXPECT_NEAR(turned.normal.x, 1, 1e-5f);
    // The plane passes through x = 5 and faces +x, so the point at x = 8 is 3 m in front; its
    // height and z make no difference.
    EXPECT_NEAR(turned.GetDistanceToPoint({8, 2, 0}), 3, 1e-5f);

    NPCManager* d = Setup({0, 0, 30});
    eng::GameObject* prop = world.CreateObject("PropShield");
    auto* shield = prop->AddComponent<eng::ShieldEffect>();
    WorldManager::BlockdNode block;
    block.node = prop;
    block.fx = shield;
    block.plane = plane;
    d->mListBlock = {block, block};
    d->mListBlock[1].fx = nullptr;  // a cover without shield never rises
    // The plane lies at the origin facing +z, so the soldier's z is directly his distance: 20 is
    // out of range, 5 is within it.
    soldier->transform().SetPosition({0, 0, 20});
    Step(2);
    EXPECT_FALSE(shield->isOn());
    soldier->transform().SetPosition({0, 0, 5});
    Step(2);
    EXPECT_TRUE(shield->isOn());
    EXPECT_TRUE(d->mListBlock[0].enable);
    EXPECT_FALSE(d->mListBlock[1].enable);
    // Walking through to the far side keeps the shield up, and must not switch it on again.
    soldier->transform().SetPosition({0, 0, -5});
    Step(2);
    EXPECT_TRUE(shield->isOn());
    EXPECT_EQ(CountLogged("OnBlock = "), 1);  // switched only on the crossing
}

TEST_F(ServicesTest, ABonusTextCountsUpHoldsAndFades) {
    NPCManager* d = Setup({0, 0, 9});
    d->AddBonusNode(38, "Headshot Point +");
    // Refers to the entry inside the list, so it may be read only until the text has faded and
    // been removed.
    const NPCManager::BonusNode& b = d->mListBonus.front();
    StepSeconds(0.7f);
    EXPECT_LT(b.point, 38);
    // 0.8 s in, the count has reached its full value and must not run past 38.
    StepSeconds(0.1f);
    EXPECT_FLOAT_EQ(b.point, 38);
    EXPECT_EQ(b.state, 0);
    // 1.04 s: the counting phase lasts about one second, then the text holds.
    StepSeconds(0.24f);
    EXPECT_EQ(b.state, 1);
    EXPECT_FLOAT_EQ(b.time, 1);
    StepSeconds(2.96f);
    EXPECT_EQ(b.state, 1);
    // 4.06 s: after holding for about three seconds the text starts to fade.
    StepSeconds(0.06f);
    EXPECT_EQ(b.state, 2);
    StepSeconds(0.44f);
    EXPECT_EQ(d->mListBonus.size(), 1u);
    // 4.56 s: the fade takes about half a second, and the entry then leaves the list.
    StepSeconds(0.06f);
    EXPECT_TRUE(d->mListBonus.empty());
}

TEST_F(ServicesTest, ThePausePopupStopsTimeAndTheBackKeyToggles) {
    eng::GameObject* ui = world.Instantiate("UI/Canvas/prefBattleUI", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
    NPCManager* d = ui->GetComponent<NPCManager>();
    soldier = Soldier();
    d->SetUserNode(soldier);
    eng::GameObject* barrier = world.CreateObject("Barrier");
    barrier->SetTag("Finish");
    // Turns false once the object is destroyed, which shows below that opening the popup removes
    // the objects tagged "Finish".
    eng::Ref<eng::GameObject> barrierRef(barrier);
    Step(2);
    auto& input = world.Service<eng::Input>();
    // Holds the key for one step and releases it for another, so each call counts as one new
    // press. Steps still read input while the time scale is 0, or the popup could not be closed by
    // key.
    auto press = [&] {
        input.InjectKey("escape", true);
        Step();
        input.InjectKey("escape", false);
        Step();
    };
    press();
    EXPECT_TRUE(d->m_bPopup);
    EXPECT_EQ(eng::Time::timeScale(), 0);
    EXPECT_TRUE(GameStateS::inst().GetPopup());
    EXPECT_TRUE(d->m_RTPopup->activeSelf());
    EXPECT_FALSE(barrierRef);
    // Pausing the application with the popup open leaves it open.
    world.RaiseAppPause(true);
    EXPECT_TRUE(d->m_bPopup);
    // Changed while the popup is open; the soldier takes it over only when the popup closes, where
    // 100 becomes a sensitivity of 2.
    GameSettingS::inst().SetStateByIndex(GameSettingS::SENSITIVE, 100, false);
    press();
    EXPECT_FALSE(d->m_bPopup);
    EXPECT_EQ(eng::Time::timeScale(), 1);
    EXPECT_FALSE(GameStateS::inst().GetPopup());
    EXPECT_FLOAT_EQ(soldier->m_fSensitive, 2.0f);  // re-read on closing
    // The application pausing opens it, but not at the result.
    world.RaiseAppPause(true);
    EXPECT_TRUE(d->m_bPopup);
    d->OnPopup(false);
    // The popup is closed first, so if it were open after the next pause, that pause would have
    // opened it.
    GameStateS::inst().SetGameState(GameStateS::RESULT);
    world.RaiseAppPause(true);
    EXPECT_FALSE(d->m_bPopup);
}

}  // namespace
