// What the match overlays draw and offer: the full-screen minimap's scale,
// circles and markers per map, and a knocked-down teammate's marker with its
// revive prompt.
#include "MatchScene.h"
#include "OnlineFixture.h"

#include "engine/core/Resources.h"
#include "engine/gui/GuiContext.h"
#include "engine/render/Camera.h"
#include "game/core/GameData.h"
#include "game/core/GameMode.h"
#include "game/online/GameState.h"
#include "game/online/LevelManager.h"
#include "game/online/PlayerManager.h"
#include "game/online/UX_Minimap.h"
#include "game/online/UX_NPCStatus.h"
#include "game/soldier/PlayerNode.h"

#include <map>

using namespace onlinetest;

namespace {

// The centres of the squares one GUI frame draws, by texture.
struct DrawnSquares {
    // Keyed by address, so a lookup finds squares only if the test holds the same texture object
    // the overlay drew with. The map does not keep the textures alive.
    std::map<const eng::Texture2D*, std::vector<eng::Vec2>> centres;

    // Adds to what is already there, since a frame may hand over more than one list; Draw()
    // empties the record first. Every six vertices are taken as one square, and an incomplete rest
    // at the end of a batch is left out.
    void Take(const eng::GuiDrawList& list) {
        for (const auto& batch : list.batches)
            for (std::size_t q = batch.first; q + 6 <= batch.first + batch.count; q += 6) {
                // The bounds start inside out, so the first vertex sets both corners and the order
                // of the six does not matter.
                eng::Vec2 lo(1e9f), hi(-1e9f);
                for (std::size_t i = q; i < q + 6; ++i) {
                    lo = glm::min(lo, list.vertices[i].pos);
                    hi = glm::max(hi, list.vertices[i].pos);
                }
                centres[batch.texture].push_back((lo + hi) / 2.0f);
            }
    }
    // A texture that was not drawn gives an empty list, so callers can ask for the size without a
    // check.
    std::vector<eng::Vec2> Of(const std::shared_ptr<eng::Texture2D>& texture) const {
        const auto it = centres.find(texture.get());
        return it == centres.end() ? std::vector<eng::Vec2>{} : it->second;
    }
};

class MatchOverlayTest : public OnlineTest {
protected:
    void SetUp() override {
        OnlineTest::SetUp();
        // This pointer is kept while a test adds a second device, so the fixture must not move its
        // devices.
        a = &Add("alice");
        ASSERT_TRUE(Create(*a, "overlays"));
        // The level set-up brings the match state, the registry and the result screen.
        level = a->In([&] {
            eng::GameObject* go = a->world->CreateObject("Scripts");
            // Inactive while it is put together, so that the manager starts with m_idxLevel
            // already set and not with its default level.
            go->SetActive(false);
            auto* manager = go->AddComponent<LevelManager>();
            manager->m_idxLevel = LevelManager::DARK_02;
            go->SetActive(true);
            return manager;
        });
        // The registry is asked for after this frame, once the level set-up has had its chance to
        // create it.
        a->Step();
        a->In([&] {
            // The sink holds the fixture's address and records every frame, including those
            // stepped outside Draw().
            a->world->Service<eng::GuiContext>().SetDrawSink([this](const eng::GuiDrawList& list) { drawn.Take(list); });
        });
        registry = a->In([] { return PlayerManager::inst(); });
        ASSERT_NE(registry, nullptr);
        user = a->In([&] {
            PlayerNode* node = HandSoldier(*a->world, a->net->localActor(), eng::Vec3(0), "alice");
            registry->SetUserNode(node, a->net->localPlayer());
            registry->AddPlayer(a->net->localActor(), node);
            return node;
        });
    }
    // One GUI frame of the device, its squares captured.
    DrawnSquares Draw() {
        // Without this the squares of earlier frames would count as drawn in this one.
        drawn = {};
        a->Step();
        return drawn;
    }
    std::shared_ptr<eng::Texture2D> Picture(const char* path) {
        return a->In([&] { return a->world->resources().Load<eng::Texture2D>(path); });
    }
    int MatchState() {
        return a->In([] { return static_cast<int>(GameState::inst()->GetGameState()); });
    }

