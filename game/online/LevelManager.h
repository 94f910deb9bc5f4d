#pragma once
// The online level set-up of a scene: holds the level index, attaches the
// match components, sets the online mode, the blue and red spawn points and
// the play time of the level, drives the loading screen each frame, and in
// the room scene adds the room manager. The room manager switches the level
// at the hand-over to a map and asks for the set-up again.
#include "engine/core/Component.h"
#include "engine/core/Seq.h"
#include "engine/core/Singleton.h"
#include "engine/core/Types.h"
#include "game/core/GameMode.h"
#include "game/effects/ILevelManager.h"

#include <span>
#include <string_view>
#include <vector>

class LevelManager : public eng::Component, public eng::SceneSingleton<LevelManager>, public ILevelManager {
public:
    enum LEVELTYPE : int {
        VILLAGE = 0, DARK_01 = 1, DARK_02 = 2, DARK_04 = 3, DARK_03 = 4, DARK_05 = 5, DARK_06 = 6, DARK_07 = 7,
        DARK_08 = 8, DARK_09 = 9, DARK_10 = 10, FIRE_01 = 11, FIRE_02 = 12, FIRE_03 = 13, FIRE_04 = 14,
        FIRE_05 = 15, FIRE_06 = 16, ICE_01 = 17, ICE_02 = 18, ICE_03 = 19, ICE_04 = 20, ICE_05 = 21,
        INFINITY_ = 22,  // INFINITY is a macro of <cmath>
        MAX = 23
    };
    enum NETWORKSTATE : int { NONE = 0, DISCONNECT = 1, CONNECT = 2, LOBBY = 3, JOIN = 4 };

    // What a level row does after its lists are filled.
    enum class Step { None, Minimap, Water };
    // One row of the level table; levels without a row change only the play time.
    struct LevelRow {
        LEVELTYPE level;
        GameMode::GAMEMODE mode;
        std::span<const eng::Vec3> blue;
        std::span<const eng::Vec3> red;
        Step step = Step::None;
    };
    static const LevelRow* FindRow(int level);
    static constexpr float kPlayTime = 300;
    static std::string_view LevelName(int level);

    LEVELTYPE m_idxLevel = VILLAGE;
    std::vector<eng::Vec3> mListBlue;
    std::vector<eng::Vec3> mListRed;
    std::vector<eng::Vec3> mListRand;
    NETWORKSTATE m_idxNetworkState = NONE;  // nothing reads it

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnGui() override;

    void initialize();
    void ResetLevel();
    int GetLevelType() const override { return m_idxLevel; }
    eng::Vec3 GetBluePositionByIndex(int index) const;
    eng::Vec3 GetRedPositionByIndex(int index) const;
    eng::Vec3 GetLookPosition() const override;

    // Present and uncalled.
    eng::Vec3 GetBluePosition() const;
    eng::Vec3 GetRedPosition() const;
    eng::Vec3 GetRandPosition() const;
    void AddRandPosition(eng::Vec3 position) { mListRand.push_back(position); }
    eng::Vec3 GetTeamPosition(int actor) const;
    int GetLevelByIndex(int level) const { return level + 1; }
    bool IsBlueTeam(int index) const { return IsBlueTeamByIndex(index); }
    bool IsBlueTeamByIndex(int index) const { return index % 2 != 0; }
    bool IsOurTeam(int) const { return false; }
    bool IsOurTeamComp(int actorNr, int index) const { return (actorNr % 2 != 0) != (index % 2 != 0); }
    void OnConnect();
    void OnLobby();
    void LoadSingleLevel();
    void LoadSingleWorld() {}
    void LoadInfinityWorld() {}
    void LocalPlayerInfo() {}
    void CheckRoom() {}
    void OnJoin() {}
    void OnJoinByName() {}

private:
    eng::Seq WaitWater();
    void AddMinimapToUser();
};
