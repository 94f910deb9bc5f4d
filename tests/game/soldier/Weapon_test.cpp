// Weapon handling: the switch and its exchange, the reload, the grenade
// throw and the melee strike with its reach, in both twins.
#include "CombatRig.h"

#include "engine/net/NetView.h"
#include "game/core/SoldierMotion.h"
#include "game/soldier/SoldierCombat.h"

namespace {

// Rearms a soldier for a case. The record list is emptied first, so that the records made by
// SetType start at index 0 and SetGearByIndex(0) puts the first of them in hand. The ASSERT ends
// this function and not the calling test.
void Arm(SoldierCore& s, int slot1, int slot2 = 0) {
    GearCore* g = s.gear();
    ASSERT_TRUE(g);
    g->mListGear.clear();
    g->SetType(0, slot1, slot2);
    g->SetGearByIndex(0);
}
// Slot values are weapon id plus one: weapons 0, 7 and 15, a rifle, a submachine gun and a sniper
// rifle.
constexpr int kRifle = 1, kSmg = 8, kSniper = 16;

class WeaponTest : public CombatTest {
protected:
    // Frames until the condition holds (at most max).
    template <class F>
    int FramesUntil(F done, int max = 300) {
        // The condition is tested before the first step, so one that already holds gives 0 frames.
        // At the limit the function returns max without failing, so a caller that needs the
        // condition has to check the count or the state afterwards.
        int frames = 0;
        while (!done() && frames < max) {
            Step(1, kDt);
            ++frames;
        }
        return frames;
    }
};

// The frame counts follow from the step: 35 frames make 0.7 s at 0.02 s each, and 15 more complete
// the second. The later half checks what a switch does to a running reload.
TEST_F(WeaponTest, ASwitchExchangesAt0_7SecondsAndEndsAtOne) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    Arm(*s, kRifle, kSmg);
    s->OnGearChage(0, false);
    EXPECT_TRUE(s->m_bGear && s->m_bGearChange);
    s->OnGearChage(0, false);  // a second press during the switch
    EXPECT_NEAR(FramesUntil([&] { return s->GetGearByIndex() == 1; }), 35, 1);
    EXPECT_FALSE(s->m_bGearChange);
    EXPECT_NEAR(FramesUntil([&] { return !s->m_bGear; }), 15, 1);
    EXPECT_EQ(s->GetGearByIndex(), 1) << "switched once";
    EXPECT_FLOAT_EQ(s->animator()->GetFloat("WeaponNumber"), 0);

    // The switch cancels a reload; the weapon switched back to resumes its own.
    s->GetGearNode()->nCount = 5;
    // Five bullets leave the magazine partly filled: a full one would refuse the reload, and an
    // empty one would not count as a reload to resume.
    s->OnGearReload();
    ASSERT_TRUE(s->IsReload());
    s->OnGearChage(0, false);
    EXPECT_FALSE(s->IsReload()) << "the soldier's reload is cancelled";
    // The reload is held in two places, the soldier's state and the bReload of the weapon's
    // record. Record 1 is the submachine gun being put away; its flag outlives the switch.
    EXPECT_TRUE(s->gear()->GetGearNodeAt(1)->bReload) << "the weapon keeps its own";
    FramesUntil([&] { return !s->m_bGear; });
    // The first switch has to be over before this press, or the press would be ignored like the
    // second one above. It left record 0 in hand, so this one goes back to record 1.
    s->OnGearChage(0, false);
    FramesUntil([&] { return s->GetGearByIndex() == 1; });
    EXPECT_TRUE(s->IsReload()) << "restarted at the exchange";
    FramesUntil([&] { return !s->IsReload(); });
    EXPECT_EQ(s->GetGearNode()->nCount, s->GetGearNode()->nAmmo);
}

