// The registry's services on soldier positions: networked grenades (launch,
// damage radius, the local shake, a thrower who left), radar points on
// teammates, the capture-zone occupancy and the melee target search.
#include "MatchScene.h"
#include "OnlineFixture.h"

#include "engine/core/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameMode.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/soldier/IUXPlayer.h"
#include "game/soldier/PlayerNode.h"

#include <algorithm>
#include <cmath>

using namespace onlinetest;

namespace {

// A heads-up display that records the vibration requests it is handed.
struct VibrationHud : eng::Component, IUXPlayer {
    // Strengths in the order they were requested; a test clears the list before each explosion.
    std::vector<float> vibrations;
    void Clear() override {}
    void SetDamage(float) override {}
    void OnSniper(bool) override {}
    void OnSniperTime(float) override {}
    void SetButtonType(int) override {}
    int GetButtonType() const override { return MAX; }
    void OnVibration(float fPower) override { vibrations.push_back(fPower); }
};

}  // namespace

ENG_COMPONENT(VibrationHud) { r.Implements<IUXPlayer>(); }

namespace {

// The view number that ties a shell to its thrower: the soldier is registered with it and AddShell
// is given the same one.
constexpr int kThrowerView = 501;
// Health taken from a soldier who is hit: 100 goes down to 60.
constexpr float kPower = 40;

// One device in a room with a hand-built match scene. The zone and melee tests use it as well, for
// its registry, without a shell.
class GrenadeTest : public OnlineTest {
protected:
    // The room comes before the scene, because MakeMatchScene needs the local player of the joined
    // room.
    void SetUp() override {
        OnlineTest::SetUp();
        a = &Add("alice");
        ASSERT_TRUE(Create(*a, "grenades"));
        m = MakeMatchScene(*a->world, a->net->localPlayer());
        a->Step();  // the registry's first frame: PLAYING, the team lists left alone
    }
    // Runs the first queued shell: once it is launched its grenade is held
    // still at `at`, then it explodes there.
    void Explode(eng::Vec3 at) {
        // A reference to the registry's live queue, so the loops below see shells launch and leave
        // as the frames run.
        auto& shells = m.registry->mListShell;
        ASSERT_FALSE(shells.empty());
        for (int i = 0; i < 100 && !shells.front().bShoot; ++i) a->Step();
        ASSERT_TRUE(shells.front().bShoot);
        eng::GameObject* grenade = shells.front().transNode.get();
        ASSERT_NE(grenade, nullptr) << "the launch spawns the grenade";
        // Without this the physics would carry the grenade away from the chosen point before it
        // explodes.
        if (auto* body = grenade->GetComponent<eng::Rigidbody>()) body->SetKinematic(true);
        grenade->transform().SetPosition(at);
        const std::size_t before = shells.size();
        // The explosion is recognised by the queue getting shorter by one. The limit of 200 frames
        // turns a grenade that fails to go off into a failed check and not an endless loop.
        for (int i = 0; i < 200 && shells.size() == before; ++i) a->Step();
        ASSERT_EQ(shells.size(), before - 1);
    }
    // Builds a soldier and enters it in the registry under its actor number. The defaults suit a
    // bystander: view 0 is not the thrower's, and "soldier_1" is an object name the blast accepts.
    PlayerNode* Register(int actor, eng::Vec3 at, const std::string& name = "soldier", int view = 0,
                         const std::string& object = "soldier_1") {
        return a->In([&] {
            PlayerNode* node = HandSoldier(*a->world, actor, at, name, view, object);
            m.registry->AddPlayer(actor, node);
            return node;
        });
    }

