#pragma once
// The result screen of an online match: takes the match state's decision,
// counts the match's bonus kills and the largest player count, and leaves the
// room. A scene singleton the level set-up adds to every online scene.
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"

class UX_Result : public eng::Component, public eng::SceneSingleton<UX_Result> {
public:
    enum RESULTSTATE { NONE = 0, RESULT = 1, SCORE = 2, REWARD = 3, FINISH = 4, RESULTSTATE_MAX = 5 };
    enum RESULTTYPE { WIN = 0, DRAW = 1, LOST = 2, INVALID = 3, MAX = 4 };

    RESULTSTATE m_ResultState = NONE;
    RESULTTYPE m_ResultType = DRAW;
    float m_fStateTime = 0;
    int m_nHeadshot = 0;
    int m_nMelee = 0;
    int m_nGrenade = 0;
    int m_nMaxPlayer = 1;

    // Shows the result once per match; nothing while the user state's room
    // state code says a room was left (a new room resets it to 0).
    void OnResult(RESULTTYPE type);
    void UpdateMaxPlayer();
    void AddHeadshot() { ++m_nHeadshot; }
    void AddMelee() { ++m_nMelee; }
    void AddGrenade() { ++m_nGrenade; }
    void OnModeChange() {}
    // Room state code 1, registry cleared, room left.
    void LeaveGame();
};