// In these cases the campaign soldier keeps the aim when neither weapon is the sniper rifle and
// loses it when one is; the online soldier loses it even between rifle and submachine gun.
TEST_F(WeaponTest, AimAcrossASwitchPerTwin) {
    PlayerNodeS* c = Campaign();
    PlayerNode* o = Online(true, eng::Vec3(6, 0, 0));
    ASSERT_TRUE(c && o);
    struct Case { SoldierCore* s; int slot1, slot2; bool keepsAim; };
    const Case cases[] = {
        {c, kRifle, kSmg, true},
        {c, kRifle, kSniper, false},
        {c, kSniper, kRifle, false},
        {o, kRifle, kSmg, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.s->IsOnline()) + " " + std::to_string(k.slot1) + "/" + std::to_string(k.slot2));
        Arm(*k.s, k.slot1, k.slot2);
        k.s->OnAim(true, false);
        ASSERT_TRUE(k.s->IsAim());
        // The aim transition has to finish first, because a switch is refused while it runs, as
        // the end of this test checks.
        FramesUntil([&] { return !k.s->m_bAimMove; });
        k.s->OnGearChage(0, false);
        EXPECT_TRUE(k.s->m_bGear);
        EXPECT_EQ(k.s->IsAim(), k.keepsAim);
        FramesUntil([&] { return !k.s->m_bGear && !k.s->m_bAimMove; });
        k.s->OnAim(false, true);
        FramesUntil([&] { return !k.s->m_bAimMove; });
    }
    // During an aim transition the switch is refused.
    Arm(*c, kRifle, kSmg);
    c->OnAim(true, false);
    // No frame runs between the aim and this press, so the press falls inside the transition.
    c->OnGearChage(0, false);
    EXPECT_FALSE(c->m_bGear);
    // Online: the switch starts at 1.2 times the speed.
    Arm(*o, kRifle, kSmg);
    FramesUntil([&] { return !o->m_bAimMove; });
    o->OnGearChage(0, false);
    EXPECT_FLOAT_EQ(o->animator()->speed(), 1.2f);
}

TEST_F(WeaponTest, ARemoteCopyTakesTheSentSlotAndExchangesLater) {
    PlayerNode* copy = Online(false);
    ASSERT_TRUE(copy);
    Arm(*copy, kRifle, kSmg);
    // The copy starts on the other slot, so the call has to bring it back to the sender's slot 0
    // before the switch takes it to 1. Without that correction it would end on the wrong weapon.
    copy->gear()->SetGearByIndex(1);
    eng::NetView* view = copy->view();
    ASSERT_TRUE(view && view->SetSceneViewId(40));
    ASSERT_TRUE(view->Dispatch("OnGearChageRPC", {40, 0}, 2));
    EXPECT_TRUE(Logged("OnGearChageRPC = 40"));
    EXPECT_EQ(copy->GetGearByIndex(), 0) << "the sender's slot before its switch, at once";
    EXPECT_NEAR(FramesUntil([&] { return copy->GetGearByIndex() == 1; }), 35, 1);
    // A call naming another soldier's view is refused.
    FramesUntil([&] { return !copy->m_bGear; });
    // Both the index and m_bGear are checked, since an accepted call would set the index to 0 at
    // once and start a switch.
    ASSERT_TRUE(view->Dispatch("OnGearChageRPC", {41, 0}, 2));
    EXPECT_EQ(copy->GetGearByIndex(), 1);
    EXPECT_FALSE(copy->m_bGear);
    // Out-of-range slots from a peer change nothing.
    ASSERT_TRUE(view->Dispatch("OnGearChageRPC", {40, 7}, 2));
    EXPECT_EQ(copy->GetGearByIndex(), 1);
}

TEST_F(WeaponTest, ReloadLastsTwoSecondsAndRefillsTheMagazine) {
    PlayerNodeS* s = Campaign();
    PlayerNode* o = Online(true, eng::Vec3(6, 0, 0));
    ASSERT_TRUE(s && o);
    for (SoldierCore* k : {static_cast<SoldierCore*>(s), static_cast<SoldierCore*>(o)}) {
        SCOPED_TRACE(k->IsOnline());
        Arm(*k, kRifle);
        GearNode* node = k->GetGearNode();
        k->OnGearReload();
        EXPECT_FALSE(k->IsReload()) << "a full magazine";
        node->nCount = 10;
        const int reserve = node->nMaxAmmo;
        k->OnGearReload();
        ASSERT_TRUE(k->IsReload());
        // One frame lets the animator enter the reload state. It also counts towards the 2 s,
        // which is why 99 frames are left and not 100.
        Step(1, kDt);
        EXPECT_TRUE(k->animator()->GetCurrentAnimatorStateInfo(0).IsName("Rifle_Reload_2"));
        EXPECT_NEAR(FramesUntil([&] { return !k->IsReload(); }), 99, 1) << "2 s";
        EXPECT_EQ(node->nCount, node->nAmmo);
        // Starting from 10 in a magazine of 20, ten bullets come out of the reserve: 100 becomes
        // 90 in the campaign and 80 becomes 70 online.
        EXPECT_EQ(node->nMaxAmmo, reserve - (node->nAmmo - 10));
        EXPECT_FALSE(node->bReload);
    }
    // Nothing left in reserve: the campaign soldier does not reload.
    GearNode* node = s->GetGearNode();
    node->nCount = 3;
    node->nMaxAmmo = 0;
    s->OnGearReload();
    EXPECT_FALSE(s->IsReload());
    // In the water the online soldier does not ask.
    o->GetGearNode()->nCount = 3;
    o->m_WaterState = PlayerNode::WATERSTATE::WATER;
    o->OnGearReload();
    EXPECT_FALSE(o->IsReload());
}

