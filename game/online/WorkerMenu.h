#pragma once
// The networking lobby screen: connects to the room server, names the player,
// creates or joins rooms and shows the service's errors, all drawn with the
// immediate-mode GUI in English. Creating a room loads the room scene as the
// room's synced scene; joiners follow it through the loading screen.
#include "engine/core/Component.h"
#include "engine/core/Types.h"
#include "engine/net/Network.h"

#include <memory>
#include <string>

namespace eng {
class GuiSkin;
}

class WorkerMenu : public eng::Component, public eng::NetListener {
public:
    static constexpr const char* SceneNameMenu = "Lobby";
    static constexpr const char* SceneNameGame = "DemoWorkerGame-Scene";
    static constexpr const char* kGameVersion = "0.9";
    static constexpr int kMaxPlayers = 10;
    static constexpr double kErrorSeconds = 4;

    std::shared_ptr<eng::GuiSkin> Skin;
    eng::Vec2 WidthAndHeight{600, 400};
    std::string roomName = "myRoom";
    eng::Vec2 scrollPos{0, 0};
    bool connectFailed = false;
    double timeToClearDialog = 0;

    const std::string& ErrorDialog() const { return errorDialog; }
    // A non-empty line is cleared 4 s later.
    void SetErrorDialog(std::string text);

    void OnCreate() override;
    void OnDestroy() override;
    void OnGui() override;

    void OnJoinedRoom() override;
    void OnCreatedRoom() override;
    void OnCreateRoomFailed(eng::NetFail code, std::string_view message) override;
    void OnJoinRoomFailed(eng::NetFail code, std::string_view message) override;
    void OnJoinRandomFailed(eng::NetFail code, std::string_view message) override;
    void OnConnectedToServer() override;
    void OnDisconnected(std::string_view cause) override;
    void OnConnectionFailed(std::string_view cause) override;

private:
    eng::Network& Net() const;
    double Now() const;
    void RenderLobby();
    void RenderConnecting();

    std::string errorDialog;
};
