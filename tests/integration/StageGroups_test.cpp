// The stage groups of every stage number against the bands the campaign
// promises, and each group played in the stage scenes that serve it: one
// player marker, enemies spawning on the navigation mesh with a way to the
// soldier, mission points and waypoints the soldier can walk to.
#include "engine/core/Core.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/nav/NavSystem.h"
#include "engine/prefs/Prefs.h"
#include "game/campaign/NPCAgent.h"
#include "game/campaign/NPCManager.h"
#include "game/campaign/NPCNodeS.h"
#include "game/core/GameModeS.h"
#include "game/core/UserManager.h"
#include "game/core/UserSaveDataS.h"
#include "game/soldier/PlayerAgent.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Checks the stage data in two ways. The first two tests read the group and scene files as plain
// JSON, with no world running, and compare what a tree walk collects with the expected counts and
// ranges. The parameterized test then loads each group through its scene in a fresh world and asks
// the navigation mesh about positions and paths. Stage numbers run from 0 to this value inclusive,
// and the two-digit form of a number links a stage to its file and object names.
constexpr int kStages = 80;

// An absent or malformed file gives a discarded value instead of an exception, which callers can
// test with is_discarded().
json Read(const fs::path& p) {
    std::ifstream f(p);
    return json::parse(f, nullptr, false);
}

// Pads to at least two digits, so 7 gives "07" and 80 gives "80"; the buffer has room for seven
// characters.
std::string Number(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d", n);
    return buf;
}

// The kind is both the folder and the choice of prefix: "NPC" with 7 reads NPC/NPCGroup_07.json,
// and another kind takes "PropGroup_". The std::string in the comparison makes it compare text
// rather than pointers.
json Group(const char* kind, int n) {
    return Read(fs::path(MURK_DATA_DIR) / "resources/Models/Group" / kind / (std::string(kind == std::string("NPC") ? "NPCGroup_" : "PropGroup_") + Number(n) + ".json"));
}

// Every object of a tree, depth first.
template <class F>
void Walk(const json& o, F&& f) {
    // The root is visited as well, and it need not have a name or tag, so visitors read fields
    // through value() with a default.
    f(o);
    if (auto it = o.find("children"); it != o.end())
        for (const json& c : *it) Walk(c, f);
    // Following "objects" as well as "children" lets one walk serve both group and scene files.
    if (auto it = o.find("objects"); it != o.end())
        for (const json& c : *it) Walk(c, f);
}

// Returns the first component of that type, or null. The pointer refers into the given JSON, so it
// must not outlive that tree.
const json* Component(const json& o, const std::string& type) {
    if (auto it = o.find("components"); it != o.end())
        for (const json& c : *it)
            if (c.value("type", "") == type) return &c;
    return nullptr;
}

// The indexes 0..n-1, each at least once, nothing else.
bool Dense(const std::set<int>& s) { return s.empty() || (*s.begin() == 0 && *s.rbegin() == static_cast<int>(s.size()) - 1); }

// One enemy placement as read from its NPCAgent. Wave, kind and state are -1 when the field is
// absent, while cover falls back to 0.
struct Spawn {
    int wave, kind, state, cover;
};

// Spawns stay in a list because enemies are counted per wave; the sets drop repeats, since only
// which indexes occur matters there.
struct GroupFacts {
    std::vector<Spawn> spawns;
    std::set<int> waves, splines, pointWaves;
    int endZones = 0;
};

// Gathers everything in a single walk. The file check is an EXPECT because a fatal ASSERT cannot
// be used in a function that returns a value.
GroupFacts Facts(int n) {
    GroupFacts g;
    const json npc = Group("NPC", n);
    EXPECT_FALSE(npc.is_discarded()) << "NPCGroup_" << Number(n);
    Walk(npc, [&](const json& o) {
        if (o.value("name", "") == "EndZone") ++g.endZones;
        if (const json* a = Component(o, "NPCAgent")) {
            g.spawns.push_back({a->value("m_idxWave", -1), a->value("m_NPCType", -1), a->value("m_NPCState", -1), a->value("m_idxCover", 0)});
            // A missing wave index enters the set as -1, so {-1, 0, 1} fails the Dense check
            // instead of going unnoticed.
            g.waves.insert(a->value("m_idxWave", -1));
        }
        if (const json* s = Component(o, "SplineAgent")) g.splines.insert(s->value("m_index", -1));
        if (const json* p = Component(o, "PointAgent")) g.pointWaves.insert(p->value("m_idxWave", -1));
    });
    return g;
}

