// The networking lobby screen and the room spawner on the real scenes.
#include "OnlineFixture.h"

#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "game/core/UserManager.h"
#include "game/online/WorkerInGame.h"
#include "game/online/WorkerMenu.h"

#include <nlohmann/json.hpp>

#include <fstream>

using namespace onlinetest;

namespace {

// The helpers enter the device's world through In, because the GUI context and the object lookup
// belong to whichever world is current. Tests start with Lobby, which hands back a device whose
// lobby screen is already drawn.
class NetworkLobbyTest : public OnlineTest {
protected:
    // The checks here are EXPECT and not ASSERT, since a fatal assertion needs a function
    // returning void and this one returns the device.
    Device& Lobby(const std::string& nick) {
        Device& d = Add(nick);
        d.In([&] {
            // Drawn searches the recorder, so recording is on before the frames that paint the
            // screen.
            eng::GUI::context().recorder().SetEnabled(true);
            d.world->scenes().LoadScene("NetworkLobby");
        });
        EXPECT_TRUE(Until([&] { return d.net->insideLobby(); }));
        // The connection can come up after this frame's drawing, so two more frames paint the
        // screen in its lobby state.
        Frames(2);
        return d;
    }
    // Null means the text was not drawn. The command belongs to the recorder, so callers use the
    // pointer before they step again.
    static const eng::DrawCommand* Drawn(Device& d, const std::string& text) {
        return d.In([&] { return eng::GUI::context().recorder().Find(text); });
    }
    static WorkerMenu* Menu(Device& d) {
        return d.In([&] { return d.world->FindObjectOfType<WorkerMenu>(); });
    }
};

TEST_F(NetworkLobbyTest, TheScreenNamesAGuestAndListsRooms) {
    Device& a = Lobby("");
    EXPECT_EQ(a.net->nickname().rfind("Guest", 0), 0u);
    // The five letters of "Guest" are skipped, so "Guest42" gives 42. A name with no digits there
    // makes std::stoi throw, which also fails the test.
    const int number = std::stoi(a.net->nickname().substr(5));
    EXPECT_GE(number, 1);
    EXPECT_LE(number, 9998);
    EXPECT_NE(Drawn(a, "Ashmarrow Lobby"), nullptr);
    EXPECT_NE(Drawn(a, "Currently no games are available."), nullptr);

    Device& b = Lobby("bob");
    EXPECT_EQ(b.net->nickname(), "bob");  // a name the service holds stays
    // Only device a enters the room. Device b stays in the lobby and learns of it through the
    // server's room list, so the text is polled for; "1/10" is the creator against the limit.
    a.In([&] { a.net->CreateRoom("listed", 10); });
    ASSERT_TRUE(Until([&] { return Drawn(b, "1 rooms available:") != nullptr; }));
    EXPECT_NE(Drawn(b, "listed 1/10"), nullptr);
}

// Ties the recorded click scripts to the real layout: moving a button away from its scripted
// position fails here, without running the scripts themselves.
TEST_F(NetworkLobbyTest, TheEndToEndClicksLandOnTheirButtons) {
    Device& a = Lobby("alice");
    for (const auto& [file, button] : {std::pair{"create.json", "Create Room"}, std::pair{"join.json", "Join Room"}}) {
        std::ifstream in(std::string(MURK_SOURCE_DIR) + "/tests/integration/online/" + file);
        ASSERT_TRUE(in) << file;
        const auto events = nlohmann::json::parse(in).at("events");
        const eng::DrawCommand* drawn = Drawn(a, button);
        ASSERT_NE(drawn, nullptr) << button;
        // The height is needed to flip y: on a screen 720 high, a script y of 500 becomes 220 from
        // the top.
        const eng::Vec2 screen = a.In([] { return eng::GUI::context().screenSize(); });
        int clicks = 0;
        for (const auto& e : events) {
            if (e.at("type") != "mouseMove") continue;
            // Script positions are bottom-left, y up; GUI rectangles top-left, y down.
            const float x = e.at("x").get<float>(), y = screen.y - e.at("y").get<float>();
            EXPECT_TRUE(x > drawn->rect.x && x < drawn->rect.x + drawn->rect.width && y > drawn->rect.y &&
                        y < drawn->rect.y + drawn->rect.height)
                << file << " clicks at " << x << "," << y << "; " << button << " is at " << drawn->rect.x << ","
                << drawn->rect.y << " " << drawn->rect.width << "x" << drawn->rect.height;
            ++clicks;
        }
        // A script without a mouseMove would otherwise pass with nothing compared.
        EXPECT_GT(clicks, 0) << file;
    }
}

TEST_F(NetworkLobbyTest, CreatingARoomLoadsTheRoomSceneAndResetsTheRoomState) {
    Device& a = Lobby("alice");
    a.In([&] {
        // The stale 2 must be back at 0 once the new room is entered, which is checked below.
        UserManager::inst().SetRoomState(2);  // an earlier room was given up
        eng::Rect r = eng::GUI::context().recorder().Find("Create Room")->rect;
        auto& gui = eng::GUI::context();
        const eng::Vec2 at{r.x + r.width / 2, r.y + r.height / 2};
        // Both events are only queued here. The frames run by the following Until deliver them,
        // and press and release at the button's centre make one click.
        gui.QueueEvent(eng::GuiEvent::Of(eng::EventType::MouseDown, at));
        gui.QueueEvent(eng::GuiEvent::Of(eng::EventType::MouseUp, at));
    });
    ASSERT_TRUE(Until([&] { return a.net->inRoom(); }));
    EXPECT_EQ(a.net->room()->name, "myRoom");
    EXPECT_EQ(a.net->room()->maxPlayers, 10);
    EXPECT_EQ(a.In([] { return UserManager::inst().GetRoomState(); }), 0);
    // Being in the room does not yet prove that its scene is loaded, so that gets its own wait.
    ASSERT_TRUE(Until([&] { return a.world->scenes().GetSceneByName(WorkerMenu::SceneNameGame) != nullptr; }));
    EXPECT_TRUE(a.Logged("OnCreatedRoom"));
}

TEST_F(NetworkLobbyTest, RoomErrorsShowForFourSeconds) {
    Device& a = Lobby("alice");
    a.In([&] { a.net->JoinRoom("nowhere"); });
    ASSERT_TRUE(Until([&] { return !Menu(a)->ErrorDialog().empty(); }));
    // rfind with position 0 is a prefix test: the message may carry further text after this
    // sentence, while the random join below is compared whole.
    EXPECT_EQ(Menu(a)->ErrorDialog().rfind("Error: Can't join room (full or unknown room name). ", 0), 0u);
    Frames(2);
    EXPECT_NE(Drawn(a, Menu(a)->ErrorDialog()), nullptr);
    // 210 frames of 0.02 s are 4.2 s of world time, just over the display time.
    Frames(210);  // past 4 s
    EXPECT_TRUE(Menu(a)->ErrorDialog().empty());

    // The first message is gone by now, so the wait below can only be met by the new one.
    a.In([&] { a.net->JoinRandomRoom(); });
    ASSERT_TRUE(Until([&] { return !Menu(a)->ErrorDialog().empty(); }));
    EXPECT_EQ(Menu(a)->ErrorDialog(), "Error: Can't join random room (none found).");
}

TEST_F(NetworkLobbyTest, TheRoomSceneWithoutAConnectionSpawnsNoSoldier) {
    Device& a = Add("alice");
    a.In([&] { a.world->scenes().LoadScene(WorkerMenu::SceneNameGame); });
    Frames(3);
    EXPECT_EQ(a.world->Find("soldier_1"), nullptr);
    // Either sign will do: a log line about the 'Lobby' scene, or that scene being loaded.
    EXPECT_TRUE(a.LoggedPrefix("Scene 'Lobby'") || a.world->scenes().GetSceneByName("Lobby"));
}

// Indexes 0 to 2 have their own template; one outside that range, above or below, falls back to
// the first.
TEST(RoomSpawner, SoldierTemplateByCharacter) {
    EXPECT_EQ(WorkerInGame::SoldierTemplate(0), "PlayerSoldier");
    EXPECT_EQ(WorkerInGame::SoldierTemplate(1), "PlayerSoldier02");
    EXPECT_EQ(WorkerInGame::SoldierTemplate(2), "PlayerSoldier03");
    EXPECT_EQ(WorkerInGame::SoldierTemplate(3), "PlayerSoldier");
    EXPECT_EQ(WorkerInGame::SoldierTemplate(-1), "PlayerSoldier");
}

}  // namespace