    Device* a = nullptr;
    DrawnSquares drawn;
    LevelManager* level = nullptr;
    PlayerManager* registry = nullptr;
    PlayerNode* user = nullptr;
};

TEST_F(MatchOverlayTest, TheFullScreenMapScalesByLevelWithCirclesAndTeamMarkersByMap) {
    // Bob is alice's blue teammate; his copy stands at `mate` on her device.
    Device& b = Add("bob");
    ASSERT_TRUE(Join(b, "overlays"));
    // The x and z values differ in size and sign, so a swapped or mirrored axis would put the
    // markers in the wrong place.
    const eng::Vec3 me{20, 0, -30}, mate{-10, 0, 15};
    a->In([&] {
        user->transform().SetPosition(me);
        PlayerNode* copy = HandSoldier(*a->world, b.net->localActor(), mate, "bob", 0, "soldier_2");
        registry->AddPlayer(b.net->localActor(), copy);
        registry->SetUserTeam(PlayerManager::TEAM_BLUE);
        registry->ShowTeams = true;  // the team lists follow the teams in PLAYING too
    });
    b.In([&] { b.net->SetTeam(PlayerManager::TEAM_BLUE); });
    // Bob's team travels through the server. Going on before alice's registry counts both as blue
    // could leave his marker out of the first team row.
    ASSERT_TRUE(Until([&] { return registry->GetBlueTeamCount() == 2; }));

    struct Row {
        int level;
        float divisor;
        bool circles, teamMarkers;
    };
    const Row rows[] = {
        {LevelManager::DARK_04, 63, true, false},  // survival: the local soldier alone
        {LevelManager::DARK_03, 45, true, true},   // capture
        {LevelManager::DARK_02, 41, false, true},  // team battle
        {LevelManager::DARK_05, 41, false, true},  // any other level
    };
    const auto point = Picture("UI/Play/ui_play_radar_point_ally");
    const auto circle = Picture("UI/Play/ui_play_minimap_circle");
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "level " << r.level);
        UX_Minimap* map = a->In([&] {
            level->m_idxLevel = static_cast<LevelManager::LEVELTYPE>(r.level);
            // The old map has already read its level and would keep the scale of the row before,
            // so each row gets a new component.
            if (auto* old = user->gameObject().GetComponent<UX_Minimap>()) a->world->Destroy(old);
            return user->gameObject().AddComponent<UX_Minimap>();
        });
        a->Step();  // its first frame reads the level
        a->In([&] {
            map->m_nZoneState = 1;
            map->SetVisibleMinimap(true);
        });
        // A copy that hides the fixture's member of the same name, so the Draw() at the end of the
        // row does not change it.
        const DrawnSquares drawn = Draw();

        const eng::Rect box = map->m_rtMinimap;
        // Pixels per metre. A box 1000 wide with divisor 41 gives 205 / 41 = 5, so the soldier at
        // x 20, z -30 lands 100 right of the centre and 150 below it, as GUI y grows downwards.
        const float s = box.width * 0.205f / r.divisor;
        const auto at = [&](eng::Vec3 p) {
            return eng::Vec2(box.x + box.width / 2 + s * p.x, box.y + box.height / 2 - s * p.z);
        };
        const auto markers = drawn.Of(point);
        ASSERT_EQ(markers.size(), r.teamMarkers ? 2u : 1u);
        const auto near = [&](eng::Vec3 p) {
            for (const eng::Vec2 m : markers)
                if (glm::distance(m, at(p)) < 0.5f) return true;
            return false;
        };
        // The marker count is fixed above and the two soldiers stand far apart, so a marker near
        // each of them means exactly one for each.
        EXPECT_TRUE(near(me));
        if (r.teamMarkers) {
            EXPECT_TRUE(near(mate));
        }
        EXPECT_EQ(drawn.Of(circle).size(), r.circles ? 2u : 0u);

        a->In([&] { map->SetVisibleMinimap(false); });
        EXPECT_TRUE(Draw().Of(point).empty()) << "closed, it draws no map";
    }
}

