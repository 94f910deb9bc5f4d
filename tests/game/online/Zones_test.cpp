// The zone the minimap runs on each device: the size tables, the phases at
// their rates with the master picking the later steps, the survival damage
// and force-field tint, the capture owner and points, the zone taken over
// from the master, and the room close.
#include "MatchScene.h"
#include "OnlineFixture.h"

#include "engine/gui/GuiContext.h"
#include "engine/render/Renderer.h"
#include "game/core/GameMode.h"
#include "game/online/GameState.h"
#include "game/online/PlayerManager.h"
#include "game/online/UX_Minimap.h"
#include "game/soldier/PlayerNode.h"

#include <cmath>

using namespace onlinetest;

namespace {

using Z = UX_Minimap;

TEST(ZoneSizes, ByModeAndStep) {
    struct Row {
        bool capture;
        int step;
        float start, end;  // start < 0: the sizes that stand are kept
    };
    // Survival steps chain: step 3 runs from 15 to 10 and step 4 goes on from 10 to 5. Capture
    // steps 8 and 9 repeat the 2 to 1 of step 5, while 6, 7 and 10 have no sizes of their own.
    const Row rows[] = {
        {false, 1, 30, 25}, {false, 2, 25, 15}, {false, 3, 15, 10}, {false, 4, 10, 5},    {false, 5, 5, 3},
        {false, 6, 3, 2},   {false, 7, 2, 1},   {false, 8, 1, 0.5f}, {false, 9, 0.5f, 0.1f}, {false, 10, -1, 0},
        {false, 0, -1, 0},  {true, 1, 15, 10},  {true, 2, 10, 5},    {true, 3, 5, 3},        {true, 4, 3, 2},
        {true, 5, 2, 1},    {true, 6, -1, 0},   {true, 7, -1, 0},    {true, 8, 2, 1},        {true, 9, 2, 1},
        {true, 10, -1, 0},
    };
    for (const Row& r : rows) {
        const auto sizes = Z::ZoneSizes(r.capture, r.step);
        SCOPED_TRACE(testing::Message() << (r.capture ? "capture" : "survival") << " step " << r.step);
        if (r.start < 0) {
            EXPECT_FALSE(sizes.has_value());
        } else {
            // An ASSERT, because the next two lines dereference the optional.
            ASSERT_TRUE(sizes.has_value());
            EXPECT_FLOAT_EQ(sizes->first, r.start);
            EXPECT_FLOAT_EQ(sizes->second, r.end);
        }
    }
}

// One device's match with its local soldier carrying the minimap, in a mode.
struct ZoneDevice {
    Device* d = nullptr;
    MatchScene m;
    PlayerNode* user = nullptr;
    UX_Minimap* map = nullptr;
};

// The order matters: the mode is set before the scene and minimap are built, and the soldier is
// registered with the registry and the state before it gets its minimap. One step then runs, so a
// caller's timing starts with that step already spent.
ZoneDevice MakeZoneDevice(Device& d, GameMode::GAMEMODE mode, eng::Vec3 at = eng::Vec3(0)) {
    ZoneDevice z;
    z.d = &d;
    d.In([&] { GameMode::inst().SetGameMode(mode); });
    z.m = MakeMatchScene(*d.world, d.net->localPlayer());
    d.In([&] {
        // The radar object stands at y = -500; the tests expect the blue zone at -541, which is 41
        // below it.
        d.world->CreateObject("prefRadar")->transform().SetPosition({0, -500, 0});
        z.user = HandSoldier(*d.world, d.net->localActor(), at, d.net->localPlayer() ? d.net->localPlayer()->nickname : "me");
        z.m.registry->SetUserNode(z.user, d.net->localPlayer());
        z.m.state->SetUserNode(z.user);
        z.user->AddUXMinimap();
        // The cast gives null if the soldier carries some other minimap, so a test should check
        // map before using it.
        z.map = dynamic_cast<UX_Minimap*>(z.user->GetMinimap());
    });
    d.Step();
    return z;
}

// Devices take turns within each round, so their separate timers advance together. Fifty rounds
// make one second.
void Steps(std::initializer_list<Device*> devices, int n) {
    for (int i = 0; i < n; ++i)
        for (Device* d : devices) d->Step();
}

// Height is dropped because the zones lie far below the ground the soldiers stand on.
float Horizontal(eng::Vec3 v) { return std::hypot(v.x, v.z); }

class ZoneTest : public OnlineTest {};

TEST_F(ZoneTest, SurvivalPhasesRunAtTheirRatesAndTheMasterPicksTheNextStep) {
    Device& a = Add("alice");
    Device& b = Add("bob");
    ASSERT_TRUE(Create(a, "zone"));
    ASSERT_TRUE(Join(b, "zone"));
    ZoneDevice ma = MakeZoneDevice(a, GameMode::SURVIVAL);
    ZoneDevice mb = MakeZoneDevice(b, GameMode::SURVIVAL);
    ASSERT_TRUE(ma.map && mb.map);
    // These are the sizes before any step. Step 1 then starts the blue zone at 30, where the white
    // one stood.
    EXPECT_FLOAT_EQ(ma.map->GetZoneSize(Z::BLUE), 50);
    EXPECT_FLOAT_EQ(ma.map->GetZoneSize(Z::WHITE), 30);
    EXPECT_NEAR(ma.map->GetZonePosition(Z::BLUE).y, -541, 1e-3);
    ASSERT_NE(ma.map->m_transForceField.get(), nullptr) << "survival has its force field";
    a.In([&] { eng::GUI::context().recorder().SetEnabled(true); });

    // 0.03 per second: the first step after about 33.3 s, on every device by its own timer.
    Steps({&a, &b}, 1650);
    // 1650 steps are 33 s, and 33 x 0.03 = 0.99, just short of the change. The next 30 steps bring
    // 33.6 s and carry the timer past 1.
    EXPECT_EQ(ma.map->m_ZoneState, Z::NONE);
    Steps({&a, &b}, 30);
    for (ZoneDevice* z : {&ma, &mb}) {
        EXPECT_EQ(z->map->m_ZoneState, Z::CHANGE);
        EXPECT_EQ(z->map->m_nZoneState, 1);
        EXPECT_FLOAT_EQ(z->map->m_fZoneBlueSize, 30);
        EXPECT_FLOAT_EQ(z->map->m_fZoneWhiteSize, 25);
        EXPECT_NEAR(Horizontal(z->map->GetZonePosition(Z::WHITE)), 0, 1e-4) << "step 1 keeps the centre";
    }
    EXPECT_TRUE(a.In([] { return eng::GUI::context().recorder().Find("SAFEZONE IS SET") != nullptr; }));
    EXPECT_TRUE(a.net->room()->open) << "not yet 60 s";

    // 0.015 per second: the shrink lasts about 66.7 s.
    Steps({&a, &b}, 3300);
    EXPECT_EQ(ma.map->m_ZoneState, Z::CHANGE);
    // The change came near step 1667, so about 3313 steps or 66.3 s have passed since. The
    // progress is 0.015 x 66.3 = 0.994, and 30 - 5 x 0.994 = 25.03.
    EXPECT_NEAR(ma.map->GetZoneSize(Z::BLUE), 25.03f, 0.05f);  // 66.3 s into the shrink
    Steps({&a, &b}, 60);
    for (ZoneDevice* z : {&ma, &mb}) {
        EXPECT_EQ(z->map->m_ZoneState, Z::PLAY);
        EXPECT_FLOAT_EQ(z->map->GetZoneSize(Z::BLUE), 25);
    }
    EXPECT_FALSE(a.In([] { return eng::GUI::context().recorder().Find("SAFEZONE IS SET") != nullptr; }));
    // About 100 s have been stepped by now, well past the 60 s. The check is made on the guest, so
    // the closing also has to travel through the server, hence the poll.
    EXPECT_TRUE(Until([&] { return !b.net->room()->open; })) << "the master closed the room after 60 s";

    // 0.02 per second on the master only: the next step 50 s later, sent to the others.
    Steps({&a, &b}, 2450);
    // 2450 steps add 49 s to the short stretch of PLAY already run, which is still under 1 / 0.02
    // = 50 s. The following 60 steps cross that limit.
    EXPECT_EQ(ma.map->m_ZoneState, Z::PLAY);
    Steps({&a, &b}, 60);
    EXPECT_EQ(ma.map->m_ZoneState, Z::CHANGE);
    EXPECT_EQ(ma.map->m_nZoneState, 2);
    // The centre is the master's pick, so only its range can be tested: 12.5 on either side, half
    // the blue size of 25. Afterwards this value serves as the reference for the guest.
    const eng::Vec2 centre = ma.map->m_vZonePosition;
    EXPECT_LE(std::abs(centre.x), 12.5f);
    EXPECT_LE(std::abs(centre.y), 12.5f);
    EXPECT_NEAR(ma.map->GetZonePosition(Z::WHITE).x, centre.x, 1e-4);
    // The guest does not choose step 2 itself, so its arrival is polled before the phase, centre
    // and sizes are compared.
    ASSERT_TRUE(Until([&] { return mb.map->m_nZoneState == 2; }));
    EXPECT_EQ(mb.map->m_ZoneState, Z::CHANGE);
    EXPECT_NEAR(mb.map->m_vZonePosition.x, centre.x, 1e-4);
    EXPECT_NEAR(mb.map->m_vZonePosition.y, centre.y, 1e-4);
    EXPECT_FLOAT_EQ(mb.map->m_fZoneBlueSize, 25);
    EXPECT_FLOAT_EQ(mb.map->m_fZoneWhiteSize, 15);
}

// The map must have a force field, so this works only for survival; a capture map has a null
// m_transForceField.
float SphereTint(const UX_Minimap& map) {
    auto* renderer = map.m_transForceField.get()->gameObject().GetComponent<eng::Renderer>();
    return renderer->material()->GetColor("_TintColor").r;
}

TEST_F(ZoneTest, OutsideTheSurvivalZoneTenDamageEveryHalfSecondInsideTheFieldBrightensNearItsEdge) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "field"));
    ZoneDevice z = MakeZoneDevice(a, GameMode::SURVIVAL);
    // The zone of step 1 once it holds: size 25 around (0, 0), radius 4.891 x 25.
    a.In([&] { z.map->ZoneInfoRPC(1, Z::PLAY, {0, 0}, 1); });
    // The radius is 4.891 x 25 = 122.275, so the first row stands at 123.275. The row exactly on
    // the edge takes damage too: the edge counts as outside.
    const float r = Z::kZoneScale * 25;
    struct Row {
        const char* where;
        float distance;
        float tint;
        float damage;  // over 1.2 s: two ticks
    };
    const Row rows[] = {
        {"1 unit outside", r + 1, 0, 20},
        {"on the edge", r, 0, 20},
        {"10 units inside", r - 10, 0.24f, 0},
        {"50 units inside", r - 50, 0, 0},
        {"at the centre", 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.where);
        // Health and the damage timer are reset for each row. Otherwise a part-filled timer from
        // one distance could add a tick to the next.
        z.user->m_fHP = 100;
        z.map->m_fHeartTime = 0;
        z.user->transform().SetPosition({0, 3, row.distance});
        // 60 steps are 1.2 s, with ticks at 0.5 and 1.0 s. Two ticks of 10 take 20, and a third
        // would need 1.5 s.
        for (int i = 0; i < 60; ++i) a.Step();
        EXPECT_NEAR(SphereTint(*z.map), row.tint, 1e-4);
        EXPECT_NEAR(100 - z.user->m_fHP, row.damage, 1e-4);
    }
    const eng::Transform* sphere = z.map->m_transForceField.get();
    EXPECT_NEAR(sphere->localScale().x, Z::kSphereScale * 25, 1e-3);
    EXPECT_NEAR(sphere->position().y, 0, 1e-4);
}

