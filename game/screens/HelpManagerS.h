#pragma once
// The help panel: a fixed row of pages, one shown at a time.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace eng {
class GameObject;
}

class HelpManagerS : public eng::Component {
public:
    void OnStart() override { UpdateHelp(m_idxHelp); }

    void OnHelpPanel(bool enable);
    void OnRight();
    void OnLeft();
    void UpdateHelp(int index);

    eng::Ref<eng::GameObject> m_RTHelpPanel;
    std::vector<eng::Ref<eng::GameObject>> m_RTHelpFocus;
    int m_idxHelp = 0;
};
