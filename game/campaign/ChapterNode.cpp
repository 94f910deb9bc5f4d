/*
 * Puts one alpha on the emblem's two images and its text, skipping those that are not set.
 */
#include "game/campaign/ChapterNode.h"

#include "engine/core/Registry.h"
#include "engine/widgets/Graphic.h"

ENG_COMPONENT(ChapterNode) {
    r.Field("m_imgChapter", &ChapterNode::m_imgChapter);
    r.Field("m_imgChapterPoint", &ChapterNode::m_imgChapterPoint);
    r.Field("m_ChapterText", &ChapterNode::m_ChapterText);
    r.Method("SetEnable", &ChapterNode::SetEnable);
}

void ChapterNode::SetEnable(bool enable) {
    const float alpha = enable ? 1.0f : kDimmedAlpha;
    // The braced list needs one element type, hence the casts to the common base; an empty
    // reference stays null through the cast and is skipped.
    for (eng::Graphic* g : {static_cast<eng::Graphic*>(m_imgChapter.get()), static_cast<eng::Graphic*>(m_imgChapterPoint.get()),
                            static_cast<eng::Graphic*>(m_ChapterText.get())})
        if (g) g->SetAlpha(alpha);
}