// Both range tests rely on the enumerators of a family staying consecutive in NPCManager; a kind
// inserted between them would be counted as a member.
bool IsBoss(int kind) { return kind >= NPCManager::BOSS_01 && kind <= NPCManager::BOSS_04; }
bool IsMonster(int kind) { return kind >= NPCManager::MONSTER_01 && kind <= NPCManager::MONSTER_03; }

// Each stage is checked against its own limits while tallies build up across all of them; the
// checks after the loop then prove that the campaign as a whole uses every enemy kind and the
// listed start states.
TEST(StageGroups, EveryStageNumberKeepsItsBands) {
    std::set<int> kinds, states;
    std::map<int, int> bossStages;
    int missionStages = 0, coverSoldiers = 0, shieldStages = 0, finishStages = 0;
    for (int n = 0; n <= kStages; ++n) {
        SCOPED_TRACE("stage " + std::to_string(n));
        const int s = n == 0 ? 1 : n;  // stage 0 plays as stage 1
        const GroupFacts g = Facts(n);
        ASSERT_FALSE(g.spawns.empty());
        EXPECT_TRUE(Dense(g.waves)) << "wave indexes with a gap";
        // Integer division adds a wave every twenty stages: stage 1 has 2, stage 20 has 3 and
        // stage 80 has 6.
        EXPECT_EQ(static_cast<int>(g.waves.size()), 2 + s / 20) << "waves";
        std::map<int, int> perWave;
        bool boss = false;
        for (const Spawn& sp : g.spawns) {
            ++perWave[sp.wave];
            kinds.insert(sp.kind);
            states.insert(sp.state);
            EXPECT_TRUE(sp.kind >= 0 && sp.kind < NPCManager::MAX) << sp.kind;
            if (IsBoss(sp.kind)) {
                boss = true;
                // Tallied per boss spawn and kind, leaving stage 0 out because it is not a
                // campaign stage of its own.
                if (n > 0) ++bossStages[sp.kind];
            }
            EXPECT_FALSE(IsMonster(sp.kind) && s < 11) << "a monster before stage 11";
            EXPECT_FALSE(sp.kind == NPCManager::SOLDIER_01 && s < 21) << "a rifle soldier before stage 21";
            EXPECT_FALSE(sp.kind == NPCManager::FLY_01 && s < 31) << "a flyer before stage 31";
            // The condition adds 1 or 0, counting rifle soldiers whose cover field is exactly 1.
            coverSoldiers += sp.kind == NPCManager::SOLDIER_01 && sp.cover == 1;
        }
        // The minimum rises by one every eight stages: 3 enemies per wave at stage 7, 4 at stage 8
        // and 13 at stage 80.
        for (const auto& [w, count] : perWave) EXPECT_GE(count, 3 + s / 8) << "wave " << w;
        // Uses n rather than s, and needs n > 0 because 0 % 10 is also 0. The equality works both
        // ways: a missing boss fails just as an extra one does.
        EXPECT_EQ(boss, n > 0 && n % 10 == 0) << "a boss on every tenth stage only";

        // Waypoints run 0..m-1; mission points open waves after the first.
        EXPECT_TRUE(Dense(g.splines)) << "waypoint indexes with a gap";
        // The wave must also have enemies in this group, or the point would open an empty wave.
        for (int w : g.pointWaves) EXPECT_TRUE(w >= 1 && g.waves.count(w)) << "mission point for wave " << w;
        // Counts a stage only if it has both mission points and waypoints.
        missionStages += !g.pointWaves.empty() && !g.splines.empty();
        EXPECT_LE(g.endZones, 1);

        int shields = 0, finish = 0;
        Walk(Group("Prop", n), [&](const json& o) {
            shields += o.value("name", "") == "Shield_01";
            finish += o.value("tag", "") == "Finish";
            EXPECT_NE(o.value("name", ""), "EndZone") << "escape zones belong to enemy groups";
        });
        shieldStages += shields > 0;
        finishStages += finish > 0;
        // Also an equality in both directions: a "Finish" prop without a mission point fails too.
        // It compares presence, not the number of each.
        EXPECT_EQ(finish > 0, !g.pointWaves.empty()) << "a barricade before each mission point";
    }
    // MAX is the exclusive upper bound of the kinds, so a kind added before it must be placed in
    // some stage for this to pass.
    for (int k = 0; k < NPCManager::MAX; ++k) EXPECT_TRUE(kinds.count(k)) << "enemy kind " << k << " unused";
    for (int k = NPCManager::BOSS_01; k <= NPCManager::BOSS_04; ++k) EXPECT_GE(bossStages[k], 2) << "boss kind " << k;
    for (int st : {NPCNodeS::CRAWL, NPCNodeS::GROUND, NPCNodeS::CELLING, NPCNodeS::SHOUT, NPCNodeS::RIFLEIDLE})
        EXPECT_TRUE(states.count(st)) << "start state " << st << " unused";
    EXPECT_GE(missionStages, 10);
    EXPECT_GT(coverSoldiers, 0) << "a rifle soldier behind cover";
    EXPECT_GT(shieldStages, 0);
    EXPECT_GT(finishStages, 0);
}

