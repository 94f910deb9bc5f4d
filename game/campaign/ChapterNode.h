#pragma once
// A character's chapter emblem on the campaign page, lit or dimmed.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class Image;
class Text;
}

class ChapterNode : public eng::Component {
public:
    static constexpr float kDimmedAlpha = 0.5f;

    // Alpha 1 when enabled, 0.5 otherwise, on every element present.
    void SetEnable(bool enable);

    eng::Ref<eng::Image> m_imgChapter;
    eng::Ref<eng::Image> m_imgChapterPoint;
    eng::Ref<eng::Text> m_ChapterText;
};
