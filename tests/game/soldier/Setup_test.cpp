// Set-up of the campaign soldier, the local online soldier and a remote copy.
#include "SoldierFixture.h"

#include "engine/anim/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/graph/Graph.h"
#include "engine/input/Platform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Effects.h"
#include "engine/render/ScreenFilters.h"
#include "game/core/GameData.h"
#include "game/core/GameModeS.h"
#include "game/core/UserDataS.h"
#include "game/effects/CameraManager.h"
#include "game/effects/CameraManagerS.h"
#include "game/effects/ShaderManager.h"
#include "game/effects/SoundNode.h"
#include "game/effects/SoundNodeS.h"
#include "game/soldier/CoverFX.h"
#include "game/soldier/EntityNode.h"
#include "game/soldier/IGameStick.h"
#include "game/soldier/IUXNPCStatus.h"
#include "game/soldier/PlayerCamera.h"
#include "game/soldier/PlayerNode.h"
#include "game/soldier/PlayerNodeS.h"
#include "game/weapons/GearManager.h"
#include "game/weapons/GearManagerS.h"

namespace {

// Stands for the status display over a remote copy. It records only what the set-up tests read
// back, the name and the countries; the other calls are accepted and dropped.
struct FakeStatus : eng::Component, IUXNPCStatus {
    std::string name;
    // Kept as a list, so comparing it with a single value also proves that SetCountry was called
    // exactly once.
    std::vector<int> countries;
    void SetName(std::string n) override { name = std::move(n); }
    void SetCountry(int index) override { countries.push_back(index); }
    void SetOurTeam(bool) override {}
    void SetHP(float) override {}
    void SetNPCDown(bool) override {}
};
struct FakeStick : eng::Component, IGameStick {};
struct FakeStickS : eng::Component, IGameStickS {};
struct FakeUXPlayer : eng::Component, IUXPlayer {
    int clears = 0;
    void Clear() override { ++clears; }
    void SetDamage(float) override {}
    void OnSniper(bool) override {}
    void OnSniperTime(float) override {}
    void SetButtonType(int) override {}
    // MAX means that no button is held, so a soldier using this display never reads a press from
    // it.
    int GetButtonType() const override { return MAX; }
    void OnVibration(float) override {}
};

}  // namespace

// The parts the soldiers attach by interface: these fakes stand for them in
// this test program.
ENG_COMPONENT(FakeStatus) { r.Implements<IUXNPCStatus>(); }
// Naming the interface here lets the soldier's set-up, which asks for the interface and not for a
// class, end up with the fake.
ENG_COMPONENT(FakeStick) { r.Implements<IGameStick>(); }
ENG_COMPONENT(FakeStickS) { r.Implements<IGameStickS>(); }
ENG_COMPONENT(FakeUXPlayer) { r.Implements<IUXPlayer>(); }
ENG_COMPONENT(FakeNPCManager) {}
ENG_COMPONENT(FakePlayerManager) {}
ENG_COMPONENT(FakeUXPlayerS) { r.Implements<IUXPlayerS>(); }

