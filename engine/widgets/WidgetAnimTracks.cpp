// Animator tracks on widgets: colour and alpha of a Graphic, so a controller
// on a widget object can fade or tint it (scale goes through localScale).
#include "engine/anim/AnimProperty.h"
#include "engine/core/GameObject.h"
#include "engine/widgets/Graphic.h"

namespace {

eng::Graphic* GraphicOf(const eng::GameObject& go) { return go.GetComponent<eng::Graphic>(); }

const bool kWidgetTracks = [] {
    eng::AnimProperty color;
    color.size = 4;
    color.get = [](const eng::GameObject& go, std::span<float> out) {
        const eng::Graphic* g = GraphicOf(go);
        if (!g) return false;
        const eng::Color c = g->color();
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        return true;
    };
    color.set = [](eng::GameObject& go, std::span<const float> v) {
        if (eng::Graphic* g = GraphicOf(go)) g->SetColor({v[0], v[1], v[2], v[3]});
    };
    eng::AnimProperties::Register("color", std::move(color));

    eng::AnimProperty alpha;
    alpha.size = 1;
    alpha.get = [](const eng::GameObject& go, std::span<float> out) {
        const eng::Graphic* g = GraphicOf(go);
        if (g) out[0] = g->color().a;
        return g != nullptr;
    };
    alpha.set = [](eng::GameObject& go, std::span<const float> v) {
        if (eng::Graphic* g = GraphicOf(go)) g->SetAlpha(v[0]);
    };
    eng::AnimProperties::Register("alpha", std::move(alpha));
    return true;
}();

}  // namespace