TEST_F(ZoneTest, TheCaptureOwnerChangesAndScoresAfterItsPause) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "capture"));
    ZoneDevice z = MakeZoneDevice(a, GameMode::TEAMMISSION, {100, 0, 100});
    EXPECT_EQ(z.map->m_transForceField.get(), nullptr) << "no force field outside survival";
    PlayerNode* blue = HandSoldier(*a.world, 50, {2, 0, 2});
    PlayerNode* red = HandSoldier(*a.world, 51, {-2, 0, 1});
    // Teams are counted from the registry's lists, not from the soldiers in the scene. The red
    // soldier already stands near the centre but does not contest the zone until mListRed names
    // it.
    z.m.registry->mListBlue = {blue};
    a.Step();
    EXPECT_EQ(z.map->m_pMissionTeam, PlayerManager::TEAM_BLUE);
    EXPECT_EQ(z.m.state->m_MissionTeam, PlayerManager::TEAM_BLUE);
    EXPECT_TRUE(z.m.state->m_bTeamChange);
    for (int i = 0; i < 160; ++i) a.Step();  // 3.2 s: the owner change still runs
    EXPECT_EQ(z.m.state->m_nBlueMission, 0);
    for (int i = 0; i < 100; ++i) a.Step();  // to 5.2 s: a point every half second after 3.33 s
    // From 3.33 s to 5.2 s there is room for points at about 3.83, 4.33 and 4.83 s, and for a
    // fourth if one falls right at 3.33 s. That is why a range is tested.
    EXPECT_GE(z.m.state->m_nBlueMission, 3);
    EXPECT_LE(z.m.state->m_nBlueMission, 4);

    // Both teams inside: nobody holds it and the points stop.
    z.m.registry->mListRed = {red};
    a.Step();
    EXPECT_EQ(z.m.state->m_MissionTeam, PlayerManager::TEAM_NONE);
    const int points = z.m.state->m_nBlueMission;
    // Two seconds would bring about four more points if blue still held the zone.
    for (int i = 0; i < 100; ++i) a.Step();
    EXPECT_EQ(z.m.state->m_nBlueMission, points);
    EXPECT_EQ(z.m.state->m_nRedMission, 0);
}

