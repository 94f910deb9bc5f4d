#pragma once
// Named object layers (32 of them) and the layer collision matrix, per world.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace eng {

class World;

class Layers {
public:
    static constexpr int kCount = 32;
    static constexpr int kDefault = 0;
    static constexpr int kTransparentFX = 1;
    static constexpr int kIgnoreRaycast = 2;
    static constexpr int kWater = 4;
    static constexpr int kUI = 5;

    Layers();

    // -1 when no layer has that name.
    int NameToLayer(std::string_view name) const;
    // "" for an unnamed or out-of-range layer.
    std::string LayerToName(int layer) const;
    // Names a free user layer (8..31). False when the index is out of range or built in.
    bool SetLayerName(int layer, std::string name);

    void IgnoreLayerCollision(int a, int b, bool ignore = true);
    bool GetIgnoreLayerCollision(int a, int b) const;
    bool LayersCollide(int a, int b) const { return !GetIgnoreLayerCollision(a, b); }

private:
    std::array<std::string, kCount> m_names;
    std::array<std::uint32_t, kCount> m_collides;  // bit b of row a: a and b collide
};

// Bit masks built from layer names of the current world.
struct LayerMask {
    static constexpr int kAllLayers = -1;
    // Everything except "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << Layers::kIgnoreRaycast);

    static int GetMask(std::initializer_list<std::string_view> names);
    template <class... S>
    static int GetMask(const S&... names) { return GetMask({std::string_view(names)...}); }
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

}  // namespace eng
