/*
 * Shows a given string in its bound text widget and, once started, schedules the removal of its
 * own object.
 */
#include "game/screens/TextNode.h"

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/World.h"
#include "engine/widgets/Graphic.h"

ENG_COMPONENT(TextNode) { r.Field("m_Text", &TextNode::m_Text); }

void TextNode::OnStart() { world().Destroy(&gameObject(), kLifeTime); }

void TextNode::SetText(const std::string& text) {
    if (eng::Text* t = m_Text.get()) t->text = text;
}
