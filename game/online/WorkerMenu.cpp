/*
 * Draws the lobby and turns its buttons into network requests. OnCreate registers for callbacks
 * and connects, OnConnectedToServer then joins the lobby, and OnGui shows either the lobby or the
 * connection status, depending on the current connection. Requests are answered later through the
 * callbacks: creating a room loads the game scene, and failures become an error line that
 * RenderLobby removes after its time is up.
 */
#include "game/online/WorkerMenu.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiContext.h"
#include "engine/prefs/PlayerPrefs.h"
#include "game/core/UserManager.h"

// These three fields are registered by name; run-time state such as scrollPos and connectFailed is
// left out.
ENG_COMPONENT(WorkerMenu) {
    r.Field("Skin", &WorkerMenu::Skin);
    r.Field("WidthAndHeight", &WorkerMenu::WidthAndHeight);
    r.Field("roomName", &WorkerMenu::roomName);
}

using L = eng::GUILayout;

eng::Network& WorkerMenu::Net() const { return world().Service<eng::Network>(); }

// Unscaled time lets the error line expire even when game time is slowed or paused.
double WorkerMenu::Now() const { return world().time().unscaledTime; }

void WorkerMenu::SetErrorDialog(std::string text) {
    errorDialog = std::move(text);
    // An empty text clears the line without touching the timer. A text set at time 10 gets the
    // limit 14, and a newer text replaces the old one and starts its own four seconds.
    if (!errorDialog.empty()) timeToClearDialog = Now() + kErrorSeconds;
}

void WorkerMenu::OnCreate() {
    eng::Network& net = Net();
    // Comes before connecting, so that the connection callbacks reach this object.
    net.AddListener(this);
    net.SetAutoSyncScene(true);
    // The lobby scene is entered again after a game; the test avoids asking for another first
    // connection then.
    if (!net.everConnected()) net.ConnectUsingSettings(kGameVersion);
    // A name that is already set survives a return to the lobby; only an empty one is replaced by
    // a guest name.
    if (net.nickname().empty())
        net.SetNickname("Guest" + std::to_string(world().Service<eng::Random>().Range(1, 9999)));
}

void WorkerMenu::OnDestroy() { Net().RemoveListener(this); }

// ---- network callbacks -----------------------------------------------------------------

void WorkerMenu::OnJoinedRoom() {
    eng::Log("OnJoinedRoom");
    // A new room starts with a clean room state, so its match ends on the result screen.
    UserManager::inst().SetRoomState(0);
}

void WorkerMenu::OnCreatedRoom() {
    eng::Log("OnCreatedRoom");
    // Runs for the creator of the room; OnJoinedRoom loads no scene itself.
    Net().LoadLevel(SceneNameGame);
}

void WorkerMenu::OnCreateRoomFailed(eng::NetFail, std::string_view message) {
    SetErrorDialog("Error: Can't create room (room name maybe already used).");
    eng::Log("OnCreateRoomFailed: the room may exist already; try another name. " + std::string(message));
}

void WorkerMenu::OnJoinRoomFailed(eng::NetFail, std::string_view message) {
    SetErrorDialog("Error: Can't join room (full or unknown room name). " + std::string(message));
    eng::Log("OnJoinRoomFailed: the room is unknown, full or closed. " + std::string(message));
}

void WorkerMenu::OnJoinRandomFailed(eng::NetFail, std::string_view message) {
    SetErrorDialog("Error: Can't join random room (none found).");
    eng::Log("OnJoinRandomFailed: no open room with space. " + std::string(message));
}

void WorkerMenu::OnConnectedToServer() {
    eng::Log("OnConnectedToServer: joining the lobby");
    // The lobby can be joined only after the server has accepted the connection, so the request
    // waits for this callback.
    Net().JoinLobby();
}

void WorkerMenu::OnDisconnected(std::string_view cause) { eng::Log("OnDisconnected: " + std::string(cause)); }

void WorkerMenu::OnConnectionFailed(std::string_view cause) {
    // Makes RenderConnecting offer "Try Again". OnDisconnected does not set it.
    connectFailed = true;
    eng::Log("OnConnectionFailed: " + std::string(cause) + " Server: " + Net().serverAddress());
}

