#pragma once
// The exit control: quits the application.
#include "engine/core/Component.h"

class LUI_Exit : public eng::Component {
public:
    void QuitGame();
};