TEST_F(ZoneTest, AZoneTakenOverFromTheMasterInPlayOrInTheMiddleOfItsShrink) {
    Device& a = Add("alice");
    ASSERT_TRUE(Create(a, "takeover"));
    ZoneDevice z = MakeZoneDevice(a, GameMode::SURVIVAL);
    // The arguments are the step, the phase, the centre and the progress of the phase. The
    // centre's second number becomes the world z, so {4, 6} puts the zone at x = 4 and z = 6.
    a.In([&] { z.map->ZoneInfoRPC(3, Z::PLAY, {4, 6}, 1); });
    EXPECT_EQ(z.map->m_ZoneState, Z::PLAY);
    EXPECT_FLOAT_EQ(z.map->GetZoneSize(Z::BLUE), 10) << "the end size of step 3";
    EXPECT_NEAR(z.map->GetZonePosition(Z::BLUE).x, 4, 1e-4) << "placed on the centre at once";
    EXPECT_NEAR(z.map->GetZonePosition(Z::BLUE).z, 6, 1e-4);
    EXPECT_NEAR(z.map->GetZonePosition(Z::BLUE).y, -541, 1e-4);

    a.In([&] { z.map->ZoneInfoRPC(4, Z::CHANGE, {10, 6}, 0.5f); });
    EXPECT_NEAR(z.map->GetZonePosition(Z::BLUE).x, 4, 1e-4) << "the shrink goes on from where it stands";
    a.Step();
    // Step 4 goes from 10 to 5. It enters at progress 0.5, and one step of 0.02 s adds 0.0003, so
    // the size is 10 - 5 x 0.5003 = 7.4985.
    EXPECT_NEAR(z.map->GetZoneSize(Z::BLUE), 10 + (5 - 10) * (0.5f + 0.015f * kDt), 1e-3);
    EXPECT_GT(z.map->GetZonePosition(Z::BLUE).x, 4);

    // A phase of NONE leaves the phase as it stands.
    a.In([&] { z.map->ZoneInfoRPC(4, Z::NONE, {10, 6}, 0.5f); });
    EXPECT_EQ(z.map->m_ZoneState, Z::CHANGE);

    // Capture: steps 6 and 7 only move the zone, step 8 grows it back to 2 first.
    a.In([&] {
        GameMode::inst().SetGameMode(GameMode::TEAMMISSION);
        z.map->ZoneRandRPC(5, {0, 0});
        z.map->ZoneRandRPC(6, {3, 3});
    });
    // Step 5 of the capture table set 2 and 1, and step 6 has no sizes, so they stay. The survival
    // table would have left 3 and 2 here.
    EXPECT_FLOAT_EQ(z.map->m_fZoneBlueSize, 2);
    EXPECT_FLOAT_EQ(z.map->m_fZoneWhiteSize, 1);
    a.In([&] { z.map->ZoneRandRPC(8, {3, 3}); });
    EXPECT_FLOAT_EQ(z.map->GetZoneSize(Z::BLUE), 2);
    EXPECT_FLOAT_EQ(z.map->GetZoneSize(Z::WHITE), 1);
}

}  // namespace
