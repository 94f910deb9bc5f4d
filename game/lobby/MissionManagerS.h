#pragma once
// The lobby's mission board. For now it only enters the mission modes: its
// mode buttons set the campaign mode before the stage entry is called.
#include "engine/core/Component.h"
#include "engine/core/Singleton.h"
#include "game/screens/IMissionManagerS.h"

class MissionManagerS : public eng::Component, public eng::SceneSingleton<MissionManagerS>, public IMissionManagerS {
public:
    // 1 SHOT, 2 SNIPE, 3 BONUS, any other value STAGE.
    void SetGameMode(int index);
};