    Device* a = nullptr;
    MatchScene m;
};

// The thrower stands at the very centre, so distance cannot be what spares it; its full health at
// the end comes from being the thrower.
TEST_F(GrenadeTest, TheBlastHitsLivingSoldiersWithinSevenUnitsButNeverItsThrower) {
    const eng::Vec3 blast{10, 0, 10};
    PlayerNode* thrower = Register(1, blast, "thrower", kThrowerView);
    struct Row {
        const char* what;
        eng::Vec3 offset;
        const char* object;
        bool dead;
        bool hit;
    };
    // Each row changes one condition. Exactly 7 away is already outside. The third offset has a
    // height of 4 and a depth of about 5.62, and 16 + 31.61 = 6.9 x 6.9, so its full length is
    // 6.9.
    const Row rows[] = {
        {"6.9 away (a teammate or not)", {6.9f, 0, 0}, "soldier_1", false, true},
        {"exactly 7 away", {0, 0, 7}, "soldier_1", false, false},
        {"6.9 away in 3D", {0, 4, std::sqrt(6.9f * 6.9f - 16)}, "soldier_1", false, true},
        {"dead beside it", {1, 0, 0}, "soldier_1", true, false},
        {"a soldier object of another name", {1, 0, 0}, "prefSoldier_ru", false, false},
    };
    std::vector<PlayerNode*> nodes;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        // Actor 1 is the thrower, so the rows take the numbers from 2 upwards.
        nodes.push_back(Register(static_cast<int>(i) + 2, blast + rows[i].offset, rows[i].what, 0, rows[i].object));
        nodes.back()->m_bDeath = rows[i].dead;
    }
    a->In([&] { m.registry->AddShell(kThrowerView, kPower); });
    Explode(blast);
    for (std::size_t i = 0; i < std::size(rows); ++i)
        EXPECT_FLOAT_EQ(nodes[i]->m_fHP, rows[i].hit ? 100 - kPower : 100) << rows[i].what;
    EXPECT_FLOAT_EQ(thrower->m_fHP, 100);
}

// The strength falls in a straight line from 0.5 at the centre to nothing at 50 units: at 25 it is
// 0.5 x (1 - 25 / 50) = 0.25.
TEST_F(GrenadeTest, TheLocalShakeFadesOutToFiftyUnits) {
    const eng::Vec3 blast{0, 0, 0};
    // The thrower stands far from the blast but has to exist, since a shell whose thrower is
    // missing is dropped before its launch.
    Register(1, {0, 0, -80}, "thrower", kThrowerView);
    PlayerNode* user = Register(a->net->localActor(), blast);
    auto* hud = a->In([&] {
        m.registry->SetUserNode(user, a->net->localPlayer());
        // The recording display is attached to the local soldier and set as its m_pUXPlayer, so
        // the shake requests end up in its list.
        auto* h = user->gameObject().AddComponent<VibrationHud>();
        user->m_pUXPlayer = h;
        return h;
    });
    const std::pair<float, float> rows[] = {{0, 0.5f}, {25, 0.25f}, {50, -1}, {60, -1}};  // distance, vibration (-1: none)
    for (const auto& [distance, vibration] : rows) {
        SCOPED_TRACE(distance);
        hud->vibrations.clear();
        // At distance 0 the soldier is also hit, so health is put back to full for each round. The
        // power of 1 keeps that hit small.
        user->m_fHP = 100;
        user->transform().SetPosition(blast + eng::Vec3(0, 0, distance));
        a->In([&] { m.registry->AddShell(kThrowerView, 1); });
        Explode(blast);
        if (vibration < 0) {
            // From 50 units on there must be no request at all; one with strength 0 would fail
            // here.
            EXPECT_TRUE(hud->vibrations.empty());
        } else {
            ASSERT_EQ(hud->vibrations.size(), 1u);
            EXPECT_NEAR(hud->vibrations[0], vibration, 1e-4);
        }
    }
}

