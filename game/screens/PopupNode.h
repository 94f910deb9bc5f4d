#pragma once
// The network-failure panel: writes its two lines in the campaign language
// on its first frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Text;
}

class PopupNode : public eng::Component {
public:
    void OnStart() override;

    eng::Ref<eng::Text> m_MainText;
    eng::Ref<eng::Text> m_SubText;
};
