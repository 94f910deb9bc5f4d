#pragma once
// The room spawner: network-instantiates the local soldier from the template
// of the selected character, sends the map call to every player who enters,
// removes players who leave from the registry, and returns to "Lobby" when
// the room is left or the connection is lost.
#include "engine/core/Component.h"
#include "engine/net/Network.h"

#include <string_view>

class WorkerInGame : public eng::Component, public eng::NetListener {
public:
    // The soldier template of a character index (any other index: the first).
    static std::string_view SoldierTemplate(int character);

    void OnCreate() override;
    void OnDestroy() override;

    void OnPlayerEntered(const eng::NetPlayer& player) override;
    void OnPlayerLeft(const eng::NetPlayer& player) override;
    void OnMasterSwitched(const eng::NetPlayer& newMaster) override;
    void OnLeftRoom() override;
    void OnDisconnected(std::string_view cause) override;
    void OnConnectionFailed(std::string_view cause) override;
    void OnNetworkInstantiate(eng::GameObject& object, const eng::NetInstantiateInfo& info) override;
    void OnRemovingNetworkObject(eng::GameObject& object) override;

private:
    eng::Network& Net() const;
    bool m_bListening = false;
};