namespace {

TEST(RoomSpawner, ALeavingSoldierModelTakesItsParentAlong) {
    eng::World world;
    eng::World::Scope scope(world);
    world.log().SetCapture(true);
    world.scenes().CreateScene("Room");
    eng::GameObject* spawner = world.CreateObject("WorkerInGame");
    // Switched off before the component is added; in the other order the component would be added
    // to an active object.
    spawner->SetActive(false);  // its room set-up stays off
    auto* worker = spawner->AddComponent<WorkerInGame>();
    eng::GameObject* holder = world.CreateObject("Holder");
    eng::GameObject* model = world.CreateObject("soldier_1", &holder->transform());
    eng::GameObject* other = world.CreateObject("Crate", &holder->transform());
    eng::GameObject* lone = world.CreateObject("soldier_1");
    // Three cases: a soldier model under a parent, another object under the same parent, and a
    // soldier model with no parent.
    worker->OnRemovingNetworkObject(*model);
    worker->OnRemovingNetworkObject(*other);
    worker->OnRemovingNetworkObject(*lone);
    world.Step(0.02f);
    EXPECT_EQ(world.Find("Holder"), nullptr);
    // The first soldier goes with Holder, so the one still found is the parentless one.
    EXPECT_NE(world.Find("soldier_1"), nullptr);  // without a parent nothing more goes
    int lines = 0;
    // Each match adds 1, so 3 shows that the call logs even when it removes nothing.
    for (const auto& l : world.log().Captured()) lines += l.message.rfind("RemoveInstantiatedGO = ", 0) == 0;
    EXPECT_EQ(lines, 3);
}

}  // namespace