// Takes the thrower away at two moments. Before the launch the shell is dropped without a grenade;
// after it the grenade runs its course but does no damage.
TEST_F(GrenadeTest, AShellWhoseThrowerLeftIsDroppedAndALateOneExplodesHarmlessly) {
    // One unit from the later blast at the origin, well within its reach, so unchanged health at
    // the end can only be due to the missing thrower.
    PlayerNode* victim = Register(2, {0, 0, 1});
    // The thrower is gone before the launch: the shell leaves the queue.
    a->In([&] { m.registry->AddShell(kThrowerView, kPower); });
    // 29 frames stay just below the launch time and the 3 further ones pass it, so the shell must
    // wait its time before it is dropped.
    for (int i = 0; i < 29; ++i) a->Step();
    EXPECT_EQ(m.registry->mListShell.size(), 1u) << "not yet 0.6 s";
    for (int i = 0; i < 3; ++i) a->Step();
    EXPECT_TRUE(m.registry->mListShell.empty());
    EXPECT_TRUE(a->LoggedPrefix("ProcessingShell: thrower 501 gone"));

    // Gone after the launch: the grenade still explodes, without damage.
    PlayerNode* thrower = Register(1, {0, 0, -3}, "thrower", kThrowerView);
    a->In([&] { m.registry->AddShell(kThrowerView, kPower); });
    for (int i = 0; i < 40 && !m.registry->mListShell.front().bShoot; ++i) a->Step();
    ASSERT_TRUE(m.registry->mListShell.front().bShoot);
    a->In([&] { a->world->DestroyNow(&thrower->gameObject()); });
    // The shell is already launched, so Explode skips its first wait and goes straight to placing
    // the grenade.
    Explode({0, 0, 0});
    EXPECT_FLOAT_EQ(victim->m_fHP, 100);
}

// The two team lists decide who is blue or red, so the soldiers are pushed into them directly and
// need no players behind them.
TEST_F(GrenadeTest, TheCaptureZoneBelongsToTheOnlyTeamStandingInIt) {
    struct Soldier {
        bool blue;
        eng::Vec3 at;
        bool dead;
    };
    struct Case {
        const char* what;
        std::vector<Soldier> soldiers;
        int owner;
    };
    // The cases stand 0.1 inside and 0.1 outside this radius. The soldier 50 units up still
    // counts, so height plays no part in the distance.
    const float edge = PlayerManager::kZoneScale;  // radius of a zone of size 1
    const Case cases[] = {
        {"nobody", {}, PlayerManager::TEAM_NONE},
        {"a living blue and a dead red", {{true, {1, 0, 0}, false}, {false, {0, 0, 1}, true}}, PlayerManager::TEAM_BLUE},
        {"one of each", {{true, {1, 0, 0}, false}, {false, {0, 0, 1}, false}}, PlayerManager::TEAM_NONE},
        {"red alone, high above", {{false, {0, 50, edge - 0.1f}, false}}, PlayerManager::TEAM_RED},
        {"red just outside", {{false, {edge + 0.1f, 0, 0}, false}}, PlayerManager::TEAM_NONE},
    };
    // Runs on across the cases, so no two soldiers share a number, although those of earlier cases
    // remain in the world.
    int actor = 10;
    for (const Case& c : cases) {
        // Without emptying both lists the soldiers of the previous case would still hold the zone
        // or contest it.
        m.registry->mListBlue.clear();
        m.registry->mListRed.clear();
        for (const Soldier& s : c.soldiers) {
            PlayerNode* node = a->In([&] { return HandSoldier(*a->world, ++actor, s.at); });
            node->m_bDeath = s.dead;
            (s.blue ? m.registry->mListBlue : m.registry->mListRed).push_back(node);
        }
        EXPECT_EQ(m.registry->GetMissionTeam({0, 0, 0}, 1), c.owner) << c.what;
    }
}

TEST_F(GrenadeTest, TheMeleeSearchTakesTheFirstRegisteredEnemyInReach) {
    a->In([] { GameMode::inst().SetGameMode(GameMode::SURVIVAL); });  // no teams to compare
    PlayerNode* asking = Register(1, {0, 0, 0});
    // Actor 2 at 1.5 units and actor 3 at 0.5 are both within the reach of 2.2; the search stops
    // at actor 2 because it was registered earlier.
    PlayerNode* far = Register(2, {0, 0, 1.5f});
    Register(3, {0, 0, 0.5f});
    EXPECT_EQ(m.registry->GetNearPlayer(asking, 2.2f, true), far) << "the first in map order, not the nearest";
    far->m_bDeath = true;  // the dead are not excluded
    EXPECT_EQ(m.registry->GetNearPlayer(asking, 2.2f, true), far);
    // The closest soldier is 0.5 away, beyond 0.4. The asking soldier is at distance 0 and still
    // not returned, so it is left out of its own search.
    EXPECT_EQ(m.registry->GetNearPlayer(asking, 0.4f, true), nullptr);
}