TEST_F(WeaponTest, TheThrowLastsAndItsTypeFollowsTheLookPitch) {
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    // Looking down by more than 10 degrees throws low (pitches read back in 0..360).
    struct Case { float pitch; int type; };
    // Looking up reads back as a large value: 280 is 80 degrees up and 350 is 10 up. A plain test
    // for more than 10 would throw low there.
    for (const Case& c : {Case{10, 0}, Case{10.5f, 1}, Case{90, 1}, Case{280, 0}, Case{350, 0}, Case{0, 0}}) {
        SCOPED_TRACE(c.pitch);
        const eng::Vec3 e = s->lookPivot()->localEulerAngles();
        s->lookPivot()->SetLocalEulerAngles(eng::Vec3(c.pitch, e.y, e.z));
        s->m_bGrenade = false;
        s->m_idxMotion = 0;
        s->OnGrenade();
        EXPECT_TRUE(s->IsGrenade());
        EXPECT_EQ(s->GetGrenadeType(), c.type);
    }
    s->lookPivot()->SetLocalEulerAngles(eng::Vec3(0));
    s->m_bGrenade = false;
    s->OnGrenade();
    // 5 is a marker that no throw in this test writes. At level pitch an accepted second throw
    // would set the type to 0 again.
    s->animator()->SetFloat("GrenadeType", 5);
    s->OnGrenade();
    EXPECT_EQ(s->GetGrenadeType(), 5) << "a second throw during the first is refused";
    EXPECT_NEAR(FramesUntil([&] { return !s->IsGrenade(); }), 60, 1) << "1.2 s";

    // Online: over low cover the throw is the standing one; aiming from its
    // sides, the cover variants.
    PlayerNode* o = Online(true, eng::Vec3(6, 0, 0));
    ASSERT_TRUE(o);
    // With a pitch of 30 the look rule alone would choose type 1, so the 0 expected below shows
    // that the cover rule overrides it.
    o->lookPivot()->SetLocalEulerAngles(eng::Vec3(30, 0, 0));
    o->m_bCover = o->m_bAim = true;
    o->m_bHighCover = false;
    o->m_AimType = SoldierCore::AIMTYPE::TOP;
    o->OnGrenade();
    EXPECT_EQ(o->GetGrenadeType(), 0) << "over the cover";
    struct Side { SoldierCore::ANISTATE side; const char* state; };
    for (const Side& k : {Side{SoldierCore::ANISTATE::COVER_R, "Rifle_Grenade_Throw_Single2"},
                          Side{SoldierCore::ANISTATE::COVER_L, "Rifle_Grenade_Throw_Single3"}}) {
        o->m_bGrenade = false;
        o->m_idxMotion = 0;
        o->m_AimType = SoldierCore::AIMTYPE::SIDE;
        o->m_AniState = k.side;
        o->OnGrenade();
        EXPECT_EQ(o->GetGrenadeType(), 1);
        // Both sides give type 1 and are told apart by the animation state. After one frame the
        // animator may still be blending, so the state is accepted as the current or the next one.
        Step(1, kDt);
        EXPECT_TRUE(o->animator()->GetCurrentAnimatorStateInfo(0).IsName(k.state) ||
                    o->animator()->GetNextAnimatorStateInfo(0).IsName(k.state))
            << k.state;
    }
    o->m_bGrenade = false;
    o->m_bCrouch = true;
    o->OnGrenade();
    EXPECT_FALSE(o->IsGrenade()) << "crouching";
}

