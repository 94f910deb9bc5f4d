#pragma once
// The intro: fades the publisher's and then the developer's logo in and out
// through the "_Phase" float of each logo renderer's shared material, then
// loads "Title".
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace eng {
class Renderer;
}

class IntroManager : public eng::Component {
public:
    enum LOGOTYPE : int { PUBLISHER = 0, DEVELOPER = 1, LOGOTYPE_MAX = 2 };
    // FADEOUT is the rising phase, FADEIN the falling one.
    enum LOGOSTATE : int { FADEOUT = 0, IDLE = 1, FADEIN = 2, IDLE2 = 3, EXIT = 4, LOGOSTATE_MAX = 5 };

    struct LogoNode {
        LOGOTYPE type = PUBLISHER;
        LOGOSTATE state = FADEOUT;
        float time = 0;
    };

    void OnCreate() override { mListLogo.clear(); }
    void OnStart() override;
    void OnUpdate() override;
    void OnNext();

    std::vector<eng::Ref<eng::Renderer>> m_Renderer;
    int m_idxLogo = 0;
    std::vector<LogoNode> mListLogo;

private:
    // Advances one logo; returns its alpha, or a negative value when nothing is shown.
    float Advance(LogoNode& logo, float dt);
    void WritePhase(int index, float alpha);
};
