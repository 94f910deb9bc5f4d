#pragma once
// Writes eight captions of a campaign stage's popup panels in the profile's
// language when the stage screen starts; English keeps the screen's own.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <vector>

namespace eng {
class Text;
}

class GameLanguage : public eng::Component {
public:
    void OnStart() override;
    void UpdateText();

    std::vector<eng::Ref<eng::Text>> m_TextPopup;  // volume, sensitivity, menu, continue, kills, heads, 2 rewards
    int m_idxLanguage = 0;
};