TEST_F(MatchOverlayTest, AKnockedDownTeammateIsOfferedForReviveWithinTwoAndAHalfMetres) {
    ASSERT_EQ(MatchState(), GameState::PLAYING);
    // The camera behind the local soldier at the origin, looking along +z.
    a->In([&] {
        eng::GameObject* cam = a->world->CreateObject("Camera");
        cam->SetTag("MainCamera");
        cam->AddComponent<eng::Camera>();
        cam->transform().SetPosition({0, 1.5f, -6});
        cam->transform().LookAt({0, 1.5f, 10});
    });
    PlayerNode* mate = nullptr;
    UX_NPCStatus* status = nullptr;
    a->In([&] {
        // Alice is alone in this room, so no network player stands behind actor 77.
        mate = HandSoldier(*a->world, 77, {0, 0, 3}, "bob", 0, "soldier_2");
        status = mate->gameObject().AddComponent<UX_NPCStatus>();
        status->SetOurTeam(true);
        status->SetNPCDown(true);
    });
    const auto reviveIcon = a->In([] { return GameData::inst().GetImageByGame(1); });
    // With a null icon the lookup would use the null key, and the icon column would prove nothing.
    ASSERT_TRUE(reviveIcon);
    const auto ally = Picture("UI/Play/ui_gauge_ally");

    struct Row {
        const char* what;
        eng::Vec3 at;
        bool down, ourTeam;
        float hp;
        bool bar, offered, icon;
    };
    // Distance counts from the local soldier at the origin, not from the camera 6 m behind him.
    // The limit itself is outside: 2 m is offered, 2.5 m is not. A downed teammate in view shows
    // either the offer or the icon, not both.
    const Row rows[] = {
        {"down 3 m ahead", {0, 0, 3}, true, true, 40, true, false, true},
        {"down 2 m ahead", {0, 0, 2}, true, true, 40, true, true, false},
        {"down 2.5 m ahead", {0, 0, 2.5f}, true, true, 40, true, false, true},
        {"down 2 m ahead, then 3 m: dropped", {0, 0, 3}, true, true, 40, true, false, true},
        {"standing 1 m ahead", {0, 0, 1}, false, true, 40, true, false, false},
        {"an enemy down 1 m ahead", {0, 0, 1}, true, false, 40, false, false, false},
        {"down behind the camera", {0, 0, -8}, true, true, 40, false, false, false},
        {"dead 1 m ahead", {0, 0, 1}, true, true, 0, false, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The row's text is part of the logic: "then" asks for a frame at 2 m first, to have an
        // offer that can be dropped. That frame runs with the status of the row before, which must
        // therefore be a living teammate who is down.
        if (std::string_view(r.what).find("then") != std::string_view::npos) {
            a->In([&] { mate->transform().SetPosition({0, 0, 2}); });
            Draw();
            ASSERT_EQ(user->m_pReviveNode.get(), mate);
        }
        a->In([&] {
            mate->transform().SetPosition(r.at);
            // Written directly because SetNPCDown(false) takes the offer back by itself, while
            // these rows test what the drawing decides.
            status->m_bDown = r.down;
            status->SetOurTeam(r.ourTeam);
            status->SetHP(r.hp);
        });
        const DrawnSquares drawn = Draw();
        EXPECT_EQ(!drawn.Of(ally).empty(), r.bar);
        EXPECT_EQ(user->m_pReviveNode.get() == mate, r.offered);
        EXPECT_EQ(!drawn.Of(reviveIcon).empty(), r.icon);
        // Takes back an offer this row may have made, so it cannot carry over into the next.
        a->In([&] { user->OnReviveNodeEmpty(mate); });
    }
    // Standing up again drops the offer.
    a->In([&] {
        mate->transform().SetPosition({0, 0, 2});
        // The last row left him dead, and a dead teammate is not offered.
        status->SetHP(40);
        status->SetOurTeam(true);
        status->m_bDown = true;
    });
    Draw();
    ASSERT_EQ(user->m_pReviveNode.get(), mate);
    a->In([&] { status->SetNPCDown(false); });
    // No frame is drawn in between, so the call itself must have dropped the offer.
    EXPECT_EQ(user->m_pReviveNode.get(), nullptr);
}

}  // namespace
