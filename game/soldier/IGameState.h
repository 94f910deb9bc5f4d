#pragma once
// The online match state as the soldier uses it. Scene partner: absent, the
// soldier is not registered, no kill-feed line is written and a death starts
// no countdown or result.
class PlayerNode;

class IGameState {
public:
    static constexpr const char* kClassName = "GameState";
    // GAMESTATE values.
    enum GAMESTATE : int {
        CONNECT = 0, LOBBY = 1, JOIN = 2, ROOM = 3, LOADLEVEL = 4, LAYOUT = 5, PLAYING = 6, FAILED = 7, RESULT = 8,
        BOSS = 9, BOSSBATTLE = 10, MOVELEVEL = 11, MAX = 12
    };
    virtual ~IGameState() = default;

    virtual int GetGameState() const = 0;
    virtual void SetUserNode(PlayerNode* node) = 0;
    // type: a PlayerNode::DAMAGETYPE value; index: the killer's weapon id.
    virtual void AddKilledText(PlayerNode* ActorNode, PlayerNode* TargetNode, int type, int index) = 0;
    virtual void OnGameFailed() = 0;
    virtual void OnGameResult(bool bInvalid) = 0;

protected:
    IGameState() = default;
    IGameState(const IGameState&) = default;
    IGameState& operator=(const IGameState&) = default;
};