// Works on the scene files alone, so it sees what is authored in them and not the groups that
// loading a stage brings in.
TEST(StageGroups, ScenesHoldOnePlayerMarkerAndNoEscapeZone) {
    std::set<int> intros;
    for (const char* scene : {"KX_01_G", "KX_02_G", "KX_03_G", "KX_04_G", "KX_05_G", "KX_Bouns"}) {
        SCOPED_TRACE(scene);
        const json j = Read(fs::path(MURK_DATA_DIR) / "scenes" / (std::string(scene) + ".json"));
        ASSERT_FALSE(j.is_discarded());
        int players = 0, loaders = 0, ends = 0;
        Walk(j, [&](const json& o) {
            if (const json* p = Component(o, "PlayerAgent")) {
                ++players;
                EXPECT_EQ(o.value("tag", ""), "Player");
                // An absent field counts as intro 0.
                intros.insert(p->value("m_idxIntro", 0));
            }
            loaders += Component(o, "WorldManager") != nullptr;
            ends += o.value("name", "") == "EndZone";
        });
        EXPECT_EQ(players, 1);
        EXPECT_EQ(loaders, 1);
        EXPECT_EQ(ends, 0) << "an escape zone in a scene makes every stage of it an escape";
    }
    // Six scenes with one marker each must cover exactly these four values; repeats collapse in
    // the set, but a fifth value fails.
    EXPECT_EQ(intros, (std::set<int>{0, 1, 2, 3})) << "intro kinds over the scenes";
}

// ---- each group in its scene ------------------------------------------------------------------

struct Band {
    const char* scene;
    // Both ends are included, so a band of 0, 0 plays stage 0 alone.
    int first, last;
};
// GoogleTest finds this by its name and signature and uses it to show the parameter in readable
// form.
void PrintTo(const Band& b, std::ostream* os) { *os << b.scene << " stages " << b.first << ".." << b.last; }

class GroupInScene : public ::testing::TestWithParam<Band> {};

// On the mesh: a mesh point below or above, closer than the enemies' radius
// (0.4 m, by which the mesh keeps off walls and cover; a rifle soldier's
// post behind a low cover lies just inside that margin).
bool OnMesh(const eng::NavMeshWorld& nav, eng::Vec3 p, eng::Vec3* at) {
    // The search reaches 0.6 m, wider than the accepted offset, because the point found may lie at
    // another height. On success it is handed back through "at" for use as a path end.
    if (!nav.SamplePosition(p, 0.6f, at)) return false;
    // Only the horizontal offset counts: 0.2 m on both axes is about 0.28 and passes, 0.25 m on
    // both is about 0.35 and fails.
    return std::hypot(at->x - p.x, at->z - p.z) < 0.3f;
}

// A path being returned is not enough: its last corner must lie within 0.3 m of the goal
// horizontally, which rejects a path that stops short.
bool Reaches(const eng::NavMeshWorld& nav, eng::Vec3 from, eng::Vec3 to) {
    std::vector<eng::Vec3> corners;
    if (!nav.CalculatePath(from, to, corners)) return false;
    return std::hypot(corners.back().x - to.x, corners.back().z - to.z) < 0.3f;
}

