#pragma once
// An event text of the battle: shows what it is given and removes its own
// object 4 s after its first frame.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <string>

namespace eng {
class Text;
}

class TextNode : public eng::Component {
public:
    static constexpr float kLifeTime = 4.0f;

    void OnStart() override;
    void SetText(const std::string& text);

    eng::Ref<eng::Text> m_Text;
};
