#pragma once
// The online match state (an online scene singleton) as the display holder
// and the effects call it. Absent, nothing is stored and there is no state.
#include <string_view>

class IGameState {
public:
    static constexpr std::string_view kPartner = "GameState";
    enum GAMESTATE : int {
        CONNECT = 0, LOBBY = 1, JOIN = 2, ROOM = 3, LOADLEVEL = 4, LAYOUT = 5, PLAYING = 6, FAILED = 7, RESULT = 8,
        BOSS = 9, BOSSBATTLE = 10, MOVELEVEL = 11, MAX = 12
    };
    virtual ~IGameState() = default;

    // Stores the state (and logs it).
    virtual void SetGameState(GAMESTATE state) {}
    virtual GAMESTATE GetGameState() const { return MAX; }
};