class RadarTest : public OnlineTest {};

// Counts direct children by name, so a point added twice shows up as 2.
int RadarPoints(PlayerNode* node) {
    int n = 0;
    for (eng::Transform* child : node->transform().children()) n += child->gameObject().name() == "prefRadarPoint" ? 1 : 0;
    return n;
}

TEST_F(RadarTest, TeammatesGetOnePointPerRadarCallUntilTheyRespawn) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    Device& c = Add("carol");
    ASSERT_TRUE(Create(a, "radar"));
    ASSERT_TRUE(Join(b, "radar"));
    ASSERT_TRUE(Join(c, "radar"));
    a.In([&] { a.net->SetTeam(PlayerManager::TEAM_BLUE); });
    b.In([&] { b.net->SetTeam(PlayerManager::TEAM_BLUE); });
    c.In([&] { c.net->SetTeam(PlayerManager::TEAM_RED); });
    // Team changes travel through the room. Alice's device must know both before it marks anyone,
    // or the comparison of teams would use old values.
    ASSERT_TRUE(Until([&] {
        const eng::NetPlayer* pb = a.net->FindPlayer(b.net->localActor());
        const eng::NetPlayer* pc = a.net->FindPlayer(c.net->localActor());
        return pb && pc && pb->team == PlayerManager::TEAM_BLUE && pc->team == PlayerManager::TEAM_RED;
    }));
    MatchScene m = MakeMatchScene(*a.world, a.net->localPlayer());
    PlayerNode* user = HandSoldier(*a.world, a.net->localActor());
    // Placed at height 2 and off the centre, so the later check can tell a point pinned in height
    // from one that merely sits on its soldier.
    PlayerNode* mate = HandSoldier(*a.world, b.net->localActor(), {5, 2, 5});
    PlayerNode* enemy = HandSoldier(*a.world, c.net->localActor());
    a.In([&] {
        m.registry->SetUserNode(user, a.net->localPlayer());
        for (PlayerNode* n : {user, mate, enemy}) m.registry->AddPlayer(n->actorNr, n);
        // Called twice on purpose: the first call sets m_bHelp on the teammate, and the second has
        // to skip it because of that.
        m.registry->UpdatePlayerRadar();
        m.registry->UpdatePlayerRadar();
    });
    EXPECT_EQ(RadarPoints(mate), 1) << "marked after the first call";
    EXPECT_TRUE(mate->m_bHelp);
    EXPECT_EQ(RadarPoints(enemy), 0);
    EXPECT_EQ(RadarPoints(user), 0);
    a.Step();
    ASSERT_EQ(RadarPoints(mate), 1);
    // The newest child, which is the point just added. It follows the soldier in x while its
    // height is fixed.
    const eng::Transform* point = mate->transform().children().back();
    EXPECT_NEAR(point->position().y, PlayerManager::kRadarHeight, 1e-3) << "pinned to the radar height";
    EXPECT_NEAR(point->position().x, 5, 1e-3);

    // A respawn clears the mark: the next call adds a further point.
    a.In([&] {
        mate->m_bHelp = false;
        m.registry->UpdatePlayerRadar();
    });
    EXPECT_EQ(RadarPoints(mate), 2);

    // The registration's own step (2 s later) marks teammates, the local soldier included.
    Frames(110);
    // The repeated call left the local soldier out; the step that follows registration does not.
    EXPECT_EQ(RadarPoints(user), 1);
    // One from the first call, one after the respawn and one from the delayed step, which adds its
    // point even though the soldier was marked already.
    EXPECT_EQ(RadarPoints(mate), 3);
    EXPECT_EQ(RadarPoints(enemy), 0);

    // Nothing in survival.
    a.In([&] {
        GameMode::inst().SetGameMode(GameMode::SURVIVAL);
        m.registry->AddPlayerRadar(mate);
    });
    EXPECT_EQ(RadarPoints(mate), 3);
}

}  // namespace