// Every stage of the band gets its own world, so no objects or log lines carry over from the stage
// before. An ASSERT that fails ends the whole band, while an EXPECT lets the remaining stages run.
TEST_P(GroupInScene, SpawnsOnTheMeshReachTheSoldierAndPointsAreWalkable) {
    // SDL's dummy driver lets the test run on machines without an audio device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const Band b = GetParam();
    for (int n = b.first; n <= b.last; ++n) {
        SCOPED_TRACE(std::string(b.scene) + " stage " + std::to_string(n));
        eng::WorldOptions o;
        o.dataDir = MURK_DATA_DIR;
        eng::World w(o);
        w.MakeCurrent();
        w.log().SetCapture(true);
        eng::UseMemoryPrefs(w);
        w.Service<eng::Input>();
        eng::GUI::Install(w);
        UserSaveDataS::inst();
        GameModeS::inst().SetGameMode(GameModeS::STAGE);
        // Mode and stage are set before the scene loads, since the group lookups right after
        // LoadScene expect this number's groups.
        UserManager::inst().SetStage(n);
        ASSERT_TRUE(w.scenes().LoadScene(b.scene));
        // No Step has run yet, so both groups must already exist when LoadScene returns.
        ASSERT_TRUE(w.Find("NPCGroup_" + Number(n)));
        ASSERT_TRUE(w.Find("PropGroup_" + Number(n)));
        const auto markers = w.FindObjectsOfType<PlayerAgent>();
        ASSERT_EQ(markers.size(), 1u) << "player markers";
        auto& nav = w.Service<eng::NavMeshWorld>();
        ASSERT_TRUE(nav.hasNavMesh());
        eng::Vec3 player;
        // Keeps the mesh point under the marker in "player", the common end of all the path checks
        // below.
        ASSERT_TRUE(OnMesh(nav, markers[0]->GetPosition(), &player)) << "the soldier's start";

        int spawns = 0;
        for (eng::GameObject* go : w.FindAllWithTag("Respawn")) {
            auto* a = go->GetComponent<NPCAgent>();
            // The tag alone does not make an enemy; objects without an NPCAgent are left out of
            // the count.
            if (!a) continue;
            ++spawns;
            const eng::Vec3 p = go->transform().position();
            eng::Vec3 q;
            EXPECT_TRUE(OnMesh(nav, p, &q)) << go->name() << " off the mesh at " << p.x << ", " << p.z;
            // Starts from the mesh point q, not the raw spawn position, and runs from enemy to
            // soldier; the checks below run the other way.
            EXPECT_TRUE(Reaches(nav, q, player)) << go->name() << " has no way to the soldier";
        }
        EXPECT_GT(spawns, 0);
        for (const char* tag : {"MissionPoint", "Spline"})
            for (eng::GameObject* go : w.FindAllWithTag(tag)) {
                eng::Vec3 q;
                const eng::Vec3 p = go->transform().position();
                // The order matters: OnMesh fills q, and && keeps Reaches from running if it did
                // not find a point close enough.
                EXPECT_TRUE(OnMesh(nav, p, &q) && Reaches(nav, player, q)) << go->name() << " out of the soldier's reach";
            }
        // Optional, as a group may have no escape zone.
        if (eng::GameObject* end = w.Find("EndZone")) {
            eng::Vec3 q;
            EXPECT_TRUE(OnMesh(nav, end->transform().position(), &q) && Reaches(nav, player, q)) << "the escape zone";
        }
        // Stricter than a search for known messages: a single line above Info fails the stage.
        for (const auto& l : w.log().Captured())
            EXPECT_EQ(l.level, eng::LogLevel::Info) << l.message;
    }
}

// Stage 0 (a scene started on its own) in every scene, then each stage number
// in the scene that serves it; stages 1 to 40 are also what the shooting and
// minigun modes play there.
INSTANTIATE_TEST_SUITE_P(Stages, GroupInScene,
                         ::testing::Values(Band{"KX_01_G", 0, 10}, Band{"KX_02_G", 0, 0}, Band{"KX_02_G", 11, 20},
                                           Band{"KX_03_G", 0, 0}, Band{"KX_03_G", 21, 30}, Band{"KX_04_G", 0, 0},
                                           Band{"KX_04_G", 31, 40}, Band{"KX_05_G", 0, 0}, Band{"KX_05_G", 41, 50},
                                           Band{"KX_05_G", 51, 60}, Band{"KX_05_G", 61, 70}, Band{"KX_05_G", 71, 80},
                                           Band{"KX_Bouns", 0, 0}),
                         [](const auto& info) {
                             // The range is part of the name because test names must be unique and
                             // a scene can serve several bands, as in "KX_05_G_41_50" and
                             // "KX_05_G_51_60".
                             return std::string(info.param.scene) + "_" + Number(info.param.first) + "_" + Number(info.param.last);
                         });

}  // namespace