// ---- the screen --------------------------------------------------------------------------

void WorkerMenu::OnGui() {
    if (Skin) eng::GUI::SetSkin(Skin);
    if (Net().connected())
        RenderLobby();
    else
        RenderConnecting();
}

void WorkerMenu::RenderLobby() {
    eng::Network& net = Net();
    const eng::Vec2 s = eng::GUI::context().screenSize();
    // Centred on the screen: 600 x 400 on 1280 x 720 starts at (340, 160). The area below begins
    // 40 lower to leave the box title free.
    const eng::Rect box{(s.x - WidthAndHeight.x) / 2, (s.y - WidthAndHeight.y) / 2, WidthAndHeight.x, WidthAndHeight.y};
    eng::GUI::Box(box, "Ashmarrow Lobby");
    L::BeginArea({box.x, box.y + 40, box.width, box.height - 40});

    L::BeginHorizontal();
    L::Label("Player name:", {L::Width(150)});
    const std::string name = L::TextField(net.nickname());
    // Read right after the name field, before the room name field can raise the same flag.
    if (eng::GUI::changed()) {
        net.SetNickname(name);
        // Stores the name as the network object now holds it, not the raw input.
        world().Service<eng::PlayerPrefs>().SetString("playerName", net.nickname());
    }
    L::EndHorizontal();

    L::Space(15);
    L::BeginHorizontal();
    L::Label("Roomname:", {L::Width(150)});
    // The text field returns the edited value, which has to be kept for the next GUI pass. Both
    // Create Room and Join Room use it.
    roomName = L::TextField(roomName);
    if (L::Button("Create Room", {L::Width(150)})) net.CreateRoom(roomName, kMaxPlayers);
    L::EndHorizontal();

    L::BeginHorizontal();
    L::FlexibleSpace();
    if (L::Button("Join Room", {L::Width(150)})) net.JoinRoom(roomName);
    L::EndHorizontal();

    if (!errorDialog.empty()) {
        L::Label(errorDialog);
        // Tested after the label is drawn, so an expired line shows for one last pass. Expiry
        // happens only while the lobby is being drawn.
        if (timeToClearDialog < Now()) {
            timeToClearDialog = 0;
            SetErrorDialog("");
        }
    }

    L::Space(15);
    L::BeginHorizontal();
    L::Label(std::to_string(net.playersOnline()) + " users are online in " + std::to_string(net.roomCount()) +
             " rooms.");
    L::FlexibleSpace();
    if (L::Button("Join Random", {L::Width(150)})) net.JoinRandomRoom();
    L::EndHorizontal();

    L::Space(15);
    const auto& rooms = net.roomList();
    if (rooms.empty()) {
        L::Label("Currently no games are available.");
        L::Label("Rooms will be listed here, when they become available.");
    } else {
        L::Label(std::to_string(rooms.size()) + " rooms available:");
        // The returned position must be stored, or the list would jump back on the next pass. Each
        // Begin call in this method needs its matching End.
        scrollPos = L::BeginScrollView(scrollPos);
        for (const eng::NetRoomInfo& room : rooms) {
            L::BeginHorizontal();
            L::Label(room.name + " " + std::to_string(room.playerCount) + "/" + std::to_string(room.maxPlayers));
            if (L::Button("Join", {L::Width(150)})) net.JoinRoom(room.name);
            if (L::Button("Join2", {L::Width(150)})) net.JoinRoom(room.name);
            L::EndHorizontal();
        }
        L::EndScrollView();
    }
    L::EndArea();
}

void WorkerMenu::RenderConnecting() {
    eng::Network& net = Net();
    if (net.connecting()) {
        L::Label("Connecting to: " + net.serverAddress());
    } else {
        L::Label("Not connected. Check console output. Detailed connection state: " + net.stateText() +
                 " Server: " + net.serverAddress());
    }
    if (!connectFailed) return;
    L::Label("Connection failed. Check setup and use Setup Wizard to fix configuration.");
    L::Label("Server: " + net.serverAddress());
    if (L::Button("Try Again", {L::Width(100)})) {
        // Cleared before the new attempt, so a failure reported during the call is not wiped out.
        connectFailed = false;
        net.ConnectUsingSettings(kGameVersion);
    }
}