// The edges run from the apex through 3 m to the side at 2 m ahead, so the half width is 1.5 times
// the distance ahead: at 0.5 m it is 0.75 m, and a point 1 m to the right is out. Height is not
// looked at, as the case 1.5 m up shows.
TEST_F(WeaponTest, TheMeleeWedgeTakesItsLeftEdgeAndNotItsRight) {
    using SoldierCombat::InMeleeWedge;
    const eng::Vec3 apex(0), right(1, 0, 0), fwd(0, 0, 1);
    struct Case { const char* what; eng::Vec3 at; bool hit; };
    const Case cases[] = {
        {"straight ahead at 2 m", {0, 0, 2}, true},
        {"1 m right, 0.5 m ahead", {1, 0, 0.5f}, false},
        {"on the left edge", {-3, 0, 2}, true},
        {"on the right edge", {3, 0, 2}, false},
        {"just inside the right edge", {2.99f, 0, 2}, true},
        {"beside the apex", {0.5f, 0, 0}, false},
        {"behind", {0, 0, -1}, false},
        {"ahead and above", {0, 1.5f, 1}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(InMeleeWedge(apex, right, fwd, c.at), c.hit) << c.what;
    // Turned: the wedge turns with the soldier.
    EXPECT_TRUE(InMeleeWedge(apex, eng::Vec3(0, 0, -1), eng::Vec3(1, 0, 0), eng::Vec3(2, 0, 0.5f)));
}

TEST_F(WeaponTest, CampaignStrikeLandsAfterItsPosesDelayOnTheNearestEnemy) {
    auto* director = world.CreateObject("Scripts")->AddComponent<FakeNPCManager>();
    PlayerNodeS* s = Campaign();
    ASSERT_TRUE(s);
    eng::GameObject* go = world.CreateObject("Zombie");
    // 0.2 m straight behind the soldier: inside, since the apex lies 1 m behind.
    go->transform().SetPosition(s->GetPosition() - 0.2f * s->transform().forward());
    auto* enemy = go->AddComponent<FakeNPC>();
    director->near = enemy;
    int strikes = 0;
    for (int tries = 0; tries < 40 && strikes < 4; ++tries) {
        enemy->hits.clear();
        s->m_idxMotion = 0;
        s->OnMelee();
        ASSERT_TRUE(s->m_bMelee);
        EXPECT_TRUE(s->m_bMeleeFinish);
        // The strike picks its pose, and both times depend on it, so the pose is read straight
        // after the press. Pose 1 lands after 0.25 s and recovers by 0.6 s, the others after 0.35
        // s and by 0.9 s.
        const int pose = s->m_idxMelee;
        const int frames = FramesUntil([&] { return !s->m_bMelee; });
        EXPECT_NEAR(frames * kDt, pose == 1 ? 0.25f : 0.35f, kDt) << "pose " << pose;
        ASSERT_EQ(enemy->hits.size(), 1u);
        EXPECT_FLOAT_EQ(enemy->hits[0].damage, 100) << "level 0: 0 x 25 + 100";
        EXPECT_FLOAT_EQ(enemy->hits[0].hitY, 0);
        EXPECT_EQ(enemy->hits[0].nMaxRand, -1);
        // m_bMelee falls when the blow lands, m_bMeleeFinish later. The recovery is measured from
        // the press, so the frames of both waits are added.
        const int rest = FramesUntil([&] { return !s->m_bMeleeFinish; });
        EXPECT_NEAR((frames + rest) * kDt, pose == 1 ? 0.6f : 0.9f, kDt) << "the recovery window";
        ++strikes;
    }
    EXPECT_EQ(director->nearAsked.back(), 1.6f);
    EXPECT_TRUE(Logged("OnMeleeAttack!"));
    // Refused while reloading.
    s->m_bReload = true;
    s->OnMelee();
    EXPECT_FALSE(s->m_bMelee);
    s->m_bReload = false;
    // An enemy beside the soldier is out of reach.
    go->transform().SetPosition(s->GetPosition() + 1.2f * s->transform().right());
    enemy->hits.clear();
    s->OnMelee();
    FramesUntil([&] { return !s->m_bMelee; });
    EXPECT_TRUE(enemy->hits.empty());
}

TEST_F(WeaponTest, OnlineStrikePicksAPoseAndResolvesAt0_3Seconds) {
    auto* registry = world.CreateObject("Scripts")->AddComponent<FakePlayerManager>();
    PlayerNode* s = Online(true);
    PlayerNode* target = Online(false, eng::Vec3(0, 0, 1.5f), 180);
    ASSERT_TRUE(s && target);
    registry->near = target;
    s->m_nMeleeCount = 3;
    s->OnMelee();
    ASSERT_TRUE(s->m_bMelee);
    // The change of the movement machine to Melee may still be queued right after the press, so a
    // pending event is accepted as well as the state itself.
    EXPECT_EQ(s->FSM_Move->pendingEvents() > 0 || MoveState(*s) == "Melee", true);
    EXPECT_GE(s->m_idxMelee, 0);
    EXPECT_LT(s->m_idxMelee, 3);
    EXPECT_EQ(s->GetWeaponByIndex(), s->m_idxMelee);
    EXPECT_NEAR(FramesUntil([&] { return !s->m_bMelee; }) * kDt, 0.3f, kDt);
    EXPECT_TRUE(Logged("pNearPlayer = soldier_1"));
    EXPECT_FALSE(Logged("Melee Power = ")) << "only the soldier's own device sends the strike";
    // Refused in cover for the local player.
    s->m_bCover = true;
    s->OnMelee();
    EXPECT_FALSE(s->m_bMelee);
}

}  // namespace
