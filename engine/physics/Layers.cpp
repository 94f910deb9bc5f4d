/*
 * Keeps layer names and a symmetric 32 by 32 collision matrix, one row of bits per layer, and
 * turns names into bit masks. Names are found by linear search, lowest index first; the LayerMask
 * helpers ask the current world's Layers service on each call.
 */
#include "engine/physics/Layers.h"

#include "engine/core/World.h"

namespace eng {

Layers::Layers() {
    m_names[kDefault] = "Default";
    m_names[kTransparentFX] = "TransparentFX";
    m_names[kIgnoreRaycast] = "Ignore Raycast";
    m_names[kWater] = "Water";
    m_names[kUI] = "UI";
    // With every bit set, all layers collide until told otherwise.
    m_collides.fill(~0u);
}

int Layers::NameToLayer(std::string_view name) const {
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (m_names[i] == name) return i;
    return -1;
}

std::string Layers::LayerToName(int layer) const {
    if (layer < 0 || layer >= kCount) return {};
    return m_names[layer];
}

bool Layers::SetLayerName(int layer, std::string name) {
    // Indices 0 to 7 are refused, even those without a name.
    if (layer < 8 || layer >= kCount) return false;
    m_names[layer] = std::move(name);
    return true;
}

void Layers::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return;
    if (ignore) {
        // Both rows change, so the answer doesn't depend on argument order.
        m_collides[a] &= ~(1u << b);
        m_collides[b] &= ~(1u << a);
    } else {
        m_collides[a] |= 1u << b;
        m_collides[b] |= 1u << a;
    }
}

bool Layers::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= kCount || b < 0 || b >= kCount) return false;
    return (m_collides[a] & (1u << b)) == 0;
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    const Layers& layers = World::current().Service<Layers>();
    unsigned mask = 0;
    for (std::string_view n : names) {
        int l = layers.NameToLayer(n);
        // Unknown names add nothing; "Default" and "Water" give 1 | 16 = 17.
        if (l >= 0) mask |= 1u << l;
    }
    return static_cast<int>(mask);
}

int LayerMask::NameToLayer(std::string_view name) { return World::current().Service<Layers>().NameToLayer(name); }
std::string LayerMask::LayerToName(int layer) { return World::current().Service<Layers>().LayerToName(layer); }

}  // namespace eng