namespace {

// Lists the carried weapons by index in carrying order, so one comparison checks which weapons
// there are, how many and in what order.
std::vector<int> CarriedIds(const GearCore& g) {
    std::vector<int> ids;
    for (const auto& n : g.mListGear) ids.push_back(n.index);
    return ids;
}

class SetupTest : public SoldierTest {
protected:
    // The soldier does not sit on the prefab's root: the root's EntityNode leads to it. Initialize
    // is left to the caller, because mode, profile and managers have to be in place before it
    // runs.
    PlayerNodeS* Campaign() {
        eng::GameObject* root = world.Instantiate("Models/Player/PlayerSoldier05", eng::Vec3(0), eng::Quat(1, 0, 0, 0));
        return root->GetComponent<EntityNode>()->GetPlayer()->GetComponent<PlayerNodeS>();
    }
    // Here the soldier is on the root itself. Its set-up runs in the steps that follow, so a
    // registry entry it should find must be written before the next Step.
    PlayerNode* Online(const char* path = "PlayerSoldier") {
        return world.Instantiate(path, eng::Vec3(0), eng::Quat(1, 0, 0, 0))->GetComponent<PlayerNode>();
    }
    FakePlayerManager* Registry() { return world.CreateObject("Scripts")->AddComponent<FakePlayerManager>(); }
};

TEST_F(SetupTest, CampaignWeaponsFollowTheModeAndTheCharactersSlots) {
    UserDataS& profile = UserDataS::inst();
    // The character's record has to be added before its slots can be filled. Campaign slots hold
    // the weapon's index as it is, so 3 and 9 come out as 3 and 9, unlike the online slots, which
    // count from one.
    profile.AddChar(0, 0, 1, 0, 0, 0, 0, 0, 0, 0);
    profile.GetItemSlotByIndex(0, 0)->index = 3;
    profile.GetItemSlotByIndex(0, 1)->index = 9;
    struct Case { GameModeS::GAMEMODE mode; std::vector<int> ids; };
    const Case cases[] = {
        {GameModeS::STAGE, {3, 9}},
        {GameModeS::SNIPE, {16}},   // a sniper rifle alone
        {GameModeS::BONUS, {18}},   // the minigun alone
        {GameModeS::SHOT, {UserDataS::inst().GetNextExpItem()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(GameModeS::GameModeName(c.mode));
        // The mode is read while Initialize picks the weapons, so it must be set first. Each case
        // uses a fresh soldier for the same reason.
        GameModeS::inst().SetGameMode(c.mode);
        PlayerNodeS* s = Campaign();
        s->Initialize();
        ASSERT_TRUE(s->GetGearManager());
        EXPECT_EQ(CarriedIds(*s->GetGearManager()), c.ids);
        // The animator gets 2 for the minigun and 0 for the weapons of the other modes.
        EXPECT_EQ(s->m_Animator->GetFloat("WeaponNumber"), c.mode == GameModeS::BONUS ? 2.0f : 0.0f);
    }
}

TEST_F(SetupTest, CampaignWithoutSlotRecordsCarriesWeaponZeroAndFindsTheMinigunMuzzle) {
    PlayerNodeS* s = Campaign();
    // No character was added to the profile, so there is no slot to read and the weapon falls back
    // to index 0.
    s->Initialize();
    EXPECT_EQ(CarriedIds(*s->GetGearManager()), std::vector<int>{0});
    EXPECT_FALSE(s->m_transMinigun);

    // The muzzle is found by its object name during Initialize, so it must exist before the second
    // soldier is set up. The first soldier had neither the object nor the bonus mode and keeps an
    // empty link.
    eng::GameObject* muzzle = world.CreateObject("MinigunShoot");
    GameModeS::inst().SetGameMode(GameModeS::BONUS);
    PlayerNodeS* minigunner = Campaign();
    minigunner->Initialize();
    EXPECT_EQ(minigunner->m_transMinigun.get(), &muzzle->transform());
}

TEST_F(SetupTest, CampaignSetUpRegistersAddsItsPartsAndTheDisplayAfterAFewTenthsOfASecond) {
    // The director must be in the world before Initialize, which looks for it once and registers
    // the soldier there. The list comparison below also rules out a double registration.
    auto* director = world.CreateObject("Director")->AddComponent<FakeNPCManager>();
    // This mode hands out the sniper rifle, which the last check of this test depends on.
    GameModeS::inst().SetGameMode(GameModeS::SNIPE);
    PlayerNodeS* s = Campaign();
    s->Initialize();
    EXPECT_EQ(director->users, std::vector<PlayerNodeS*>{s});
    EXPECT_TRUE(s->GetComponent<FakeStickS>());
    EXPECT_TRUE(s->GetComponent<SoundNodeS>());
    EXPECT_TRUE(s->GetCameraManager());
    // The camera manager belongs on the camera's object, not on the soldier's.
    EXPECT_EQ(&s->GetCameraManager()->gameObject(), &s->m_VRCamera->gameObject());
    EXPECT_TRUE(s->m_CapsuleCollider);
    EXPECT_FALSE(s->GetUXPlayer());
    Step(14);   // 0.28 s
    EXPECT_FALSE(s->GetUXPlayer());
    // With steps of 0.02 s the display is still absent at 0.28 s and present at 0.32 s, so these
    // two checks hold the delay between those times.
    Step(2);
    auto* display = dynamic_cast<FakeUXPlayerS*>(s->GetUXPlayer());
    ASSERT_TRUE(display);
    // Holding a sniper rifle, the display hears the aim state at once.
    EXPECT_EQ(display->sniper, (std::vector<std::pair<bool, float>>{{false, 0.0f}}));
}

TEST_F(SetupTest, WithoutTheirPartnersTheSoldiersSetUpQuietlyAndSayWhoIsMissing) {
    PlayerNodeS* campaign = Campaign();
    campaign->Initialize();
    // The campaign soldier reports its missing partner during Initialize itself; the online one
    // needs the steps below before its two messages appear.
    EXPECT_TRUE(Logged("Could not locate a NPCManager object. You have to have exactly one NPCManager in the scene."));
    PlayerNode* online = Online();
    Step(2);
    EXPECT_TRUE(Logged("Could not locate a PlayerManager object. You have to have exactly one PlayerManager in the scene."));
    EXPECT_TRUE(Logged("Could not locate a LevelManager object. You have to have exactly one LevelManager in the scene."));
    // This differs from an owner who is known but has no slots set, who gets weapon 0.
    EXPECT_FALSE(online->GetGearManager()->GetGearCount());   // no owner found: no weapons
    // With the two steps before it, this makes 1.44 s, long enough to pass the delayed parts of
    // both set-ups, the display after about 0.3 s and the camera after a second, so a problem
    // raised there is caught as well.
    Step(70);
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

TEST_F(SetupTest, OnlineWeaponsComeFromTheOwnersCheckedSlots) {
    struct Case { const char* what; eng::PlayerProps props; std::vector<int> ids; };
    // Online slots count from one: slot value 17 is weapon 16, and the highest value accepted
    // equals the row count. A negative value or one past the rows is dropped, and with no slot
    // left the soldier carries weapon 0.
    const int rows = GameData::inst().GetWeaponPoolCount();
    const Case cases[] = {
        {"neither slot", {}, {0}},
        {"both slots", {{"slot1", 1}, {"slot2", 17}}, {0, 16}},
        {"second only", {{"slot2", 12}}, {11}},
        {"last row", {{"slot1", rows}}, {rows - 1}},
        {"beyond the rows", {{"slot1", rows + 1}, {"slot2", 99}}, {0}},
        {"negative", {{"slot1", -4}, {"slot2", 3}}, {2}},
    };
    FakePlayerManager* registry = Registry();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The entry is replaced before the soldier is created, because the next step reads the
        // weapons from it. The last field tells whether the player is the local one; false makes
        // this a remote copy.
        registry->players[0] = eng::NetPlayer{0, "owner", 0, c.props, false};
        PlayerNode* s = Online();
        Step();
        EXPECT_EQ(CarriedIds(*s->GetGearManager()), c.ids);
        EXPECT_FALSE(s->GetGearManager()->m_bUser);   // a remote copy's weapons
    }
}

TEST_F(SetupTest, RemoteCopyGetsItsStatusAndAFrozenBodyWithTheKillerCameraOff) {
    FakePlayerManager* registry = Registry();
    struct Case { int country; int shown; };
    // Country indices 0 to 172 are the valid range, tested at its upper edge. 173 and -1 fall
    // outside it and are shown as 0.
    for (const Case& c : {Case{5, 5}, Case{172, 172}, Case{173, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(c.country);
        registry->players[0] = eng::NetPlayer{0, "Rook", 0, {{"country", c.country}}, false};
        PlayerNode* s = Online("PlayerSoldier02");
        Step();
        EXPECT_FALSE(s->m_bUser);
        auto* st = s->GetComponent<FakeStatus>();
        ASSERT_TRUE(st);
        EXPECT_EQ(st->name, "Rook");
        EXPECT_EQ(st->countries, std::vector<int>{c.shown});
        EXPECT_EQ(s->GetName(), "Rook");
        // The soldier registers under its owner's player id, 0 here.
        EXPECT_EQ(registry->added.at(0), s);
        EXPECT_FALSE(s->GetComponent<FakeUXPlayer>());
        EXPECT_FALSE(s->GetCameraManager());
        EXPECT_FALSE(s->m_pCoverFX);
        EXPECT_TRUE(s->GetComponent<SoundNode>());
        EXPECT_TRUE(s->m_pShaderManager);
        // With every axis frozen, physics cannot push the copy away from where it is placed.
        EXPECT_EQ(s->GetComponent<eng::Rigidbody>()->constraints(), eng::kFreezeAll);
        eng::GameObject& cam = s->m_VRCamera->gameObject();
        EXPECT_FALSE(cam.GetComponent<eng::Camera>()->enabled());
        EXPECT_FALSE(cam.GetComponent<eng::AudioListener>()->enabled());
        // The parts of the killer camera already exist at this point but are switched off, and the
        // follow script already has its target. Showing the camera later is then only a matter of
        // enabling them.
        ASSERT_TRUE(s->m_pPlayerCamera);
        EXPECT_FALSE(cam.GetComponent<eng::GreyscaleFilter>()->enabled());
        ASSERT_TRUE(s->m_pSmoothFollow);
        EXPECT_FALSE(s->m_pSmoothFollow->enabled());
        EXPECT_EQ(s->m_pSmoothFollow->target.get(), &s->transform());
        EXPECT_FALSE(s->m_tranTarget->gameObject().activeSelf());
        // One second later the copy's camera is ready for the killer camera.
        EXPECT_TRUE(s->FSM_Look->enabled());
        // 51 steps of 0.02 s make 1.02 s, just past the one-second delay after which both camera
        // state machines are off.
        Step(51);
        EXPECT_FALSE(s->FSM_Look->enabled());
        EXPECT_FALSE(s->FSM_Camera->enabled());
        // Each call switches one part, in the order checked below: the camera, the grey filter and
        // the follow script.
        s->EnableCamera(true);
        s->EnableGrayScale(true);
        s->EnableSmoothFollow(true);
        EXPECT_TRUE(cam.GetComponent<eng::Camera>()->enabled());
        EXPECT_GT(cam.GetComponent<eng::Camera>()->depth, 0.0f);   // over the local view
        EXPECT_TRUE(cam.GetComponent<eng::GreyscaleFilter>()->enabled());
        EXPECT_TRUE(s->m_pSmoothFollow->enabled());
    }
}

TEST_F(SetupTest, LocalPlayerSetUpAddsItsControlsAndEffectsAndRegisters) {
    FakePlayerManager* registry = Registry();
    registry->players[0] = eng::NetPlayer{0, "Me", 0, {}, true};
    struct Case { eng::PlatformKind platform; float touchScale; };
    // The iPhone row expects 1280 / 2000 = 0.64 for a screen 1280 wide; on Android the width plays
    // no part.
    for (const Case& c : {Case{eng::PlatformKind::Android, 1.0f}, Case{eng::PlatformKind::IPhone, 1280.0f / 2000.0f}}) {
        world.Service<eng::Platform>().Set(c.platform);
        PlayerNode* s = world.Instantiate("PlayerSoldier", eng::Vec3(0), eng::Quat(1, 0, 0, 0))->GetComponent<PlayerNode>();
        // No Step follows, so everything checked below has to be in place by the time SetUser
        // returns.
        s->SetUser();
        EXPECT_TRUE(s->m_bUser);
        EXPECT_TRUE(s->GetComponent<FakeStick>());
        EXPECT_TRUE(s->GetUXPlayer());
        ASSERT_TRUE(s->GetCameraManager());
        EXPECT_EQ(&s->GetCameraManager()->gameObject(), &s->m_VRCamera->gameObject());
        EXPECT_TRUE(s->cc);
        EXPECT_TRUE(s->GetComponent<SoundNode>());
        EXPECT_TRUE(s->m_pCoverFX);
        EXPECT_TRUE(s->m_pShaderManager);
        EXPECT_EQ(registry->user, s);
        EXPECT_EQ(registry->added.at(0), s);
        EXPECT_EQ(s->GetName(), "Me");
        // Default sensitivities of 100: scale 1, times the width / 2000 on iOS.
        EXPECT_NEAR(s->m_fTouchScale, c.touchScale, 1e-5f);
        // The aim sensitivity stays 1 on both platforms; only the touch scale takes the screen
        // width into account.
        EXPECT_NEAR(s->m_fAimSensitive, 1.0f, 1e-5f);
        EXPECT_EQ(s->m_nMeleeCount, 1);
    }
}

TEST_F(SetupTest, ResetWaitsForASpawnSlotThenTakesItsPoint) {
    FakePlayerManager* registry = Registry();
    eng::GameObject* root = world.Instantiate("PlayerSoldier", eng::Vec3(3, 0, 4), eng::Quat(1, 0, 0, 0));
    PlayerNode* s = root->GetComponent<PlayerNode>();
    Step();
    // First reset, before the registry gave a slot: no spawn point is asked for.
    EXPECT_TRUE(registry->positionsAsked.empty());
    EXPECT_EQ(s->GetPosition(), eng::Vec3(3, 0, 4));
    // A slot of 2 allows the reset to ask for a point. The fields below are spoiled on purpose, so
    // each value checked after Clear must have been restored by it.
    s->respawn = 2;
    s->m_fHP = 12;
    s->m_nGrenadeCount = 0;
    s->m_bDeath = true;
    s->Clear();
    EXPECT_EQ(registry->positionsAsked, std::vector<int>{2});
    // The fake registry's point for slot 2, which replaces the place (3, 0, 4) the soldier was
    // created at.
    EXPECT_EQ(s->GetPosition(), eng::Vec3(20, 0, 0));
    EXPECT_EQ(s->m_fHP, 100);
    EXPECT_EQ(s->m_nGrenadeCount, 1);
    EXPECT_FALSE(s->m_bDeath);
    EXPECT_EQ(s->facingAngle, 210);
    EXPECT_EQ(s->m_idxRevive, -1);
    // From the first respawn on the reset also sets the layers and crosses to the idle tree.
    EXPECT_EQ(s->m_Animator->GetLayerWeight(SoldierCore::kMoveLayer), 1);
    EXPECT_EQ(s->m_Animator->GetLayerWeight(SoldierCore::kCoverLayer), 0);
    // The cross-fade is only requested by Clear; the animator needs a step before the idle tree is
    // its current state.
    Step();
    EXPECT_TRUE(s->m_Animator->GetCurrentAnimatorStateInfo(0).IsName("Idle And Rotate Blend Tree"));
}

TEST_F(SetupTest, VersusTallyAddsByName) {
    PlayerNode* s = Online();
    // Before the first entry there is nothing to return, so callers must expect null.
    EXPECT_EQ(s->GetVSState(), nullptr);
    s->AddVSState("A", 1, 0);
    s->AddVSState("A", 1, 0);
    s->AddVSState("B", 0, 3);
    s->AddVSState("A", 0, 1);
    ASSERT_TRUE(s->GetVSState());
    // Entries with the same name add up: A has 1 + 1 + 0 = 2 kills and 0 + 0 + 1 = 1 death. B
    // keeps its own entry, and the returned one is still A's although B has more deaths.
    EXPECT_EQ(s->GetVSState()->name, "A");
    EXPECT_EQ(s->GetVSState()->kill, 2);
    EXPECT_EQ(s->GetVSState()->death, 1);
    EXPECT_EQ(s->mListVC.at("B").death, 3);
}

}  // namespace
